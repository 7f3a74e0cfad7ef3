#pragma once

#include <juce_graphics/juce_graphics.h>

// The embedded pictures as the window uses them, for the artwork tests.
namespace artwork_test
{
/** The resource's bytes (empty when the name is unknown). */
juce::MemoryBlock resourceBytes(const char* resourceName);

/** The resource decoded by the framework (invalid when it does not decode). */
juce::Image decodeResource(const char* resourceName);

/** A colour strip and its opacity strip combined into one ARGB image, pixel by
    pixel: colour from the first, opacity from the grey level (red) of the second. */
juce::Image mergeColourAndOpacity(const juce::Image& colour, const juce::Image& opacity);

/** The five knob colours, by the resource name of the colour strip. */
inline constexpr const char* knobStrips[] = {"pot_red_jpg", "pot_blue_jpg", "pot_green_jpg", "pot_green2_jpg",
                                             "pot_orange_jpg"};

/** The opacity strip that goes with a colour strip ("pot_red_jpg" -> "pot_red_a_png"). */
juce::String opacityStripFor(const juce::String& colourStrip);

inline constexpr int frameSize = 252;
inline constexpr int frameCount = 101;

/** Brightness 0..1 (Rec. 601 weights) of a pixel. */
float luma(juce::Colour c);

/** Where a test run leaves pictures for review. */
juce::File testOutputFolder();
} // namespace artwork_test
