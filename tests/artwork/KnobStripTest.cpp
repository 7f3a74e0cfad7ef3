// The knob film strips, measured from their pixels: where the pointer of each
// frame points, and the shape of the opacity.
#include "EmbeddedPictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using artwork_test::frameSize;

constexpr float centre = 0.5f * frameSize;

/** Distance from the frame centre where the opacity falls below half, looking along a direction. */
float silhouetteRadius(const juce::Image& opacity, int frame, float dx, float dy)
{
    for (float r = 0.0f; r < centre; r += 0.25f)
        if (opacity.getPixelAt(frame * frameSize + (int)(centre + dx * r), (int)(centre + dy * r)).getRed() < 128)
            return r;

    return centre;
}

/** The direction, in degrees clockwise from straight up, of the brightest
    spoke of a ring of the knob's face: the pointer line. */
float pointerAngle(const juce::Image& colour, int frame, float innerRadius, float outerRadius)
{
    float bestAngle = 0.0f, bestLuma = -1.0f;

    for (int step = 0; step < 720; ++step)
    {
        const float degrees = -180.0f + 0.5f * (float)step;
        const float a = juce::degreesToRadians(degrees);
        float sum = 0.0f;
        int count = 0;

        for (float r = innerRadius; r <= outerRadius; r += 1.0f, ++count)
            sum += artwork_test::luma(colour.getPixelAt(frame * frameSize + (int)(centre + std::sin(a) * r),
                                                   (int)(centre - std::cos(a) * r)));

        if (sum / (float)count > bestLuma)
        {
            bestLuma = sum / (float)count;
            bestAngle = degrees;
        }
    }

    return bestAngle;
}

TEST(KnobStrips, PointerTurnsFromMinusToPlus135DegreesAcrossTheFrames)
{
    for (const char* name : artwork_test::knobStrips)
    {
        SCOPED_TRACE(name);
        const auto colour = artwork_test::decodeResource(name);
        const auto opacity = artwork_test::decodeResource(artwork_test::opacityStripFor(name).toRawUTF8());
        ASSERT_TRUE(colour.isValid() && opacity.isValid());

        const float radius = silhouetteRadius(opacity, 0, 1.0f, 0.0f);
        ASSERT_GT(radius, 60.0f);

        // Frame 0 at the minimum (down and left), 50 straight up, 100 at the
        // maximum (down and right): 2.7 degrees per frame.
        for (const int frame : {0, 25, 50, 75, 100})
        {
            SCOPED_TRACE(frame);
            const float expected = -135.0f + 2.7f * (float)frame;
            EXPECT_NEAR(pointerAngle(colour, frame, 0.62f * radius, 0.74f * radius), expected, 3.0f);
        }
    }
}

TEST(KnobStrips, OpacityIsARoundAntiAliasedSilhouette)
{
    for (const char* name : artwork_test::knobStrips)
    {
        SCOPED_TRACE(name);
        const auto opacity = artwork_test::decodeResource(artwork_test::opacityStripFor(name).toRawUTF8());
        ASSERT_TRUE(opacity.isValid());

        for (const int frame : {0, 50, 100})
        {
            SCOPED_TRACE(frame);
            const int x0 = frame * frameSize;
            EXPECT_EQ(opacity.getPixelAt(x0 + frameSize / 2, frameSize / 2).getRed(), 255);

            for (const auto& [cx, cy] : {std::pair(0, 0), std::pair(frameSize - 1, 0), std::pair(0, frameSize - 1),
                                         std::pair(frameSize - 1, frameSize - 1)})
                EXPECT_EQ(opacity.getPixelAt(x0 + cx, cy).getRed(), 0);

            // Round: the same radius in eight directions.
            const float right = silhouetteRadius(opacity, frame, 1.0f, 0.0f);
            for (int i = 1; i < 8; ++i)
            {
                const float a = juce::MathConstants<float>::twoPi * (float)i / 8.0f;
                EXPECT_NEAR(silhouetteRadius(opacity, frame, std::cos(a), std::sin(a)), right, 1.5f);
            }

            // Anti-aliased: the edge passes through partial opacity.
            int partial = 0;
            for (int x = 0; x < frameSize; ++x)
            {
                const int v = opacity.getPixelAt(x0 + x, frameSize / 2 + 7).getRed();
                partial += v > 0 && v < 255 ? 1 : 0;
            }
            EXPECT_GE(partial, 2);
        }
    }
}
} // namespace
