/*
 * Lets the tests reach private parts of the editor and of the kit's bottom strip through two
 * access structs, shortened to EditorProbe and StripProbe. Each accessor hands back one member or
 * calls one private method. tick runs the editor's timer callback once, synchronously, so a test
 * can step the timer by hand.
 */
#pragma once

// Read access to the editor's private members and to the kit state it drives.

#include "OstrelEditor.h"

struct OstrelEditorTestAccess
{
    static InnerPanel& inner(OstrelEditor& e) { return e.inner; }
    static ka::BottomStrip& strip(OstrelEditor& e) { return e.strip; }
    static KASaveOverlay& saveOverlay(OstrelEditor& e) { return e.saveOverlay; }
    static KADeleteOverlay& deleteOverlay(OstrelEditor& e) { return e.deleteOverlay; }
    static ka::TourOverlay& tour(OstrelEditor& e) { return e.tour; }
    // Dereferences the editor's preset manager, so the editor must have one when this is called.
    static KAPresetManager& presetManager(OstrelEditor& e) { return *e.presetManager; }
    static int pendingDeleteIndex(const OstrelEditor& e) { return e.pendingDeleteIndex; }
    static float scale(const OstrelEditor& e) { return e.scale; }
    static juce::Component& keepAlive(OstrelEditor& e) { return e.keepAlive; }
    static juce::MouseListener& gainModeClickArmer(OstrelEditor& e) { return e.gainModeClickArmer; }
    static void tick(OstrelEditor& e) { e.timerCallback(); }
    static juce::Rectangle<int> tourTarget(const OstrelEditor& e, const juce::String& id)
    {
        return e.tourTargetBounds(id);
    }
};

struct ka::KitTestAccess
{
    static const juce::String& presetName(const BottomStrip& s) { return s.presetName; }
    static bool modified(const BottomStrip& s) { return s.modified; }
};

using EditorProbe = OstrelEditorTestAccess;
using StripProbe = ka::KitTestAccess;
