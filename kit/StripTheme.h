#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ka
{

/** What a product tells the bottom strip about itself. */
struct StripTheme
{
    juce::Colour accent;     // preset name while modified, outlines, lit buttons, product name
    juce::Colour accentDark; // carried along; no kit code draws with it
    juce::String productName;
    juce::String version;

    /** The colour made legible on the kit background (contrast at least 4.5), by
        lightening it towards white in steps of 0.04; near-black colours give the
        kit's default accent. */
    static juce::Colour readableOnDark(juce::Colour colour);
};

/** WCAG 2 relative luminance of a colour (alpha ignored). */
double relativeLuminance(juce::Colour colour);

/** Contrast ratio of a colour against the kit background 0xff1c1c1e. */
double contrastOnKitBackground(juce::Colour colour);

} // namespace ka
