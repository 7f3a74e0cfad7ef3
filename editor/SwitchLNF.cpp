/*
 * Paints the button as its on or off image, chosen by toggle state and stretched over the whole
 * button; an invalid image leaves the button blank, and no text is drawn.
 */
#include "SwitchLNF.h"

SwitchLNF::~SwitchLNF() = default;

void SwitchLNF::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto& image = button.getToggleState() ? onImage : offImage;

    if (image.isValid())
        g.drawImage(image, juce::Rectangle<float>(0.0f, 0.0f, (float)button.getWidth(), (float)button.getHeight()),
                    juce::RectanglePlacement::stretchToFit, false);
}

void SwitchLNF::drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) {}
