// The asymmetric saturators of the MIXER circuit and their anti-aliased form.
#include "mixer/CircuitSaturator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Case
{
    const char* name;
    const CircuitSaturator& sat;
    double upperLimit;
    double lowerLimit;
};

const Case kCases[] = {
    {"preamp", mixer_saturators::kPreamp, 1.048004330944162, -0.9891047829616295},
    {"opamp", mixer_saturators::kOpamp, 1.6797583116081198, -1.3477735097501047},
    {"output", mixer_saturators::kOutputAmplifier, 1.5318807548309386, -1.2751235388511328},
};

TEST(CircuitSaturator, KneeConstantsMatchTheKnees)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.sat.halfUpperKneeSquared, c.sat.upperKnee * c.sat.upperKnee / 2.0, 1e-15);
        EXPECT_NEAR(c.sat.halfLowerKneeSquared, c.sat.lowerKnee * c.sat.lowerKnee / 2.0, 1e-15);
    }
}

TEST(CircuitSaturator, LinearBetweenKneesAndAsymmetricLimits)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        for (double x : {0.0, 0.3, -0.3, c.sat.upperKnee, -c.sat.lowerKnee})
            EXPECT_EQ(c.sat.transfer(x), x);
        EXPECT_NEAR(c.sat.transfer(1000.0), c.upperLimit, 1e-12);
        EXPECT_NEAR(c.sat.transfer(-1000.0), c.lowerLimit, 1e-12);
        // Monotonic and never beyond the limits.
        double previous = c.sat.transfer(-10.0);
        for (int i = 1; i <= 2000; ++i)
        {
            const double value = c.sat.transfer(-10.0 + i * 0.01);
            EXPECT_GE(value, previous);
            EXPECT_LE(value, c.upperLimit);
            EXPECT_GE(value, c.lowerLimit);
            previous = value;
        }
    }
}

TEST(CircuitSaturator, AntiderivativeIsContinuousAndDifferentiatesToTheTransfer)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const double eps = 1e-9;
        for (double knee : {c.sat.upperKnee, -c.sat.lowerKnee})
            EXPECT_NEAR(c.sat.antiderivative(knee + eps), c.sat.antiderivative(knee - eps), 1e-8);
        const double h = 1e-5;
        for (double x : {-6.0, -2.0, -1.2, 1.1, 1.3, 1.6, 2.5, 7.0})
        {
            const double slope = (c.sat.antiderivative(x + h) - c.sat.antiderivative(x - h)) / (2.0 * h);
            EXPECT_NEAR(slope, c.sat.transfer(x), 1e-6) << "x " << x;
        }
    }
}

TEST(CircuitSaturator, AntialiasedFormPassesQuietSignalsAndAveragesLoudOnes)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Both samples within the knees: the input comes back bit for bit.
        double memory = 0.0;
        for (double x : {0.1, -0.7, 0.123456789, c.sat.upperKnee})
            EXPECT_EQ(c.sat.processAntialiased(x, memory), x);

        // Two equal samples above the knee take the midpoint rule: f itself.
        memory = 3.0;
        EXPECT_NEAR(c.sat.processAntialiased(3.0, memory), c.sat.transfer(3.0), 1e-15);
        EXPECT_EQ(memory, 3.0);

        // A step from x0 to x1: the linear part passes undelayed and only the
        // removed part is averaged over the step; the memory keeps the
        // unclipped input.
        const double x0 = 1.0;
        const double x1 = 4.0;
        memory = x0;
        const double meanTransfer = (c.sat.antiderivative(x1) - c.sat.antiderivative(x0)) / (x1 - x0);
        const double expected = x1 - ((x0 + x1) / 2.0 - meanTransfer);
        EXPECT_NEAR(c.sat.processAntialiased(x1, memory), expected, 1e-12);
        EXPECT_EQ(memory, x1);
    }
}
} // namespace
