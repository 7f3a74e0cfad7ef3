/*
 * The empty override draws no track or thumb for the output fader.
 */
#include "FaderCapLNF.h"

FaderCapLNF::~FaderCapLNF() = default;

void FaderCapLNF::drawLinearSlider(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle,
                                   juce::Slider&)
{
}
