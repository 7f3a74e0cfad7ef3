// The output stage: the MIXER output amplifier, the LEGACY output clips and
// DC blocker, the output fader, the gain compensation ramps and the meter sums.
#include "EngineFixture.h"
#include "output/OutputLevelLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace engine_fixture;
using namespace analysis;

// The default fader of 0.715 is the 0 dB position, so a gain measured at the default is the
// reference the fader tests compare against. The hot flag sets gainMode.
std::unique_ptr<OstrelDSP> engineWithTapeOut(double rate, bool mixer, float outputLevel = 0.715f, bool hot = false)
{
    EngineSetup s;
    s.rate = rate;
    s.mixer = mixer;
    s.tapeIn = false;
    s.outputLevel = outputLevel;
    s.gainMode = hot;
    return preparedEngine(s);
}

TEST(OutputStage, AmplifierSmallSignalGainAtOneKilohertz)
{
    const struct
    {
        bool hot;
        double expectedRatio;
    } cases[] = {
        {false, 0.8926}, {true, 0.8926 / 2.951209226666386}, // 9.4 dB less drive in HOT
    };
    for (const auto& c : cases)
    {
        auto engine = engineWithTapeOut(48000.0, true, 0.715f, c.hot);
        // The asserted modelMix of 1.0 means the measured gain comes only from the MIXER path, not
        // from a blend with LEGACY.
        ASSERT_EQ(engine->modelMix, 1.0);
        const double gainDb =
            stageGainDb(48000.0, 1000.0, 0.1, [&](double& l, double& r) { engine->processOutputStage(l, r); });
        EXPECT_NEAR(gainDb, toDb(c.expectedRatio), 0.005) << (c.hot ? "HOT" : "CLEAN");
        // The clipper never acted: its memory stayed within the knees.
        EXPECT_LT(std::abs(engine->output.mixerOutput.channelState(0).clipMemory), 1.0);
    }
}

TEST(OutputStage, FaderLawOnBothPaths)
{
    const struct
    {
        float fader;
        double expectedDb;
    } cases[] = {{1.0f, 6.0}, {0.905f, 4.0}, {0.335f, -60.0 * (4.0 / 7.0) * (4.0 / 7.0)}, {0.05f, -60.0}};
    for (bool mixer : {true, false})
    {
        // The reference is measured at the default 0 dB fader, so each case checks the gain
        // relative to it against the same table the fader-law test uses.
        const double reference = engineGainDb(*engineWithTapeOut(48000.0, mixer), 1000.0, 0.05);
        for (const auto& c : cases)
        {
            const double gain = engineGainDb(*engineWithTapeOut(48000.0, mixer, c.fader), 1000.0, 0.05);
            EXPECT_NEAR(gain - reference, c.expectedDb, 0.01) << (mixer ? "MIXER " : "LEGACY ") << c.fader;
        }
    }
}

TEST(OutputStage, FaderBelowTheBottomStopSilencesBothPaths)
{
    for (bool mixer : {true, false})
    {
        SCOPED_TRACE(mixer ? "MIXER" : "LEGACY");
        auto engine = engineWithTapeOut(44100.0, mixer);
        engine->outputLevel = 0.0499f;
        const int n = 44100;
        const auto input = sine(n, 1000.0, 44100.0, 0.1);
        const auto out = process(*engine, {input, input}, 441);
        // Below -120 dB: only the amplifier's slow coupling states still decay.
        EXPECT_LT(rms(out.left, n / 2), 1e-6);
        EXPECT_LT(rms(out.right, n / 2), 1e-6);
        // The LEGACY meter reads before the fader; the MIXER meter after it
        // and settles at the reading of an RMS at or below 1e-5.
        const float meter = engine->meterLevelDb();
        if (mixer)
            EXPECT_NEAR(meter, -39.483246f, 0.01f);
        else
            EXPECT_NEAR(meter, toDb(0.1 / std::sqrt(2.0)) + 18.0, 0.2);
    }
}

TEST(OutputStage, LegacyOutputClipsAtOneAndBlocksDc)
{
    auto engine = engineWithTapeOut(48000.0, false);
    ASSERT_EQ(engine->modelMix, 0.0);
    // Setting the smoothed output gain directly to 1.0 means the first sample is not taken during
    // its ramp.
    engine->outputGainSmoothed = 1.0;

    double l = 4.0, r = 4.0;
    // This first call takes the step from rest. The meter is cleared afterwards, so only the 48000
    // steady samples are summed.
    engine->processOutputStage(l, r);
    // From the second sample of a steady 4.0 the first clip gives exactly 1.0,
    // which the meter sums before compensation and fader.
    engine->output.meter.sumSquares = 0.0;
    engine->output.meter.sampleCount = 0;
    for (int i = 0; i < 48000; ++i)
    {
        l = r = 4.0;
        engine->processOutputStage(l, r);
    }
    EXPECT_EQ(engine->output.meter.sampleCount, 48000);
    // The sum must be exact: each of the 48000 samples adds exactly 1.0, so any first-clip output
    // even one bit from 1.0 would fail.
    EXPECT_EQ(engine->output.meter.sumSquares, 48000.0);
    // One second after the step the 5 Hz DC blocker has removed it.
    EXPECT_LT(std::abs(l), 1e-9);
    EXPECT_LT(std::abs(r), 1e-9);
}

TEST(OutputStage, CompensationScalesOnlyTheModelThatIsHeard)
{
    const struct
    {
        bool mixer;
        bool amountOn;
        float mixerGain, legacyGain;
        // NAN marks a case where silence is checked instead of a gain difference.
        double expectedDb; // relative to no compensation; NAN: silence
    } cases[] = {
        {true, true, 0.5f, 2.0f, toDb(0.5)},
        {false, true, 2.0f, 0.5f, toDb(0.5)},
        {true, true, 0.0f, 1.0f, NAN},
        {false, true, 1.0f, 0.0f, NAN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.mixer ? "MIXER" : "LEGACY") << " gains " << c.mixerGain << ", "
                                        << c.legacyGain);
        const double reference = engineGainDb(*engineWithTapeOut(48000.0, c.mixer), 1000.0, 0.05);
        auto engine = engineWithTapeOut(48000.0, c.mixer);
        engine->output.compensation.mixerGain.setTargetValue(c.mixerGain);
        engine->output.compensation.legacyGain.setTargetValue(c.legacyGain);
        engine->output.compensation.amount.setTargetValue(c.amountOn ? 1.0f : 0.0f);
        if (std::isnan(c.expectedDb))
        {
            const auto input = sine(48000, 1000.0, 48000.0, 0.05);
            const auto out = process(*engine, {input, input}, 256);
            // The RMS is taken from sample 24000 onwards, after the 50 ms ramps have ended.
            EXPECT_LT(rms(out.left, 24000), 1e-7);
        }
        else
        {
            // Only the gain of the model being heard applies, so each case expects 0.5, about
            // -6.02 dB. The other model's 2.0 must have no effect.
            EXPECT_NEAR(engineGainDb(*engine, 1000.0, 0.05) - reference, c.expectedDb, 0.01);
        }
    }
}

TEST(OutputStage, CompensationOffLeavesTheSignalBitForBit)
{
    for (bool mixer : {true, false})
    {
        auto plain = engineWithTapeOut(44100.0, mixer);
        auto withTargets = engineWithTapeOut(44100.0, mixer);
        // The amount is left as prepared, so these gain targets alone must not change a single bit
        // of the output.
        withTargets->output.compensation.mixerGain.setTargetValue(0.25f);
        withTargets->output.compensation.legacyGain.setTargetValue(0.25f);
        const auto input = sine(8192, 440.0, 44100.0, 0.3);
        const auto a = process(*plain, {input, input}, 512);
        const auto b = process(*withTargets, {input, input}, 512);
        EXPECT_EQ(a.left, b.left) << (mixer ? "MIXER" : "LEGACY");
        EXPECT_EQ(a.right, b.right) << (mixer ? "MIXER" : "LEGACY");
    }
}

TEST(OutputStage, EveryBranchAdvancesTheRampsOnceAndMetersItsOwnPath)
{
    const struct
    {
        const char* name;
        double modelMix;
        bool targetMixer;
        bool meterSeesSignal; // faders are shut: only the LEGACY meter point sees the input
    } cases[] = {
        {"MIXER", 1.0, true, false},
        {"LEGACY", 0.0, false, true},
        {"fade toward MIXER", 0.5, true, false},
        {"fade toward LEGACY", 0.5, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto engine = engineWithTapeOut(44100.0, c.targetMixer);
        // Setting modelMix directly puts the stage at a chosen point of the fade, and
        // blockTargetIsMixer sets which model it moves toward.
        engine->modelMix = c.modelMix;
        engine->blockTargetIsMixer = c.targetMixer;
        // Both smoothed fader gains start at 0.0, so the faders are shut for the whole run.
        engine->outputGainSmoothed = 0.0;
        engine->mixerOutputGainSmoothed = 0.0;
        engine->output.compensation.mixerGain.setTargetValue(0.5f);
        engine->output.compensation.legacyGain.setTargetValue(0.5f);
        engine->output.compensation.amount.setTargetValue(1.0f);

        // Every ramp must still be smoothing before each of the 2205 calls and finished after the
        // last one. A branch that advanced a ramp twice per sample, or skipped it, would fail
        // here.
        const int rampLength = 2205; // floor(0.05 * 44100)
        double inputSquares = 0.0;
        for (int i = 0; i < rampLength; ++i)
        {
            ASSERT_TRUE(engine->output.compensation.mixerGain.isSmoothing()) << i;
            ASSERT_TRUE(engine->output.compensation.legacyGain.isSmoothing()) << i;
            ASSERT_TRUE(engine->output.compensation.amount.isSmoothing()) << i;
            const double x = 0.5 * std::sin(0.05 * i);
            inputSquares += x * x;
            double l = x, r = x;
            engine->processOutputStage(l, r);
        }
        EXPECT_FALSE(engine->output.compensation.mixerGain.isSmoothing());
        EXPECT_FALSE(engine->output.compensation.legacyGain.isSmoothing());
        EXPECT_FALSE(engine->output.compensation.amount.isSmoothing());
        // Each call adds one meter sample, whichever branch runs.
        EXPECT_EQ(engine->output.meter.sampleCount, rampLength);
        if (c.meterSeesSignal)
            EXPECT_NEAR(engine->output.meter.sumSquares, inputSquares, inputSquares * 1e-12);
        else
            EXPECT_EQ(engine->output.meter.sumSquares, 0.0);
    }
}
} // namespace
