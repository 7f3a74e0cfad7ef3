// The meter faces, measured from their pixels: the scale marks lie on the rays
// the window's needle takes for their levels.
#include "EmbeddedPictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The needle: pivot and face rectangle in design units; the face picture
// (415 x 228) is stretched over the rectangle. -130 degrees (screen y down) at
// -30 dB, -50 degrees at +3 dB, linear in dB.
constexpr double pivotX = 1599.0, pivotY = 337.0;
constexpr double faceX = 1390.0, faceY = 18.0, faceW = 414.0, faceH = 228.0;

double needleRadians(double dB)
{
    return juce::degreesToRadians(-130.0 + 80.0 * (dB + 30.0) / 33.0);
}

/** Bilinear colour of the face at a design point on the ray of an angle. */
juce::Colour faceColourOnRay(const juce::Image& face, double radians, double radius)
{
    const double dx = pivotX + radius * std::cos(radians), dy = pivotY + radius * std::sin(radians);
    const double px = (dx - faceX) * face.getWidth() / faceW - 0.5;
    const double py = (dy - faceY) * face.getHeight() / faceH - 0.5;
    const int x = (int)std::floor(px), y = (int)std::floor(py);
    const float fx = (float)(px - x), fy = (float)(py - y);
    const auto top = face.getPixelAt(x, y).interpolatedWith(face.getPixelAt(x + 1, y), fx);
    const auto bottom = face.getPixelAt(x, y + 1).interpolatedWith(face.getPixelAt(x + 1, y + 1), fx);
    return top.interpolatedWith(bottom, fy);
}

struct MarkReading
{
    double shareDarker = 0.0; // share of the scale band where the ray is clearly darker than beside it
    juce::Colour darkest;
};

MarkReading readMark(const juce::Image& face, double dB)
{
    // Beside the ray: 1.6 degrees either way (about 0.66 dB, 6 design units at the scale).
    const double on = needleRadians(dB), aside = juce::degreesToRadians(1.6);
    MarkReading reading;
    float darkestLuma = 2.0f;
    int darker = 0, samples = 0;

    for (double r = 224.0; r <= 238.0; r += 0.5, ++samples)
    {
        const auto c = faceColourOnRay(face, on, r);
        const float besideLuma = std::min(artwork_test::luma(faceColourOnRay(face, on - aside, r)),
                                          artwork_test::luma(faceColourOnRay(face, on + aside, r)));
        darker += artwork_test::luma(c) < 0.75f * besideLuma ? 1 : 0;

        if (artwork_test::luma(c) < darkestLuma)
        {
            darkestLuma = artwork_test::luma(c);
            reading.darkest = c;
        }
    }

    reading.shareDarker = (double)darker / samples;
    return reading;
}

TEST(MeterFaces, ScaleMarksLieOnTheNeedleRaysOfTheirLevels)
{
    for (const char* name : {"vu_on_png", "vu_off_png"})
    {
        const auto face = artwork_test::decodeResource(name);
        ASSERT_TRUE(face.isValid());

        for (const double dB : {-20.0, -10.0, -7.0, -5.0, -3.0, 0.0, 3.0})
        {
            SCOPED_TRACE(juce::String(name) + " at " + juce::String(dB) + " dB");
            const auto mark = readMark(face, dB);
            EXPECT_GT(mark.shareDarker, 0.6);

            // From 0 dB up the marks are in the red zone.
            if (dB >= 0.0)
                EXPECT_GT(mark.darkest.getRed(), 2 * mark.darkest.getGreen());
            else
                EXPECT_LT(std::abs(mark.darkest.getRed() - mark.darkest.getGreen()), 40);
        }
    }
}

TEST(MeterFaces, TheLitFaceIsBrighterThanTheDarkOne)
{
    const auto lit = artwork_test::decodeResource("vu_on_png");
    const auto dark = artwork_test::decodeResource("vu_off_png");
    ASSERT_TRUE(lit.isValid() && dark.isValid());

    // Bare card left of the scale's start, where the lamp shines.
    const double belowTheScale = needleRadians(-25.0);
    for (const double r : {150.0, 170.0, 190.0})
        EXPECT_GT(artwork_test::luma(faceColourOnRay(lit, belowTheScale, r)),
                  1.25f * artwork_test::luma(faceColourOnRay(dark, belowTheScale, r)));
}
} // namespace
