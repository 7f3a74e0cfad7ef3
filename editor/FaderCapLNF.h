#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The output fader's look: nothing. The panel paints the cap over its children. */
class FaderCapLNF : public juce::LookAndFeel_V4
{
public:
    ~FaderCapLNF() override;

    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};
