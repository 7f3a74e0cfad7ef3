// The LEGACY channel model: the input law 8 * inputGain^3, the HOT gain mode's
// small-signal gain and the two shelving EQ ranges, measured through the
// engine with the tape off (the rest of the chain is then linear at these
// levels, so ratios between two settings isolate the model).
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;
using namespace analysis;

// Complex gain of the whole engine at `frequency` (left channel) for a settled tone.
std::complex<double> toneGain(EngineSetup s, double frequency, double amplitude)
{
    s.tapeIn = false;
    const int settle = static_cast<int>(0.5 * s.rate);
    const int count = static_cast<int>(0.5 * s.rate); // whole periods of every test tone
    const auto tone = engine_fixture::sine(settle + count, frequency, s.rate, amplitude);
    const auto out = render(s, {tone, tone});
    const auto start = static_cast<std::size_t>(settle);
    const auto n = static_cast<std::size_t>(count);
    return toneAt(out.left, start, n, frequency, s.rate) / toneAt(tone, start, n, frequency, s.rate);
}

TEST(LegacyModel, InputGainFollowsEightTimesTheCube)
{
    const struct
    {
        float inputGain;
        double gain;
    } cases[] = {{0.0f, 0.0}, {0.25f, 0.125}, {0.5f, 1.0}, {0.75f, 3.375}, {1.0f, 8.0}};
    const auto unity = toneGain(EngineSetup{}, 1000.0, 0.01);
    for (const auto& c : cases)
    {
        EngineSetup s;
        s.inputGain = c.inputGain;
        const auto ratio = toneGain(s, 1000.0, 0.01) / unity;
        EXPECT_NEAR(std::abs(ratio), c.gain, 1e-6 * c.gain + 1e-9) << c.inputGain;
        if (c.gain > 0.0)
        {
            EXPECT_NEAR(std::arg(ratio), 0.0, 1e-6) << c.inputGain;
        }
    }
}

// HOT adds two saturating stages whose small-signal gains blend toward
// 0.3 + 0.7 D and 0.5 D + 0.5, with D = 1 + 10 * inputGain.
TEST(LegacyModel, HotGainModeRaisesTheSmallSignalGainWithTheInputGain)
{
    const struct
    {
        float inputGain;
        double hotGain;
    } cases[] = {{0.25f, 2.75 * 2.25}, {0.5f, 4.5 * 3.5}, {1.0f, 8.0 * 6.0}};
    for (const auto& c : cases)
    {
        EngineSetup clean;
        clean.inputGain = c.inputGain;
        EngineSetup hot = clean;
        hot.gainMode = true;
        const auto ratio = toneGain(hot, 1000.0, 1e-5) / toneGain(clean, 1000.0, 1e-5);
        EXPECT_NEAR(std::abs(ratio), c.hotGain, 1e-3 * c.hotGain) << c.inputGain;
    }
}

// Each EQ pot spans -15..+15 dB of a first-order shelf (low at 100 Hz, high
// at 6.5 kHz) and is flat at its centre; a cut is the inverse of the boost of
// the same size. The expected values are the shelves' responses at the probe
// frequency, not their end gains.
TEST(LegacyModel, EqShelvesSpanFifteenDecibelsEachWay)
{
    const struct
    {
        float low, high;
        double frequency, db;
    } cases[] = {
        {1.0f, 0.5f, 20.0, 14.835},     {0.0f, 0.5f, 20.0, -14.835},          {0.75f, 0.5f, 20.0, 7.360},
        {1.0f, 0.5f, 100.0, 12.125},    {1.0f, 0.5f, 5000.0, 0.053},          {0.5f, 1.0f, 15000.0, 14.285},
        {0.5f, 0.0f, 15000.0, -14.285}, {0.5f, 0.25f, 15000.0, -6.901},       {0.5f, 1.0f, 5000.0, 10.926},
        {0.5f, 1.0f, 100.0, 0.031},     {0.0f, 1.0f, 1000.0, -1.150 + 2.321},
    };
    for (const auto& c : cases)
    {
        EngineSetup s;
        s.lowGain = c.low;
        s.highGain = c.high;
        const double db = toDb(std::abs(toneGain(s, c.frequency, 0.01) / toneGain(EngineSetup{}, c.frequency, 0.01)));
        EXPECT_NEAR(db, c.db, 0.01) << "low " << c.low << " high " << c.high << " at " << c.frequency << " Hz";
    }
}
} // namespace
