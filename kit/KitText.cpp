/*
 * Measures one line of text through a glyph arrangement. Text that is too wide is shortened by a
 * binary search for the longest start that fits beside a "…". Drawing measures with the context's
 * current font, so callers set the font before drawing.
 */
#include "KitText.h"

namespace ka
{

float textWidth(const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox(0, -1, true).getWidth();
}

juce::String fitWithEllipsis(const juce::Font& font, const juce::String& text, float maxWidth)
{
    if (textWidth(font, text) <= maxWidth)
        return text;

    const juce::String ellipsis = juce::String::charToString((juce::juce_wchar)0x2026);

    // Binary search for the longest start that still fits with the ellipsis.
    int fitting = 0;
    // If not even one character plus the ellipsis fits, fitting stays 0 and only the ellipsis is
    // returned; for 10 characters the first probe is mid 5.
    int lo = 1, hi = text.length() - 1;

    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;

        // The search assumes width grows with prefix length; trailing blanks are trimmed before
        // measuring, the same way the returned string is built.
        if (textWidth(font, text.substring(0, mid).trimEnd() + ellipsis) <= maxWidth)
        {
            fitting = mid;
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
        }
    }

    return text.substring(0, fitting).trimEnd() + ellipsis;
}

void drawTextWithEllipsis(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                          juce::Justification justification)
{
    const auto shown = fitWithEllipsis(g.getCurrentFont(), text, (float)area.getWidth());
    g.drawText(shown, area, justification, false);
}

} // namespace ka
