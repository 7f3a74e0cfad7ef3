#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ka
{

/** Width of a single line of text in the given font, as laid out by a glyph
    arrangement (white space included, not rounded). */
float textWidth(const juce::Font& font, const juce::String& text);

/** The text as drawn in a box of the given width when it may be shortened: the
    whole text when it fits, else the longest start of it (trailing blanks dropped)
    followed by a single "…" character. */
juce::String fitWithEllipsis(const juce::Font& font, const juce::String& text, float maxWidth);

/** Draws one line of text in the graphics context's current font and colour,
    shortened with "…" when it is too wide for the area. */
void drawTextWithEllipsis(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                          juce::Justification justification);

} // namespace ka
