/*
 * Draws and handles a fixed-layout delete confirmation. Both buttons and the Return and Escape
 * keys only forward to the owner's onConfirm or onCancel, and each call is skipped while its
 * callback is unset. paint stacks the title, the quoted preset name and a warning line from the
 * top, each shortened with an ellipsis when too wide.
 */
#include "KADeleteOverlay.h"
#include "KitPalette.h"
#include "KitText.h"
#include "StripFontName.h"

KADeleteOverlay::KADeleteOverlay()
{
    deleteButton.onClick = [this]
    {
        if (onConfirm)
            onConfirm();
    };
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible(deleteButton);
    addAndMakeVisible(cancelButton);
    // Needed for keyPressed to receive Return and Escape; the owner still has to give the overlay
    // the focus.
    setWantsKeyboardFocus(true);
}

bool KADeleteOverlay::keyPressed(const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
    {
        if (onCancel)
            onCancel();
        // The key counts as handled even with no callback set, so Escape never travels on to
        // parent components.
        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        if (onConfirm)
            onConfirm();
        return true;
    }

    return false;
}

void KADeleteOverlay::resized()
{
    const int w = getWidth();
    // Both buttons hang from the right edge: at width 300, cancel spans x 122–202 and delete
    // 210–290, leaving 8 pixels between them and 10 at the edge.
    cancelButton.setBounds(w - 178, 60, 80, 22);
    deleteButton.setBounds(w - 90, 60, 80, 22);
}

void KADeleteOverlay::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const auto fontName = getStripFontName();

    g.fillAll(ka::palette::background);
    g.setColour(ka::palette::danger.withAlpha(0.6f));
    g.drawRect(getLocalBounds(), 1);

    g.setColour(ka::palette::danger);
    g.setFont(juce::Font(fontName, "Bold", 11.0f));
    ka::drawTextWithEllipsis(g, "DELETE PRESET", {10, 4, 200, 16}, juce::Justification::centredLeft);

    // Curly quotes (U+201C, U+201D) around the name show where it begins and ends, even when it is
    // empty or padded with spaces.
    const auto quoted = juce::String::charToString((juce::juce_wchar)0x201c) + presetName
                        + juce::String::charToString((juce::juce_wchar)0x201d);
    g.setColour(ka::palette::dialogAccent);
    g.setFont(juce::Font(fontName, "Regular", 13.0f));
    ka::drawTextWithEllipsis(g, quoted, {10, 24, w - 20, 22}, juce::Justification::centredLeft);

    g.setColour(ka::palette::secondaryText);
    g.setFont(juce::Font(fontName, "Regular", 10.0f));
    ka::drawTextWithEllipsis(g, "Questa azione non puo' essere annullata.", {10, 46, w - 20, 14},
                             juce::Justification::centredLeft);
}
