// The VU needle: where it settles for a metered level, the model's
// calibration offset applied after the -60 dB floor, and the clamp.
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;

// Feeds the meter a block sum directly and lets the frame publish it; a fully
// bypassed engine adds nothing of its own to the sum.
float settleNeedle(double rms, bool mixer, float* highest = nullptr)
{
    EngineSetup s;
    s.mixer = mixer;
    s.bypass = true;
    auto engine = preparedEngine(s);
    float top = -100.0f;
    for (int block = 0; block < 200; ++block)
    {
        engine->output.meter.sampleCount = 512;
        engine->output.meter.sumSquares = rms * rms * 512;
        engine->processBlock(nullptr, nullptr, 512);
        top = std::max(top, engine->meterLevelDb());
        EXPECT_EQ(engine->output.meter.sampleCount, 0);
    }
    if (highest != nullptr)
        *highest = top;
    return engine->meterLevelDb();
}

TEST(VuMeter, NeedleSettlesOnTheCalibratedLevel)
{
    const struct
    {
        double rms;
        bool mixer;
        float expectedDb;
    } cases[] = {
        {0.0, false, -42.0f},      {0.0, true, -39.483248f}, // floor first, then the offset
        {1e-5, false, -42.0f},     {0.1, false, -2.0f},      {0.1, true, 0.516752f},
        {0.01, true, -19.483248f}, {1.0, true, 6.0f},        {10.0, false, 6.0f}, // clamped
    };
    for (const auto& c : cases)
        EXPECT_NEAR(settleNeedle(c.rms, c.mixer), c.expectedDb, 1e-3) << c.rms << " " << c.mixer;
}

TEST(VuMeter, NeedleNeverLeavesItsScale)
{
    float highest = 0.0f;
    settleNeedle(100.0, true, &highest);
    EXPECT_LE(highest, 6.0f);
    EXPECT_GT(highest, 5.9f);
}
} // namespace
