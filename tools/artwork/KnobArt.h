#pragma once

#include <juce_graphics/juce_graphics.h>

// The knob film strips: 101 frames of 252 x 252 pixels side by side, frame 0 at
// the minimum of the travel, the last frame at the maximum. The colour and the
// opacity are separate pictures (a JPEG and a greyscale PNG).
namespace art_knob
{
struct Strip
{
    juce::Image colour;  // RGB
    juce::Image opacity; // RGB, grey level = opacity
};

/** Renders the strip of a black knob with a cap of the given colour. */
Strip renderStrip(juce::Colour capColour);

/** Radius of the knob's silhouette in frame pixels. */
inline constexpr float silhouetteRadius = 96.0f;
} // namespace art_knob
