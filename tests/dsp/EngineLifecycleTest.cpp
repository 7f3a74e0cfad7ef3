// Preparing, resetting and seeding the engine.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using engine_fixture::makeEngine;

// Factor 8 holds up to 60000 Hz and 4 above it. The smear stays at 512 up to 126000 Hz, then
// doubles with the rate: 1024 at 127000 and 192000, 2048 at 384000, 4096 at 768000. The tape,
// legacy-model and mixer oversamplers must report the same factor as the engine.
TEST(EngineLifecycle, OversamplingFactorAndSmearLengthFollowTheSampleRate)
{
    const struct
    {
        double rate;
        int factor, smear;
    } cases[] = {
        {8000, 8, 512},  {44100, 8, 512},  {48000, 8, 512},   {60000, 8, 512},   {60001, 4, 512},   {88200, 4, 512},
        {96000, 4, 512}, {126000, 4, 512}, {127000, 4, 1024}, {192000, 4, 1024}, {384000, 4, 2048}, {768000, 4, 4096},
    };
    for (const auto& c : cases)
    {
        auto engine = makeEngine(c.rate);
        EXPECT_EQ(engine->sampleRate, c.rate);
        EXPECT_EQ(engine->tapeOversampling, c.factor) << c.rate;
        EXPECT_EQ(engine->channelOversampling, c.factor) << c.rate;
        EXPECT_EQ(engine->ghost.smearLength(), c.smear) << c.rate;
        EXPECT_EQ(engine->tape.oversampler.getFactor(), c.factor) << c.rate;
        EXPECT_EQ(engine->legacyModel.oversampling(), c.factor) << c.rate;
        EXPECT_EQ(engine->mixer.oversampler.getFactor(), c.factor) << c.rate;
    }
}

// Each refused rate must leave sampleRate, tapeOversampling and lastSampleRate at their 48 kHz
// values. Together with the table above, the accepted range is 8000 to 768000 Hz.
TEST(EngineLifecycle, PrepareWithAnUnusableRateKeepsThePreviousRate)
{
    auto engine = makeEngine(48000.0);
    // Rates below 8 kHz are refused like non-positive ones: at a few hertz the
    // filter designs leave their stable range and the output grows to 1e28.
    // Above 768 kHz likewise: at 1e300 the output is silence.
    for (double bad : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       1.0, 10.0, 7999.0, 768001.0, 1e7, 1e300})
    {
        engine->prepare(bad);
        EXPECT_EQ(engine->sampleRate, 48000.0) << bad;
        EXPECT_EQ(engine->tapeOversampling, 8);
        EXPECT_EQ(engine->lastSampleRate, 48000.0);
    }
}

// Each channel's four generators start at the seed XOR that generator's constant, and a zero
// result is replaced by 0x9e3779b1. For example, seed 0 with channel 0's first constant 0 gives 0,
// so that state becomes 0x9e3779b1. Seed 0x7f4a7c15 hits the same case at channel 0, generator 3.
TEST(EngineLifecycle, SeedingXorsTheSeedWithEachGeneratorsConstantAndAvoidsZero)
{
    const uint32_t constants[2][4] = {{0u, 0x85ebca6bu, 0x27d4eb2fu, 0x7f4a7c15u},
                                      {0x9e3779b9u, 0xc2b2ae35u, 0x165667b1u, 0x3c6ef372u}};
    for (uint32_t seed : {0u, 0x7f4a7c15u, 0x9e3779b1u, 0xdeadbeefu})
    {
        auto engine = std::make_unique<OstrelDSP>();
        engine->noiseSeed = seed;
        engine->seedNoise();
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < 4; ++k)
            {
                const uint32_t expected = (seed ^ constants[ch][k]) != 0 ? (seed ^ constants[ch][k]) : 0x9e3779b1u;
                EXPECT_EQ(engine->channels[ch].noise[k].state, expected) << std::hex << seed << " " << ch << k;
            }
        // Only two properties of the mixer's noise states are checked: the two differ, and the
        // first is non-zero.
        EXPECT_NE(engine->mixer.stage.noiseState[0], engine->mixer.stage.noiseState[1]);
        EXPECT_NE(engine->mixer.stage.noiseState[0], 0u);
    }
}

// Reset writes start values rather than zeros: a dropout countdown of 44100 even at 22050 and
// 192000 Hz, a delay and dropout gain of 1, and a dbx envelope of 0.02. It also clears the delay
// and echo lines, sets the meter to -60 dB and unprimes the model mix.
TEST(EngineLifecycle, ResetRestoresTheChannelStartValuesAtEveryRate)
{
    for (double rate : {22050.0, 44100.0, 192000.0})
    {
        auto engine = makeEngine(rate);
        for (int c = 0; c < 2; ++c)
        {
            auto& transported = engine->tape.transport.channelState(c);
            transported.dropoutCountdown = 3;
            transported.lastDelay = 40.0;
            transported.delayLine[100] = 1.0f;
            engine->tape.dbx.channelState(c).envelope = 0.7;
        }
        engine->ghost.lines().echo[1][5] = 1.0f;
        engine->reset();
        for (int c = 0; c < 2; ++c)
        {
            const auto& transported = engine->tape.transport.channelState(c);
            EXPECT_EQ(transported.dropoutCountdown, 44100);
            EXPECT_EQ(transported.lastDelay, 1.0);
            EXPECT_EQ(transported.dropoutGain, 1.0);
            EXPECT_EQ(transported.delayLine[100], 0.0f);
            EXPECT_EQ(engine->tape.dbx.channelState(c).envelope, 0.02);
        }
        EXPECT_EQ(engine->ghost.lines().echo[1][5], 0.0f);
        EXPECT_EQ(engine->meterLevelDb(), -60.0f);
        EXPECT_FALSE(engine->modelMixPrimed);
    }
}

// Only an off-to-on switch resets the detector: the envelope goes to 0.02 and the de-emphasis
// state to 0. Calling setDbx(true) while already on, then switching off, leaves the 0.3 envelope
// as it was.
TEST(EngineLifecycle, SwitchingDbxOnRestartsItsDetectorsOnlyFromOff)
{
    auto engine = makeEngine(44100.0);
    engine->tape.dbx.channelState(1).envelope = 0.3;
    engine->tape.dbx.channelState(1).deemphasis.y1 = 0.5;
    engine->setDbx(true);
    EXPECT_EQ(engine->tape.dbx.channelState(1).envelope, 0.02);
    EXPECT_EQ(engine->tape.dbx.channelState(1).deemphasis.y1, 0.0);

    engine->tape.dbx.channelState(1).envelope = 0.3;
    engine->setDbx(true);
    engine->setDbx(false);
    EXPECT_EQ(engine->tape.dbx.channelState(1).envelope, 0.3);
    EXPECT_FALSE(engine->dbxOn);
}

// Settings made before prepare are reached at once, with no ramp. Bypass gives a process mix of 0,
// tape off gives a tape-in mix of 0, and dbx on gives a fade of 1. The float blend is carried over
// exactly, an input gain of 1 gives a cube of 8, and the compensation gains sit at their end
// values.
TEST(EngineLifecycle, PrepareSnapsTheFadesAndSmoothersToTheMirrors)
{
    auto engine = std::make_unique<OstrelDSP>();
    engine->bypass = true;
    engine->tapeIn = false;
    engine->setDbx(true);
    engine->blend = 0.4f;
    engine->inputGain = 1.0f;
    engine->prepare(48000.0);
    EXPECT_EQ(engine->processMix, 0.0);
    EXPECT_EQ(engine->tapeInMix, 0.0);
    EXPECT_EQ(engine->tape.dbx.fade(), 1.0);
    EXPECT_EQ(engine->blendSmoothed, static_cast<double>(0.4f));
    EXPECT_EQ(engine->inputCubeSmoothed, 8.0);
    EXPECT_EQ(engine->output.compensation.legacyGain.getCurrentValue(), 1.0f);
    EXPECT_EQ(engine->output.compensation.amount.getCurrentValue(), 0.0f);
}
} // namespace
