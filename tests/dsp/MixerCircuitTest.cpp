// Pot tapers, trim gain law, tone-stack design and output fader law of the
// MIXER channel: the numbers the engine, the parameter texts and the gain
// compensation share.
#include "mixer/MixerCircuit.h"
#include "output/OutputLevelLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct Point
{
    double in;
    double out;
};

TEST(MixerCircuit, TrimPotTaperFollowsItsSegmentsAndClamps)
{
    // Each rotation is expected within 1e-15. Rotations below 0 clamp to 0.0 and rotations above 1
    // clamp to 1.0. A NaN rotation also gives 0.0, the same as the bottom end.
    const Point cases[] = {
        {-0.2, 0.0},     {0.0, 0.0}, {0.389, 0.7155}, {0.5, 0.8000235127478753},
        {0.742, 0.9843}, {1.0, 1.0}, {1.5, 1.0},      {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ld_mixer::potTaper(c.in), c.out, 1e-15) << "rotation " << c.in;
}

TEST(MixerCircuit, TrimPotTaperIsContinuousAndRising)
{
    double previous = ld_mixer::potTaper(0.0);
    // There are 10000 steps of 0.0001 rotation. Each value must rise strictly and by less than
    // 0.0002, so a step or gap where two taper segments meet would fail.
    for (int i = 1; i <= 10000; ++i)
    {
        const double value = ld_mixer::potTaper(i / 10000.0);
        EXPECT_GT(value, previous);
        EXPECT_LT(value - previous, 0.0002) << "jump at " << i / 10000.0;
        previous = value;
    }
}

TEST(MixerCircuit, TrimGainLaw)
{
    const Point cases[] = {
        {0.0, 0.0},
        {0.389, 10.303634021775308},
        {0.5, 13.149020076067142},
        {1.0, 40.14043367813679},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ld_mixer::trimGainDb(c.in), c.out, 1e-12) << "rotation " << c.in;
    // Zero rotation must give exactly 0.0 dB, not a value merely within 1e-12 of it. The rising
    // loop below starts from this 0.0.
    EXPECT_EQ(ld_mixer::trimGainDb(0.0), 0.0);

    double previous = 0.0;
    for (int i = 1; i <= 1000; ++i)
    {
        const double value = ld_mixer::trimGainDb(i / 1000.0);
        EXPECT_GT(value, previous);
        previous = value;
    }
}

TEST(MixerCircuit, ToneStackPotTapersMeetAtTheirFlatSetting)
{
    // Both tapers pass exactly through 0 and 1. Their midpoints differ: 0.488 for the low pot and
    // 0.515 for the high pot, the pair the following tone-stack tests use as the centre.
    EXPECT_EQ(ld_mixer::lowPotTaper(0.0), 0.0);
    EXPECT_EQ(ld_mixer::lowPotTaper(0.5), 0.488);
    EXPECT_EQ(ld_mixer::lowPotTaper(1.0), 1.0);
    EXPECT_EQ(ld_mixer::highPotTaper(0.0), 0.0);
    EXPECT_EQ(ld_mixer::highPotTaper(0.5), 0.515);
    EXPECT_EQ(ld_mixer::highPotTaper(1.0), 1.0);
    EXPECT_NEAR(ld_mixer::lowPotTaper(0.25), 0.244, 1e-15);
    EXPECT_NEAR(ld_mixer::highPotTaper(0.75), 0.7575, 1e-15);
}

TEST(MixerCircuit, ToneStackIsNormalisedAndInvertsAtDc)
{
    double num[4];
    double den[4];
    // Index 3 is the s^0 term, so num[3] / den[3] is the gain at DC. With den[3] normalised to
    // 1.0, the negative ratio of about -0.974 shows the stage inverts.
    ld_mixer::baxandallNormCoeffs(0.488, 0.515, num, den);
    EXPECT_EQ(den[3], 1.0);
    EXPECT_NEAR(num[3] / den[3], -0.9740231433779821, 1e-14);

    // Every pot setting keeps the analog filter stable (Routh-Hurwitz for a
    // cubic; the s^3 term vanishes at the low pot's two ends).
    for (double a : {0.0, 0.25, 0.488, 0.75, 1.0})
        for (double b : {0.0, 0.25, 0.515, 0.75, 1.0})
        {
            SCOPED_TRACE(testing::Message() << "a " << a << " b " << b);
            ld_mixer::baxandallNormCoeffs(a, b, num, den);
            EXPECT_GE(den[0], 0.0);
            EXPECT_GT(den[1], 0.0);
            EXPECT_GT(den[2], 0.0);
            // This is the Routh-Hurwitz condition for den[0] s^3 + den[1] s^2 + den[2] s + den[3].
            // When den[0] is 0 it reduces to den[1] * den[2] > 0, the quadratic case.
            EXPECT_GT(den[1] * den[2], den[0] * den[3]);
        }
}

TEST(MixerCircuit, ToneStackMagnitudeAtTheCentre)
{
    EXPECT_NEAR(ld_mixer::eqMagnitudeDb(0.488, 0.515, 100.0), -0.19215371954125976, 1e-12);
    EXPECT_NEAR(ld_mixer::eqMagnitudeDb(0.488, 0.515, 10000.0), 0.23646537633922693, 1e-12);
}

TEST(MixerCircuit, EqRangesAndCentre)
{
    struct Case
    {
        const char* name;
        double (*law)(double);
        double atZero;
        double atOne;
    };
    const Case cases[] = {
        {"low", ld_mixer::eqLowDb, -9.140552065035013, 9.533427080588623},
        {"high", ld_mixer::eqHighDb, -10.70490058858907, 10.232655504500965},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The centre control 0.5 must read exactly 0.0 dB. The ends are not symmetric: low spans
        // about -9.14 to +9.53 dB, and high spans about -10.70 to +10.23 dB.
        EXPECT_EQ(c.law(0.5), 0.0);
        EXPECT_NEAR(c.law(0.0), c.atZero, 1e-11);
        EXPECT_NEAR(c.law(1.0), c.atOne, 1e-11);
        double previous = c.law(0.0);
        // All 201 controls from 0 to 1 in steps of 0.005 must rise strictly.
        for (int i = 1; i <= 200; ++i)
        {
            const double value = c.law(i / 200.0);
            EXPECT_GT(value, previous) << "control " << i / 200.0;
            previous = value;
        }
    }
}

TEST(OutputLevelLaw, FaderPositions)
{
    struct Case
    {
        float fader;
        double db;
    };
    const Case cases[] = {
        {1.0f, 6.0}, {0.715f, 0.0}, {0.05f, -60.0}, {0.335f, -60.0 * (4.0 / 7.0) * (4.0 / 7.0)}, {0.905f, 4.0},
    };
    for (const auto& c : cases)
    {
        const double gain = outputLevelGain(c.fader);
        // Asserting a positive gain stops the case before log10(0) would give -inf.
        ASSERT_GT(gain, 0.0) << "fader " << c.fader;
        EXPECT_NEAR(20.0 * std::log10(gain), c.db, 1e-5) << "fader " << c.fader;
    }
    // 1.99526... is 10^(6/20). It checks the +6 dB top end as a linear gain to 1e-12.
    EXPECT_NEAR(outputLevelGain(1.0f), 1.9952623149688795, 1e-12);
}

TEST(OutputLevelLaw, MutesBelowTheBottomStopAndOnGarbage)
{
    // 0.0499999, just under the 0.05 stop, must mute, as must zero, negative, NaN and -inf
    // positions.
    for (float fader :
         {0.0499999f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()})
        EXPECT_EQ(outputLevelGain(fader), 0.0) << "fader " << fader;
    // Out-of-range tops stay at the +6 dB end rather than growing without bound.
    EXPECT_EQ(outputLevelGain(std::numeric_limits<float>::infinity()), outputLevelGain(1.0f));
    // A finite over-range position clamps to the same gain as 1.0.
    EXPECT_EQ(outputLevelGain(3.0f), outputLevelGain(1.0f));
}
} // namespace
