/*
 * Gives tests read access to private members of the bottom strip and its user-preset menu rows,
 * the save and delete dialogs, the tour overlay and its card, and the mouse keep-alive. In a few
 * places it also lets tests write a member or call a private method. Every accessor is a static
 * function that takes the component by reference, and tests use the struct under the short alias
 * Probe. Renaming or retyping a private member of one of these components means updating its
 * accessor here.
 */
#pragma once

// Read access to the private layout and state of the kit's components.

#include "BottomStrip.h"
#include "KADeleteOverlay.h"
#include "KASaveOverlay.h"
#include "LogicMouseKeepAlive.h"
#include "TourOverlay.h"

// Defined in namespace ka by its qualified name, so its declaration must already be visible
// through the component headers included above.
struct ka::KitTestAccess
{
    // Bottom strip
    static juce::Rectangle<int> nameBounds(const BottomStrip& s) { return s.nameBounds; }
    static juce::Rectangle<int> arrowBounds(const BottomStrip& s) { return s.arrowBounds; }
    static juce::Rectangle<int> saveBounds(const BottomStrip& s) { return s.saveBounds; }
    static juce::Rectangle<int> abBounds(const BottomStrip& s) { return s.abBounds; }
    static juce::Rectangle<int> initBounds(const BottomStrip& s) { return s.initBounds; }
    // The index goes straight into the array, so callers must keep it within the strip's scale
    // entries.
    static juce::Rectangle<int> scaleBounds(const BottomStrip& s, int i) { return s.scaleBounds[(size_t)i]; }
    static juce::Rectangle<int> scaleHitBounds(const BottomStrip& s, int i) { return s.scaleHitBounds[(size_t)i]; }
    static int separatorX1(const BottomStrip& s) { return s.separatorX1; }
    static int separatorX2(const BottomStrip& s) { return s.separatorX2; }
    static juce::Rectangle<int> guideBounds(const BottomStrip& s) { return s.guideBounds; }
    static juce::Rectangle<int> guidePrevBounds(const BottomStrip& s) { return s.guidePrevBounds; }
    static juce::Rectangle<int> guideNextBounds(const BottomStrip& s) { return s.guideNextBounds; }
    // Returned by reference so that tests work with the strip's own look-and-feel object.
    static BottomStrip::DarkMenuLNF& menuLnf(BottomStrip& s) { return s.menuLnf; }

    // Fills in factoryCount; tests build the menu first and pass the count it reports to
    // handleMenuResult.
    static juce::PopupMenu buildPresetMenu(BottomStrip& s, int& factoryCount)
    {
        return s.buildPresetMenu(factoryCount);
    }
    static void handleMenuResult(BottomStrip& s, int result, int factoryCount)
    {
        s.handleMenuResult(result, factoryCount);
    }

    // User preset row
    static const juce::String& name(const BottomStrip::UserPresetMenuItem& r) { return r.name; }
    static int index(const BottomStrip::UserPresetMenuItem& r) { return r.index; }
    static bool isCurrent(const BottomStrip::UserPresetMenuItem& r) { return r.isCurrent; }
    static bool deleteHover(const BottomStrip::UserPresetMenuItem& r) { return r.deleteHover; }
    static juce::Colour accent(const BottomStrip::UserPresetMenuItem& r) { return r.accent; }

    // Dialogs
    static juce::TextButton& okButton(KASaveOverlay& d) { return d.okButton; }
    static juce::TextButton& cancelButton(KASaveOverlay& d) { return d.cancelButton; }
    static juce::TextButton& deleteButton(KADeleteOverlay& d) { return d.deleteButton; }
    static juce::TextButton& cancelButton(KADeleteOverlay& d) { return d.cancelButton; }

    // Tour overlay and card
    static int hot(const TourOverlay& o) { return o.hot; }
    static const std::vector<juce::Rectangle<float>>& panelRects(const TourOverlay& o) { return o.panelRects; }
    static const std::vector<TourOverlay::Hole>& holes(const TourOverlay& o) { return o.holes; }
    static TourOverlay::Card& card(TourOverlay& o) { return o.card; }
    static juce::Colour accent(const TourOverlay& o) { return o.accent; }

    static int scrollY(const TourOverlay::Card& c) { return c.scrollY; }
    static int contentHeight(const TourOverlay::Card& c) { return c.contentHeight; }
    static int hoverLink(const TourOverlay::Card& c) { return c.hoverLink; }
    static int hoverButton(const TourOverlay::Card& c) { return c.hoverButton; }
    static const juce::String& nextLine(const TourOverlay::Card& c) { return c.nextLine; }
    static juce::Rectangle<int> closeBounds(const TourOverlay::Card& c) { return c.closeBounds; }
    static juce::Rectangle<int> manualLinkBounds(const TourOverlay::Card& c) { return c.manualLinkBounds; }
    static juce::Rectangle<int> productLinkBounds(const TourOverlay::Card& c) { return c.productLinkBounds; }
    static juce::Rectangle<int> backBounds(const TourOverlay::Card& c) { return c.backBounds; }
    static juce::Rectangle<int> nextBounds(const TourOverlay::Card& c) { return c.nextBounds; }
    // The rows' size is converted to int to match the int indices taken by the row accessors
    // below.
    static int numRows(const TourOverlay::Card& c) { return (int)c.rows.size(); }
    static int rowY(const TourOverlay::Card& c, int i) { return c.rows[(size_t)i].y; }
    static int rowHeight(const TourOverlay::Card& c, int i) { return c.rows[(size_t)i].height; }
    static const juce::String& rowLabel(const TourOverlay::Card& c, int i) { return c.rows[(size_t)i].label; }

    // Keep-alive
    static bool timerRunning(LogicMouseKeepAlive& k) { return k.isTimerRunning(); }
    static int timerInterval(LogicMouseKeepAlive& k) { return k.getTimerInterval(); }
    static int rateHz(const LogicMouseKeepAlive& k) { return k.rateHz; }
    // A mutable reference, so tests can move the end of the fast burst into the past or the far
    // future before calling timerCallback.
    static juce::uint32& fastUntilMs(LogicMouseKeepAlive& k) { return k.fastUntilMs; }
    // Returns the watched parent as a plain pointer; the keep-alive tests expect null once the
    // parent is destroyed or the component is removed from it.
    static juce::Component* watchedParent(LogicMouseKeepAlive& k) { return k.watchedParent.get(); }
    // Runs one timer tick at once instead of waiting for the timer to fire.
    static void timerCallback(LogicMouseKeepAlive& k) { k.timerCallback(); }
};

using Probe = ka::KitTestAccess;
