// The shared one-pole sections: the two coefficient designs mean what their
// names say, the per-block coefficient matches per-sample steps, and the
// guarded low-pass never decays into subnormal numbers.
#include "blocks/OnePole.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// From 0 toward 1, after one time constant the step response stands at
// 1 - 1/e; a corner at f is the same pole as a time constant of 1 / (2 pi f).
TEST(OnePole, TimeConstantAndCornerDesignsMeanWhatTheySay)
{
    const struct
    {
        double seconds, rate;
    } cases[] = {{0.005, 44100.0}, {0.020, 48000.0}, {0.150, 96000.0}, {0.002, 192000.0}};
    for (const auto& c : cases)
    {
        const double coeff = one_pole::timeConstantCoeff(c.seconds, c.rate);
        double value = 0.0;
        const int steps = static_cast<int>(std::lround(c.seconds * c.rate));
        for (int i = 0; i < steps; ++i)
            one_pole::moveToward(value, 1.0, coeff);
        EXPECT_NEAR(value, 1.0 - std::exp(-1.0), 2.0 * coeff) << c.seconds << " s at " << c.rate;

        const double cornerHz = 1.0 / (kTwoPi * c.seconds);
        EXPECT_NEAR(one_pole::angularCornerCoeff(kTwoPi * cornerHz, c.rate), coeff, 1e-12 * coeff) << c.rate;
    }
}

TEST(OnePole, OneBlockStepCoversWhatItsSamplesWouldHave)
{
    for (int n : {1, 32, 512, 4096})
    {
        const double coeff = one_pole::timeConstantCoeff(0.020, 48000.0);
        double stepped = 0.25;
        for (int i = 0; i < n; ++i)
            one_pole::moveToward(stepped, 0.75, coeff);
        double jumped = 0.25;
        one_pole::moveToward(jumped, 0.75, one_pole::coeffForSteps(coeff, n));
        EXPECT_NEAR(jumped, stepped, 1e-12) << n;
    }
}

// A low-pass left to decay from full scale settles on a small normal number
// instead of sliding through the subnormal range; it still follows its input.
TEST(OnePole, GuardedLowPassStaysNormalAndFollowsItsInput)
{
    for (double coeff : {0.001, 0.15, 1.0})
    {
        double state = 1.0;
        for (int i = 0; i < 200000; ++i)
            one_pole::lowPass(state, 0.0, coeff);
        EXPECT_EQ(std::fpclassify(state), FP_NORMAL) << coeff;
        EXPECT_LT(state, 1e-15) << coeff;

        for (int i = 0; i < 200000; ++i)
            one_pole::lowPass(state, -0.5, coeff);
        EXPECT_NEAR(state, -0.5, 1e-12) << coeff;
    }
}
} // namespace
