#pragma once

#include "KAFonts.h"
#include "KitTestAccess.h"
#include "StripTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace ka
{

/** The bar under the editor's panel: preset name and menu, SAVE, A/B, INIT, the
    S/M/L scale buttons, the maker/product/version text and the guide button; while
    the guided tour runs, a guide line with counter, title and arrows. Reports every
    click through its callbacks and shows what its owner tells it. */
class BottomStrip : public juce::Component
{
public:
    /** Look-and-feel of the preset menu. */
    class DarkMenuLNF : public juce::LookAndFeel_V4
    {
    public:
        DarkMenuLNF();

        void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
        void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                               const juce::String& shortcutKeyText, const juce::Drawable* icon,
                               const juce::Colour* textColour) override;
        void drawPopupMenuSectionHeader(juce::Graphics&, const juce::Rectangle<int>& area,
                                        const juce::String& sectionName) override;
        void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                       int& idealWidth, int& idealHeight) override;
        int getPopupMenuBorderSize() override;

        /** Colour of the section headers: each colour channel of the accent times
            20/27, truncated; alpha unchanged. */
        static juce::Colour sectionHeaderColour(juce::Colour accent);

        juce::Colour accent{0xffc8a96eu};
    };

    /** A user preset row of the menu: the name (click selects) and a trash icon
        (click deletes). */
    class UserPresetMenuItem : public juce::PopupMenu::CustomComponent
    {
    public:
        UserPresetMenuItem(const juce::String& name, int index, bool isCurrent, juce::Colour accent,
                           std::function<void(int)> onSelect, std::function<void(int)> onDelete);

        void mouseMove(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        void paint(juce::Graphics&) override;
        void getIdealSize(int& idealWidth, int& idealHeight) override;

    private:
        friend struct KitTestAccess;

        int trashZoneWidth() const;

        juce::String name;
        int index;
        bool isCurrent;
        bool deleteHover = false;
        juce::Colour accent;
        std::function<void(int)> onSelect;
        std::function<void(int)> onDelete;
    };

    BottomStrip();
    ~BottomStrip() override;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    // Callbacks out; an empty one makes its control do nothing.
    std::function<void(float)> onScaleSelected;
    std::function<void(int)> onPresetSelected;
    std::function<void(int)> onDeleteUserPreset;
    std::function<void()> onSave;
    std::function<void()> onToggleAB;
    std::function<void()> onInit;
    std::function<juce::StringArray()> getPresetNames;
    std::function<int()> getCurrentPresetIndex;
    std::function<int()> getNumFactoryPresets;
    std::function<void()> onGuide;
    std::function<void()> onGuidePrev;
    std::function<void()> onGuideNext;

    void setTheme(const StripTheme&);
    void setPresetName(const juce::String& name, bool modified);
    void setScale(float);
    void setGuideState(bool active, int page, int pageCount, const juce::String& title);

    /** Opens the preset menu above the strip; returns at once. */
    void showPresetMenu();

    /** Computes every layout rectangle from the current size. */
    void layoutControls();

    // Written directly by the owner, followed by repaint().
    bool abIsA = true;
    bool guideAvailable = false;
    bool guideActive = false;
    int guidePage = 0;
    int guidePageCount = 0;
    juce::String guideTitle;

    static constexpr std::array<float, 3> scaleValues{0.3375f, 0.45f, 0.6f};

private:
    friend struct KitTestAccess;

    bool guideControlsExist() const;
    bool inGuideMode() const;
    void paintNormalMode(juce::Graphics&);
    void paintGuideMode(juce::Graphics&);
    void paintScaleButtons(juce::Graphics&);
    void paintGuideButton(juce::Graphics&, bool activeLook);
    void paintRightEndText(juce::Graphics&, int right);
    void postScaleChoice(float value);

    juce::PopupMenu buildPresetMenu(int& factoryCount);
    void handleMenuResult(int result, int factoryCountWhenBuilt);

    StripTheme theme;
    juce::SharedResourcePointer<fonts::Holder> fontHolder;
    juce::String presetName{"Init"};
    bool modified = false;
    float scale = 0.45f;

    juce::Rectangle<int> nameBounds, arrowBounds, saveBounds, abBounds, initBounds;
    std::array<juce::Rectangle<int>, 3> scaleBounds;
    std::array<juce::Rectangle<int>, 3> scaleHitBounds;
    int separatorX1 = 0, separatorX2 = 0;
    juce::Rectangle<int> guideBounds, guidePrevBounds, guideNextBounds;

    DarkMenuLNF menuLnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BottomStrip)
};

} // namespace ka
