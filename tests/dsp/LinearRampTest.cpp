// The linear compensation ramp: length, landing exactly on the target,
// restarting, and the targets it ignores.
#include "blocks/LinearRamp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
TEST(LinearRamp, ReachesTheTargetExactlyAfterFloorOfLengthTimesRateSteps)
{
    const struct
    {
        double rate;
        int steps;
    } cases[] = {{44100.0, 2205}, {48000.0, 2400}, {22050.5, 1102}};
    for (const auto& c : cases)
    {
        LinearRamp ramp;
        ramp.reset(c.rate, 0.05);
        ramp.setCurrentAndTargetValue(1.0f);
        ramp.setTargetValue(0.25f);
        for (int i = 1; i < c.steps; ++i)
        {
            const float v = ramp.getNextValue();
            ASSERT_TRUE(ramp.isSmoothing()) << i;
            ASSERT_GT(v, 0.25f);
        }
        EXPECT_EQ(ramp.getNextValue(), 0.25f) << c.rate;
        EXPECT_FALSE(ramp.isSmoothing());
        EXPECT_EQ(ramp.getNextValue(), 0.25f); // at rest it returns the target
    }
}

TEST(LinearRamp, StepsEvenlyAndRestartsFromItsCurrentValue)
{
    LinearRamp ramp;
    ramp.reset(4);
    ramp.setTargetValue(1.0f);
    EXPECT_EQ(ramp.getNextValue(), 0.25f);
    EXPECT_EQ(ramp.getNextValue(), 0.5f);
    ramp.setTargetValue(0.0f); // step (0 - 0.5) / 4
    EXPECT_EQ(ramp.getNextValue(), 0.375f);
    EXPECT_EQ(ramp.getTargetValue(), 0.0f);
}

TEST(LinearRamp, IgnoresApproximatelyEqualAndNonFiniteTargets)
{
    LinearRamp ramp;
    ramp.reset(10);
    ramp.setCurrentAndTargetValue(0.0f);
    ramp.setTargetValue(1.0f);
    ramp.getNextValue();
    const float before = ramp.getCurrentValue();
    for (float ignored : {std::nextafter(1.0f, 2.0f), 1.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()})
        ramp.setTargetValue(ignored);
    EXPECT_EQ(ramp.getTargetValue(), 1.0f);
    // The ramp keeps its original path: 8 more equal steps of 0.1 after the first.
    EXPECT_EQ(ramp.getNextValue(), before + 0.1f);

    LinearRamp atZero;
    atZero.reset(10);
    atZero.setTargetValue(FLT_MIN / 2.0f); // within the absolute tolerance of 0
    EXPECT_EQ(atZero.getTargetValue(), 0.0f);
    atZero.setTargetValue(1e-30f); // a real, if tiny, change
    EXPECT_EQ(atZero.getTargetValue(), 1e-30f);
}

TEST(LinearRamp, ZeroLengthJumpsAndResetSettlesOnTheTarget)
{
    LinearRamp ramp;
    ramp.setTargetValue(0.7f); // no length set: jumps
    EXPECT_EQ(ramp.getCurrentValue(), 0.7f);
    EXPECT_FALSE(ramp.isSmoothing());

    ramp.reset(100);
    ramp.setTargetValue(0.1f);
    ramp.getNextValue();
    ramp.reset(48000.0, 0.05);
    EXPECT_EQ(ramp.getCurrentValue(), 0.1f);
    EXPECT_FALSE(ramp.isSmoothing());
}
} // namespace
