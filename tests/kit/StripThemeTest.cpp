/*
 * Checks the colour helpers behind the strip theme: contrast against the kit background, relative
 * luminance, the lightening search in readableOnDark and the darker companion used for menu
 * section headers. The lightening tests rebuild the exact candidate colours, so results can be
 * compared for equality rather than within a tolerance.
 */
#include "BottomStrip.h"
#include "StripTheme.h"

#include <gtest/gtest.h>

namespace
{
juce::Colour argb(juce::uint32 value)
{
    return juce::Colour(value);
}

/** The candidates readableOnDark is allowed to return: the colour lightened by
    k steps of 0.04 (summed in single precision), k = 0 .. 24. */
juce::Colour lightened(juce::Colour colour, int steps)
{
    // Summed step by step rather than computed as steps * 0.04f, so the float rounding matches the
    // candidates exactly under EXPECT_EQ.
    float amount = 0.0f;

    for (int i = 0; i < steps; ++i)
        amount += 0.04f;

    // Zero steps returns the input itself rather than an interpolation by 0.
    return steps == 0 ? colour : colour.interpolatedWith(juce::Colours::white, amount);
}
} // namespace

TEST(StripTheme, ContrastAgainstTheKitBackground)
{
    struct Case
    {
        juce::uint32 colour;
        double contrast;
    };
    // Expected ratios are rounded to two decimals, which the 0.01 tolerance below absorbs.
    const Case cases[] = {
        {0xff1c1c1e, 1.0}, // the background against itself
        {0xffe49631, 7.05}, {0xffc8a96e, 7.58}, {0xff808080, 4.31}, {0xff3a3a3c, 1.50},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString((juce::int64)c.colour));
        EXPECT_NEAR(ka::contrastOnKitBackground(argb(c.colour)), c.contrast, 0.01);
    }

    // Each channel is 32/255, which the sRGB curve maps to about 0.0144.
    EXPECT_NEAR(ka::relativeLuminance(argb(0xff202020)), 0.0144, 0.0001);
    EXPECT_DOUBLE_EQ(ka::relativeLuminance(argb(0xffffffff)), 1.0);
    EXPECT_DOUBLE_EQ(ka::relativeLuminance(argb(0x00ffffff)), 1.0); // alpha is ignored
}

TEST(StripTheme, ReadableOnDarkReturnsTheFirstLegibleCandidate)
{
    struct Case
    {
        juce::uint32 colour;
        int expectedSteps;
    }; // -1: the default accent
    // Inputs at contrast 7.05 and 7.58 need no step, while 0x808080 at 4.31 sits just under the
    // 4.5 threshold.
    const Case cases[] = {
        {0xffe49631, 0},                    // already legible
        {0xffc8a96e, 0},  {0xff202020, -1}, // near black
        {0xff000000, -1}, {0xff808080, 1},  // one step of 0.04 is enough
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString((juce::int64)c.colour));
        const auto input = argb(c.colour);
        const auto expected = c.expectedSteps < 0 ? argb(0xffc8a96e) : lightened(input, c.expectedSteps);
        EXPECT_EQ(ka::StripTheme::readableOnDark(input), expected);
    }
}

TEST(StripTheme, DarkGreyIsLightenedJustEnough)
{
    const auto input = argb(0xff3a3a3c);
    const auto result = ka::StripTheme::readableOnDark(input);

    int steps = -1;

    // Finds the smallest step count whose candidate reaches 4.5 and stops at the first hit.
    for (int k = 0; k <= 24 && steps < 0; ++k)
        if (ka::contrastOnKitBackground(lightened(input, k)) >= 4.5)
            steps = k;

    // Requiring more than one step sets this case apart from the single-step grey and gives steps
    // - 1 a real candidate to check.
    ASSERT_GT(steps, 1);
    EXPECT_EQ(result, lightened(input, steps));
    EXPECT_GE(ka::contrastOnKitBackground(result), 4.5);
    EXPECT_LT(ka::contrastOnKitBackground(lightened(input, steps - 1)), 4.5);
    EXPECT_EQ(ka::StripTheme::readableOnDark(input), result); // no hidden state
}

TEST(StripTheme, MenuSectionHeadersUseTheDarkCompanionOfTheAccent)
{
    using LNF = ka::BottomStrip::DarkMenuLNF;
    // Each colour channel drops to roughly three quarters (0xff becomes 0xbc) while alpha is kept,
    // and a default, fully transparent black colour stays as it is.
    EXPECT_EQ(LNF::sectionHeaderColour(argb(0xffe49631)), argb(0xffa86f24));
    EXPECT_EQ(LNF::sectionHeaderColour(argb(0x80ffffff)), argb(0x80bcbcbc));
    EXPECT_EQ(LNF::sectionHeaderColour(juce::Colour()), juce::Colour());
}
