#pragma once

#include <juce_graphics/juce_graphics.h>

namespace art_panel
{
/** The front panel, 2520 x 1056 pixels (1.2 pixels per design unit). */
juce::Image renderPanel();

/** Radius of a knob on the panel, in design units. */
float knobArtRadius();
} // namespace art_panel
