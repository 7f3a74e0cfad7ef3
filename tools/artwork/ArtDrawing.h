#pragma once

#include <juce_graphics/juce_graphics.h>

// Drawing helpers shared by the painters.
namespace art_draw
{
/** Printed lettering: Space Grotesk Bold (the kit's display face). */
juce::Font labelFont(float height);
/** Scale figures: Inter Regular. */
juce::Font figureFont(float height);

/** A blurred shadow of the path, offset by (dx, dy). */
void softShadow(juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int blurRadius, float dx, float dy);

/** Text centred on a point. */
void textAt(juce::Graphics& g, const juce::String& text, juce::Point<float> centre, const juce::Font& font,
            juce::Colour colour);

/** A cross-head screw of the given radius, slot turned by the angle. */
void screw(juce::Graphics& g, juce::Point<float> centre, float radius, float angle);

/** A round indicator lamp behind a lens: lit with a glow, or dark. */
void lamp(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit);
} // namespace art_draw
