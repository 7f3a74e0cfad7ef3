/*
 * Builds a name field with OK and cancel buttons over a fixed layout. Return in the field and the
 * OK button both go through submit. submit trims the text and passes it to onSave only when
 * ka::isSafePresetName accepts it. Cancel just forwards to onCancel.
 */
#include "KASaveOverlay.h"
#include "KitPalette.h"
#include "KitText.h"
#include "PresetNameRules.h"
#include "StripFontName.h"

KASaveOverlay::KASaveOverlay()
{
    nameEditor.setColour(juce::TextEditor::backgroundColourId, ka::palette::panel);
    nameEditor.setColour(juce::TextEditor::textColourId, ka::palette::primaryText);
    nameEditor.setColour(juce::TextEditor::outlineColourId, ka::palette::dialogAccent);
    nameEditor.setColour(juce::TextEditor::focusedOutlineColourId, ka::palette::dialogAccent);
    nameEditor.setColour(juce::CaretComponent::caretColourId, ka::palette::dialogAccent);
    nameEditor.setFont(juce::Font(getStripFontName(), "Regular", 13.0f));
    nameEditor.setJustification(juce::Justification::centredLeft);
    // Same path as the OK button, so keyboard and mouse submission apply the same name rule.
    nameEditor.onReturnKey = [this] { submit(); };
    addAndMakeVisible(nameEditor);

    okButton.onClick = [this] { submit(); };
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);
}

void KASaveOverlay::submit()
{
    // Trimming first means a name of only spaces reaches the rule check as an empty string.
    const auto name = nameEditor.getText().trim();

    // The name becomes a file name: an unsafe one is refused like a blank one.
    if (ka::isSafePresetName(name) && onSave)
        onSave(name);
}

void KASaveOverlay::resized()
{
    const int w = getWidth();
    nameEditor.setBounds(10, 24, w - 20, 24);
    // At width 260, OK spans x 102–172 and cancel 180–250, 10 pixels from the right edge.
    okButton.setBounds(w - 158, 56, 70, 22);
    cancelButton.setBounds(w - 80, 56, 70, 22);
}

void KASaveOverlay::paint(juce::Graphics& g)
{
    g.fillAll(ka::palette::background);
    g.setColour(ka::palette::dialogAccent.withAlpha(0.5f));
    g.drawRect(getLocalBounds(), 1);

    g.setColour(ka::palette::secondaryText);
    g.setFont(juce::Font(getStripFontName(), "Regular", 11.0f));
    ka::drawTextWithEllipsis(g, "SAVE PRESET", {10, 4, 120, 16}, juce::Justification::centredLeft);
}
