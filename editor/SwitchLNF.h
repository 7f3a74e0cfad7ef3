#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a switch as one of two photographs, chosen by the button's toggle state
    alone: hovering or pressing changes nothing. Draws no text. */
class SwitchLNF : public juce::LookAndFeel_V4
{
public:
    ~SwitchLNF() override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawAsHighlighted, bool shouldDrawAsDown) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool shouldDrawAsHighlighted,
                        bool shouldDrawAsDown) override;

    juce::Image offImage; // shown while the toggle state is off
    juce::Image onImage;  // shown while it is on
};
