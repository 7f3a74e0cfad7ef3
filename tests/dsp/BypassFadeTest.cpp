// The bypass crossfade: its length, and bit-exact dry output once it has
// finished.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace engine_fixture;

// After bypass is set the engine runs one sample per call, so processMix can be read after every
// sample. The first sample at which it drops below 1e-4 marks the end of the fade. From that
// sample on, each output must equal the input exactly.
TEST(BypassFade, FinishesOnTheExpectedSampleThenPassesTheInputBitExact)
{
    const struct
    {
        double rate;
        int firstDrySample; // 1-based, as counted after the switch
    } cases[] = {{44100.0, 2031}, {48000.0, 2211}};
    for (const auto& c : cases)
        for (bool mixer : {true, false})
        {
            auto engine = makeEngine(c.rate, mixer);
            turnEverythingOn(*engine);
            const int total = 4096;
            Stereo signal{sine(total, 300.0, c.rate, 0.5), sine(total, 700.0, c.rate, 0.5)};
            // The NaN lies past both expected fade ends (2031 and 2211), so it is checked in the
            // dry part, where it must come out as 0.0f.
            signal.left[3000] = std::numeric_limits<float>::quiet_NaN();
            const Stereo input = signal;
            // This 2048-sample run gives the engine running state before bypass, so the fade
            // starts from a processing engine and not from silence.
            process(*engine, Stereo{sine(2048, 300.0, c.rate, 0.5), sine(2048, 700.0, c.rate, 0.5)}, 256);

            engine->bypass = true;
            int firstDry = 0;
            for (int i = 0; i < total; ++i)
            {
                engine->processBlock(&signal.left[i], &signal.right[i], 1);
                if (firstDry == 0 && engine->processMix < 1e-4)
                    firstDry = i + 1;
            }
            EXPECT_EQ(firstDry, c.firstDrySample) << c.rate;
            for (int i = firstDry - 1; i < total; ++i)
            {
                const float expectedLeft = std::isfinite(input.left[i]) ? input.left[i] : 0.0f;
                ASSERT_EQ(signal.left[i], expectedLeft) << i;
                ASSERT_EQ(signal.right[i], input.right[i]) << i;
            }
        }
}

// Bypass is set before preparation, so the mix starts at 0 and every block is fully bypassed. The
// meter keeps the -12 dB written into it, and the compensation amount stays at 0 with its target
// of 1 unreached and still smoothing.
TEST(BypassFade, FullyBypassedBlocksLeaveTheMeterAndRampsStill)
{
    EngineSetup s;
    s.mixer = true;
    s.bypass = true;
    s.outputLevel = 0.5f;
    auto engine = preparedEngine(s);
    engine->output.compensation.amount.setTargetValue(1.0f);
    engine->output.meter.levelDb = -12.0f;
    Stereo signal{sine(1024, 300.0, 44100.0, 0.5), sine(1024, 300.0, 44100.0, 0.5)};
    process(*engine, signal, 256);
    EXPECT_EQ(engine->meterLevelDb(), -12.0f);
    EXPECT_EQ(engine->output.compensation.amount.getCurrentValue(), 0.0f);
    EXPECT_TRUE(engine->output.compensation.amount.isSmoothing());
}
} // namespace
