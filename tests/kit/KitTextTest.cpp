/*
 * Checks two text helpers with the mono regular font at 12. textWidth returns unrounded widths
 * that scale with character count, include blanks and grow with extra kerning. fitWithEllipsis
 * shortens text to the longest start that fits plus one ellipsis character, and leaves text that
 * already fits unchanged.
 */
#include "KAFonts.h"
#include "KitText.h"

#include <gtest/gtest.h>

namespace
{
// U+2026, a single character rather than three dots.
const juce::String ellipsis = juce::String::charToString((juce::juce_wchar)0x2026);
}

TEST(KitText, WidthsAreExactAndCountWhiteSpace)
{
    const auto font = ka::fonts::get(ka::fonts::MonoRegular, 12.0f);

    const float one = ka::textWidth(font, "M");
    EXPECT_GT(one, 0.0f);
    EXPECT_NE(one, std::floor(one));                          // not rounded to pixels
    EXPECT_FLOAT_EQ(ka::textWidth(font, "MMMM"), 4.0f * one); // monospaced
    EXPECT_FLOAT_EQ(ka::textWidth(font, "  "), 2.0f * one);   // blanks have width
    EXPECT_FLOAT_EQ(ka::textWidth(font, ""), 0.0f);

    const auto kerned = font.withExtraKerningFactor(0.12f);
    EXPECT_GT(ka::textWidth(kerned, "GUIDE"), ka::textWidth(font, "GUIDE"));
}

TEST(KitText, LongTextIsCutWithOneEllipsisCharacter)
{
    const auto font = ka::fonts::get(ka::fonts::MonoRegular, 12.0f);
    const juce::String name("A very long preset name that cannot fit");

    for (float width : {40.0f, 100.0f, 200.0f})
    {
        SCOPED_TRACE(width);
        const auto shown = ka::fitWithEllipsis(font, name, width);
        EXPECT_TRUE(shown.endsWith(ellipsis));
        EXPECT_LE(ka::textWidth(font, shown), width);
        // As much of the text as fits: the longest start that fits, found by trying every length.
        juce::String longest;
        // Walks down from one character short of the full name, trimming trailing blanks before
        // adding the ellipsis. The first length whose result fits becomes the expected answer.
        for (int n = name.length() - 1; n > 0 && longest.isEmpty(); --n)
            if (ka::textWidth(font, name.substring(0, n).trimEnd() + ellipsis) <= width)
                longest = name.substring(0, n).trimEnd() + ellipsis;
        EXPECT_EQ(shown, longest);
    }

    EXPECT_EQ(ka::fitWithEllipsis(font, name, 1000.0f), name);
    EXPECT_EQ(ka::fitWithEllipsis(font, "ab cd", ka::textWidth(font, "ab cd")), "ab cd");
    // The width equals five characters. "ab  c" plus the ellipsis is too wide, so the cut lands
    // inside the double blank, and both blanks are trimmed away.
    EXPECT_EQ(ka::fitWithEllipsis(font, "ab  cdef", ka::textWidth(font, "ab  c")),
              "ab" + ellipsis); // no blank before the ellipsis
}
