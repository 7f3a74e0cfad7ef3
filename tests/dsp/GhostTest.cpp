// Ghost: one echo exactly int(0.15 fs) samples late with its level law over
// the control, and the smear that delays the left channel against the right
// with a little cross-subtraction. Measured through the LEGACY engine with the
// tape off, so Ghost is the only stage that delays or mixes the channels.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace
{
using namespace engine_fixture;
using namespace analysis;

EngineSetup ghostSetup(double rate, float blend)
{
    EngineSetup s;
    s.rate = rate;
    s.tapeIn = false;
    s.blend = blend;
    return s;
}

// A click without DC (+0.5 then -0.5), so the input high-pass and the output
// DC blocker leave no slow tail under the echo.
engine_fixture::Stereo click(int numSamples, bool left, bool right)
{
    auto x = silence(numSamples);
    for (auto* side : {left ? &x.left : nullptr, right ? &x.right : nullptr})
        if (side != nullptr)
        {
            (*side)[0] = 0.5f;
            (*side)[1] = -0.5f;
        }
    return x;
}

TEST(Ghost, EchoRepeatsOnceAtTheFixedDelayWithItsBlendLaw)
{
    const struct
    {
        double rate;
        float blend;
        int delay;
        double gain;
    } cases[] = {
        {44100, 1.0f, 6615, 0.45},     {48000, 1.0f, 7200, 0.45},
        {192000, 1.0f, 28800, 0.45},   {250000, 1.0f, 32767, 0.45}, // the line's length caps the delay (131 ms)
        {44100, 0.75f, 6615, 1.0 / 3}, {44100, 0.5f, 6615, 0.1166666667},
        {44100, 0.25f, 6615, 0.0},     {44100, 0.0f, 6615, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, blend " << c.blend);
        const int window = static_cast<int>(0.04 * c.rate);
        const auto out = render(ghostSetup(c.rate, c.blend), click(c.delay + window, true, true), 4096);
        const auto& y = out.left;

        // The delayed window must be the direct window times the echo gain,
        // sample for sample: a repeat one sample early or late would not fit.
        double cross = 0.0, energy = 0.0, misfit = 0.0;
        for (int k = 0; k < window; ++k)
        {
            cross += double(y[c.delay + k]) * y[k];
            energy += double(y[k]) * y[k];
            misfit = std::max(misfit, std::abs(y[c.delay + k] - c.gain * y[k]));
        }
        EXPECT_NEAR(cross / energy, c.gain, 1e-6);
        EXPECT_LT(misfit, 1e-5 * peakOf(y, 0, window));
        // Only one repeat: nothing between the direct sound and the echo.
        EXPECT_LT(peakOf(y, window, c.delay), 1e-3 * peakOf(y, 0, window));
    }
}

// The echo line holds 32768 samples: from 218,454 Hz up the delay stays at
// 32767, also at rates whose 150 ms would not fit an int.
TEST(Ghost, EchoDelayIsCappedAtTheLineLengthAtAnyRate)
{
    const struct
    {
        double rate;
        int delay;
    } cases[] = {{200000.0, 30000}, {218454.0, 32767}, {OstrelDSP::kMaxSampleRate, 32767}};
    for (const auto& c : cases)
    {
        auto engine = preparedEngine(ghostSetup(c.rate, 1.0f));
        const auto out = engine_fixture::process(*engine, click(64, true, true), 64);
        EXPECT_EQ(engine->ghost.echoDelay(), c.delay) << c.rate;
        EXPECT_TRUE(engine_fixture::allFinite(out.left)) << c.rate;
    }

    // The engine refuses rates above its maximum; Ghost alone still caps them.
    for (const double rate : {1e7, 1e11})
    {
        auto ghost = std::make_unique<Ghost>();
        ghost->prepare(rate);
        EXPECT_EQ(ghost->echoDelay(), 32767) << rate;
    }
}

// The smear delays the left channel by 2 + F samples (F up to 4 ms) and the
// right by 2, and subtracts 0.15 E^2 of each delayed channel from the other.
// The delay is read from the phase of a low tone against the same engine
// with Ghost off (the output stage after Ghost is linear at this level).
TEST(Ghost, SmearDelaysLeftAgainstRightAndCrossSubtracts)
{
    const struct
    {
        double rate;
        float blend;
        double leftDelay, cross;
    } cases[] = {
        {44100, 1.0f, 2 + 176.4, 0.15},        {44100, 0.5f, 2 + 176.4, 0.15}, {44100, 0.25f, 2 + 88.2, 0.0375},
        {44100, 0.1f, 2 + 18.3456, 0.0016224}, {48000, 1.0f, 2 + 192.0, 0.15}, {96000, 1.0f, 2 + 384.0, 0.15},
        {192000, 0.5f, 2 + 768.0, 0.15},
    };
    const double probeHz = 100.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, blend " << c.blend);
        const int length = static_cast<int>(0.15 * c.rate); // up to the echo
        const double w = 2.0 * std::numbers::pi * probeHz / c.rate;

        for (bool fromLeft : {true, false})
        {
            const auto dry = render(ghostSetup(c.rate, 0.0f), click(length, fromLeft, !fromLeft), 4096);
            const auto wet = render(ghostSetup(c.rate, c.blend), click(length, fromLeft, !fromLeft), 4096);
            const auto& dryFed = fromLeft ? dry.left : dry.right;
            const auto& wetFed = fromLeft ? wet.left : wet.right;
            const auto& wetOther = fromLeft ? wet.right : wet.left;
            const double expectedDelay = fromLeft ? c.leftDelay : 2.0;

            // The reference window is shortened by the delay so both hold the same response.
            const auto n = static_cast<std::size_t>(length);
            const auto shift = static_cast<std::size_t>(std::lround(expectedDelay));
            const auto fed = toneAt(wetFed, 0, n, probeHz, c.rate);
            const auto reference = toneAt(dryFed, 0, n - shift, probeHz, c.rate) * (double(n - shift) / double(n));
            const auto h = fed / reference;
            EXPECT_NEAR(-std::arg(h) / w, expectedDelay, 0.01) << (fromLeft ? "left" : "right");
            EXPECT_NEAR(std::abs(h), 1.0, 1e-4);

            const auto crossRatio = toneAt(wetOther, 0, n, probeHz, c.rate) / fed;
            EXPECT_NEAR(crossRatio.real(), -c.cross, 1e-6 + 1e-4 * c.cross);
            EXPECT_NEAR(crossRatio.imag(), 0.0, 1e-6);
        }
    }
}
} // namespace
