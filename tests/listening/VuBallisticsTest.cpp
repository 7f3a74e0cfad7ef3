// The VU needle's ballistics on a tone burst: how fast it rises and falls,
// and how far it overshoots.
#include "ListeningSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;
using namespace analysis;

constexpr int block = 64;
constexpr double blockSeconds = block / 44100.0;

// The needle after every 64-sample block of a quiet tone (0.01 RMS, -22 dB
// on the LEGACY scale) that is 20 dB louder from block `on` to block `off`.
std::vector<float> needle(int blocks, int on, int off)
{
    EngineSetup s;
    s.tapeIn = false; // the LEGACY channel at unity gain: 0.1 RMS reads -2 dB
    auto engine = preparedEngine(s);
    const auto tone = sine(blocks * block, 1000.0, s.rate, 0.01 * std::sqrt(2.0));
    std::vector<float> readings, left(block), right(block);
    for (int b = 0; b < blocks; ++b)
    {
        const float gain = (b >= on && b < off) ? 10.0f : 1.0f;
        for (int i = 0; i < block; ++i)
            left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
                gain * tone[static_cast<size_t>(b * block + i)];
        engine->processBlock(left.data(), right.data(), block);
        readings.push_back(engine->meterLevelDb());
    }
    return readings;
}

// Step response of a spring-damper needle with natural frequency w0 and
// damping ratio z (underdamped), as a fraction of the step.
double stepResponse(double t, double w0, double z)
{
    const double wd = w0 * std::sqrt(1.0 - z * z);
    return 1.0 - std::exp(-z * w0 * t) * (std::cos(wd * t) + z / std::sqrt(1.0 - z * z) * std::sin(wd * t));
}

// First time the needle (or the model) has covered `fraction` of the step.
template <typename Progress>
double timeToReach(double fraction, Progress progress, double dt, int steps)
{
    for (int i = 0; i < steps; ++i)
        if (progress(i) >= fraction)
            return i * dt;
    return -1.0;
}

// The needle is a spring of 600 per second squared with a damping of 40 per
// second: w0 = sqrt(600) = 24.5 rad/s, damping ratio 40 / (2 w0) = 0.816.
// It moves on the level in dB, so a 20 dB step up and the step back down
// take the same time; it overshoots by exp(-pi z / sqrt(1 - z^2)) = 1.2 %
// of the step (0.24 dB).
TEST(VuBallistics, RiseFallAndOvershootOfAToneBurst)
{
    const double w0 = std::sqrt(600.0), z = 40.0 / (2.0 * w0);
    const int on = 200, off = on + 400, blocks = off + 400;
    const auto n = needle(blocks, on, off);
    const double quietDb = n[on - 1], loudDb = n[off - 1];
    ASSERT_NEAR(quietDb, -22.0, 0.2);
    ASSERT_NEAR(loudDb, -2.0, 0.2);
    const double stepDb = loudDb - quietDb;

    auto model = [&](int i) { return stepResponse(i * 1e-4, w0, z); };
    const double modelRise = timeToReach(0.9, model, 1e-4, 10000) - timeToReach(0.1, model, 1e-4, 10000);

    auto rising = [&](int b) { return (n[static_cast<size_t>(on + b)] - quietDb) / stepDb; };
    auto falling = [&](int b) { return (loudDb - n[static_cast<size_t>(off + b)]) / stepDb; };
    const double rise = timeToReach(0.9, rising, blockSeconds, 400) - timeToReach(0.1, rising, blockSeconds, 400);
    const double fall = timeToReach(0.9, falling, blockSeconds, 400) - timeToReach(0.1, falling, blockSeconds, 400);
    // Two blocks of timing resolution, and the block's level enters as a whole.
    EXPECT_NEAR(rise, modelRise, 0.01);
    EXPECT_NEAR(fall, modelRise, 0.01);

    double top = -100.0, bottom = 100.0;
    for (int b = on; b < off; ++b)
        top = std::max(top, static_cast<double>(n[static_cast<size_t>(b)]));
    for (int b = off; b < blocks; ++b)
        bottom = std::min(bottom, static_cast<double>(n[static_cast<size_t>(b)]));
    const double overshoot = std::exp(-pi * z / std::sqrt(1.0 - z * z)) * stepDb;
    EXPECT_NEAR(top - loudDb, overshoot, 0.15);
    EXPECT_NEAR(quietDb - bottom, overshoot, 0.15);
}
} // namespace
