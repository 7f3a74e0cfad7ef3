#pragma once

#include "KAFonts.h"
#include "KeyboardClaim.h"
#include "KitTestAccess.h"
#include "TourContent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ka
{

/** The guided tour: darkens the panel, cuts windows around the sections a page
    talks about, outlines and numbers each explained control, and hosts the text
    card. Product-neutral: words come in a TourContent, positions from targetBounds. */
class TourOverlay : public juce::Component
{
public:
    /** One numbered outline around a control of the current page. */
    struct Hole
    {
        juce::Rectangle<float> bounds; // empty when the item has no place on the panel
        juce::Point<float> badgeCentre;
        bool circular = true;
    };

    /** The tour's text panel. */
    class Card : public juce::Component
    {
    public:
        Card();
        ~Card() override;

        void mouseMove(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void paint(juce::Graphics&) override;

        /** Lays out the overlay's current page for a card of the given width and
            returns the height that shows all of it (content plus the bottom bar). */
        int buildOnce(const TourOverlay& overlay, int width);

        static juce::TextLayout layoutText(const juce::String& text, juce::Font font, juce::Colour colour, float width);

        TourOverlay* owner = nullptr;
        bool compact = false;

    private:
        friend class TourOverlay;
        friend struct KitTestAccess;

        struct Row
        {
            juce::String number;
            juce::String label;
            juce::TextLayout layout;
            int y = 0;
            int height = 0;
        };

        void paintIntroPage(juce::Graphics&, int width);
        void paintContentPage(juce::Graphics&, int width);
        void paintBottomBar(juce::Graphics&, int width, int height);
        int numContentPages() const;
        void setHoverButton(int newHover);
        void setHoverLink(int newHover);
        void repaintBar();

        bool introPage = false;
        juce::String title;
        juce::TextLayout pageTextLayout;
        bool hasPageText = false;
        std::vector<Row> rows;
        juce::TextLayout introLayout;
        juce::TextLayout footerLayout;
        std::vector<juce::TextLayout> stepLayouts;
        juce::String nextLine;
        int contentHeight = 0;
        int scrollY = 0;
        juce::Rectangle<int> closeBounds;
        juce::Rectangle<int> manualLinkBounds;
        juce::Rectangle<int> productLinkBounds;
        int hoverLink = 0;
        int hoverButton = 0;
        juce::Rectangle<int> backBounds;
        juce::Rectangle<int> nextBounds;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Card)
    };

    TourOverlay();
    ~TourOverlay() override;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;

    /** Opens the tour at the intro page. */
    void show();
    /** Closes the tour (nothing when it is already hidden). */
    void hide();
    /** Moves to a page, clamped to 0 .. number of content pages; only while shown. */
    void goTo(int index);
    void setContent(TourContent newContent);
    void setAccent(juce::Colour newAccent);
    /** Recomputes cut-outs, outlines and the card's size and place. */
    void rebuild();
    /** Highlights an item of the current page (-1: none). */
    void setHot(int index);

    /** Maps a target id to a rectangle in the parent's coordinates; empty: no place. */
    std::function<juce::Rectangle<int>(const juce::String&)> targetBounds;
    /** Called after the tour was shown, hidden or moved to another page. */
    std::function<void()> onChanged;

    // Read by the owner's callbacks; change them only through setContent(),
    // show() and goTo(), which keep the page within the content.
    TourContent content;
    int page = 0; // 0: the intro page; k: the k-th content page

private:
    friend class Card;
    friend struct KitTestAccess;

    void rebuildTargets();
    void placeCard();
    juce::Rectangle<int> targetRect(const juce::String& id) const;
    juce::Rectangle<int> holeDirtyArea(int index) const;

    juce::SharedResourcePointer<fonts::Holder> fontHolder;
    juce::Colour accent{0xffc8a96eu};
    int hot = -1;
    std::vector<juce::Rectangle<float>> panelRects;
    std::vector<Hole> holes;
    Card card;
    KeyboardClaim keyboard; // the arrow keys and Escape are the tour's while it shows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TourOverlay)
};

} // namespace ka
