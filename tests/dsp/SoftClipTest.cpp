// The soft clipper, its antiderivative and its anti-aliased form.
#include "blocks/SoftClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace
{
struct Clipper
{
    double threshold, width;
};
const Clipper kClippers[] = {{0.9, 0.1}, {0.85, 0.15}, {0.8, 0.2}};

TEST(SoftClip, PassesInsideTheThresholdAndLimitsBeyondThreeWidths)
{
    for (const auto& c : kClippers)
    {
        for (double x : {0.0, 0.1, -0.5, c.threshold, -c.threshold})
            EXPECT_EQ(softClip(x, c.threshold, c.width), x);
        const double limit = c.threshold + c.width;
        for (double x : {c.threshold + 3.0 * c.width + 1e-9, 4.0, 1e6})
        {
            EXPECT_EQ(softClip(x, c.threshold, c.width), limit);
            EXPECT_EQ(softClip(-x, c.threshold, c.width), -limit);
        }
        // Monotonic through the knee.
        double previous = softClip(c.threshold, c.threshold, c.width);
        for (double x = c.threshold; x < c.threshold + 4.0 * c.width; x += 1e-3)
        {
            const double y = softClip(x, c.threshold, c.width);
            ASSERT_GE(y, previous);
            previous = y;
        }
    }
}

TEST(SoftClip, AntiderivativeIsZeroInsideAndContinuousAtTheSplice)
{
    for (const auto& c : kClippers)
    {
        EXPECT_EQ(softClipAntiderivative(c.threshold, c.threshold, c.width), 0.0);
        EXPECT_EQ(softClipAntiderivative(-0.3, c.threshold, c.width), 0.0);
        const double splice = c.threshold + 3.0 * c.width;
        EXPECT_NEAR(softClipAntiderivative(splice - 1e-9, c.threshold, c.width),
                    softClipAntiderivative(splice + 1e-9, c.threshold, c.width), 1e-8);
        // Its derivative is the removed part x - softClip(x).
        for (double x : {c.threshold + 0.05, splice - 0.01, splice + 0.5})
        {
            const double h = 1e-6;
            const double slope = (softClipAntiderivative(x + h, c.threshold, c.width)
                                  - softClipAntiderivative(x - h, c.threshold, c.width))
                                 / (2.0 * h);
            EXPECT_NEAR(slope, x - softClip(x, c.threshold, c.width), 1e-6) << x;
        }
    }
}

TEST(SoftClipADAA, ExactInsideMidpointForEqualInputsAverageForSmallSteps)
{
    for (const auto& c : kClippers)
    {
        double memory = 0.0;
        EXPECT_EQ(softClipADAA(0.5 * c.threshold, memory, c.threshold, c.width), 0.5 * c.threshold);
        EXPECT_EQ(memory, 0.5 * c.threshold);

        memory = 2.0;
        EXPECT_DOUBLE_EQ(softClipADAA(2.0, memory, c.threshold, c.width), softClip(2.0, c.threshold, c.width));

        // A small step: close to the clipper at the midpoint, both signs.
        for (double from : {c.threshold + 0.02, -(c.threshold + 0.3)})
        {
            memory = from;
            const double to = from + 1e-3;
            const double y = softClipADAA(to, memory, c.threshold, c.width);
            const double mid = (from + to) / 2.0;
            EXPECT_NEAR(y, to - (mid - softClip(mid, c.threshold, c.width)), 1e-6) << from;
        }
    }
}
// A jump between silence and a loud sample, either way, or across zero: the
// averaged removed part lags far behind, yet the result stays within the
// clipper's own ceiling (it reached +6 going from 0 to 10 with a ceiling of 1,
// and -4 on the way back).
TEST(SoftClipADAA, LargeJumpsStayWithinTheCeiling)
{
    const std::pair<double, double> jumps[] = {{0.0, 10.0}, {10.0, 0.0}, {-10.0, 10.0}, {0.5, 1e6}, {-1e6, -0.5}};
    for (const auto& c : kClippers)
        for (const auto& [from, to] : jumps)
        {
            double memory = from;
            const double y = softClipADAA(to, memory, c.threshold, c.width);
            EXPECT_LE(std::abs(y), c.threshold + c.width) << from << " -> " << to;
        }
}
} // namespace
