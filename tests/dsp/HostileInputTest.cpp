// Inputs a host or a broken automation lane can send: non-finite samples and
// parameters, a missing right channel, empty and one-sample blocks, extreme
// sample rates. The engine must keep producing finite audio.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace engine_fixture;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

TEST(HostileInput, NonFiniteAndHugeSamplesGiveFiniteOutputInEveryModelAndFade)
{
    for (bool mixer : {true, false})
        for (bool bypassed : {false, true})
        {
            auto engine = makeEngine(44100.0, mixer);
            turnEverythingOn(*engine);
            engine->bypass = bypassed;
            Stereo signal{sine(8192, 200.0, 44100.0, 0.5), sine(8192, 200.0, 44100.0, 0.5)};
            for (int i = 0; i < 8192; i += 37)
            {
                signal.left[i] = kNaN;
                signal.right[i + 1] = (i % 2) ? kInf : -kInf;
                signal.left[i + 2] = (i % 2) ? kMax : -kMax; // finite, but far beyond full scale
            }
            const auto out = process(*engine, signal, 512);
            EXPECT_TRUE(allFinite(out.left)) << mixer << bypassed;
            EXPECT_TRUE(allFinite(out.right)) << mixer << bypassed;
        }
}

TEST(HostileInput, NonFiniteParameterMirrorsFallBackToTheirLastFiniteValue)
{
    auto engine = makeEngine(48000.0);
    turnEverythingOn(*engine);
    process(*engine, Stereo{sine(1024, 300.0, 48000.0, 0.3), sine(1024, 300.0, 48000.0, 0.3)}, 256);

    float OstrelDSP::*mirrors[] = {&OstrelDSP::inputGain, &OstrelDSP::lowGain,    &OstrelDSP::highGain,
                                   &OstrelDSP::tapeDrive, &OstrelDSP::wowFlutter, &OstrelDSP::wear,
                                   &OstrelDSP::bias,      &OstrelDSP::speed,      &OstrelDSP::outputLevel,
                                   &OstrelDSP::blend,     &OstrelDSP::tapeType};
    for (auto mirror : mirrors)
    {
        const float before = (*engine).*mirror;
        for (float hostile : {kNaN, kInf, -kInf})
        {
            (*engine).*mirror = hostile;
            const auto out =
                process(*engine, Stereo{sine(512, 300.0, 48000.0, 0.3), sine(512, 300.0, 48000.0, 0.3)}, 512);
            ASSERT_TRUE(allFinite(out.left));
            ASSERT_TRUE(allFinite(out.right));
            EXPECT_EQ((*engine).*mirror, before);
        }
    }
    // Nothing is left poisoned: the smoothers still hold finite values.
    EXPECT_TRUE(std::isfinite(engine->inputCubeSmoothed));
    EXPECT_TRUE(std::isfinite(engine->lowGainSmoothed));
    EXPECT_TRUE(std::isfinite(engine->blendSmoothed));
    EXPECT_TRUE(std::isfinite(engine->mixerOutputGainSmoothed));
}

TEST(HostileInput, NullRightChannelIsProcessedFromSilenceAndNotWritten)
{
    for (bool mixer : {true, false})
    {
        auto withNull = makeEngine(44100.0, mixer);
        auto withZeros = makeEngine(44100.0, mixer);
        turnEverythingOn(*withNull);
        turnEverythingOn(*withZeros);
        auto left = sine(2048, 500.0, 44100.0, 0.4);
        auto leftCopy = left;
        std::vector<float> zeros(2048, 0.0f);
        for (int start = 0; start < 2048; start += 128)
        {
            withNull->processBlock(left.data() + start, nullptr, 128);
            withZeros->processBlock(leftCopy.data() + start, zeros.data() + start, 128);
        }
        EXPECT_EQ(left, leftCopy) << mixer;
        withNull->processBlock(nullptr, nullptr, 64); // both missing: nothing to write, no crash
    }
}

TEST(HostileInput, EmptyAndOneSampleBlocksMatchOneLargeBlock)
{
    const int total = 3000;
    auto big = makeEngine(44100.0);
    auto small = makeEngine(44100.0);
    turnEverythingOn(*big);
    turnEverythingOn(*small);
    // Both start from prepared, settled controls; block size must not change the audio.
    big->prepare(44100.0);
    small->prepare(44100.0);
    Stereo a{sine(total, 440.0, 44100.0, 0.5), sine(total, 660.0, 44100.0, 0.5)};
    Stereo b = a;
    big->processBlock(a.left.data(), a.right.data(), total);
    for (int i = 0; i < total; ++i)
    {
        small->processBlock(b.left.data() + i, b.right.data() + i, 0);
        small->processBlock(b.left.data() + i, b.right.data() + i, 1);
    }
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);

    // An empty block (also with a negative count) touches neither meter nor smoothers.
    const double lowBefore = small->lowGainSmoothed;
    small->lowGain = 0.9f;
    const float meterBefore = small->meterLevelDb();
    small->processBlock(nullptr, nullptr, 0);
    small->processBlock(b.left.data(), b.right.data(), -5);
    EXPECT_EQ(small->lowGainSmoothed, lowBefore);
    EXPECT_EQ(small->meterLevelDb(), meterBefore);
}

TEST(HostileInput, EverySampleRateFrom8kTo768kGivesFiniteBoundedAudio)
{
    for (double rate : {8000.0, 11025.0, 22050.0, 44100.0, 88200.0, 176400.0, 250000.0, 384000.0, 768000.0})
        for (bool mixer : {true, false})
        {
            auto engine = makeEngine(rate, mixer);
            turnEverythingOn(*engine);
            const int total = static_cast<int>(rate * 0.25);
            const auto out =
                process(*engine, Stereo{sine(total, 1000.0, rate, 0.9), sine(total, 1000.0, rate, 0.9)}, 480);
            ASSERT_TRUE(allFinite(out.left)) << rate;
            ASSERT_TRUE(allFinite(out.right)) << rate;
            float peak = 0.0f;
            for (float x : out.left)
                peak = std::max(peak, std::abs(x));
            EXPECT_LT(peak, 4.0f) << rate;
        }
}
} // namespace

namespace
{
using namespace engine_fixture;

// A state that turns non-finite inside the chain (here planted in the output
// stage of each model) is silenced on both sides and the whole state cleared,
// after which the block goes on from rest.
TEST(NonFiniteRecovery, PoisonedStateIsSilencedOnBothSidesAndCleared)
{
    for (bool mixer : {true, false})
    {
        auto engine = makeEngine(44100.0, mixer);
        turnEverythingOn(*engine);
        process(*engine, Stereo{sine(2048, 300.0, 44100.0, 0.3), sine(2048, 300.0, 44100.0, 0.3)}, 256);
        if (mixer)
            engine->output.mixerOutput.channelState(1).coupling = std::numeric_limits<double>::quiet_NaN();
        else
            engine->output.legacyOutput.channelState(1).dcBlockerY1 = std::numeric_limits<double>::infinity();
        engine->ghost.lines().echo[0][30000] = 0.5f; // anything left from before

        Stereo signal{sine(256, 300.0, 44100.0, 0.3), sine(256, 300.0, 44100.0, 0.3)};
        const auto out = process(*engine, signal, 256);
        EXPECT_EQ(out.left[0], 0.0f) << mixer;
        EXPECT_EQ(out.right[0], 0.0f) << mixer;
        EXPECT_TRUE(allFinite(out.left));
        EXPECT_TRUE(allFinite(out.right));
        EXPECT_NE(out.left[200], 0.0f); // processing resumed
        EXPECT_EQ(engine->ghost.lines().echo[0][30000], 0.0f);
    }
}

// A source of non-finite output that no clearing removes silences every
// sample, but the state is cleared only once per block: the MIXER hiss
// generators, reseeded by each clear, keep running after the first sample.
TEST(NonFiniteRecovery, StateIsClearedOncePerBlockNotPerSample)
{
    auto engine = makeEngine(44100.0, true);
    process(*engine, Stereo{sine(512, 300.0, 44100.0, 0.3), sine(512, 300.0, 44100.0, 0.3)}, 512);
    engine->output.mixerOutput.coefficients().gain = std::numeric_limits<double>::quiet_NaN();
    const auto out = process(*engine, Stereo{sine(512, 300.0, 44100.0, 0.3), sine(512, 300.0, 44100.0, 0.3)}, 512);
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_EQ(out.left[i], 0.0f);
        ASSERT_EQ(out.right[i], 0.0f);
    }
    auto reseeded = makeEngine(44100.0, true);
    EXPECT_NE(engine->mixer.stage.noiseState[0], reseeded->mixer.stage.noiseState[0]);
}
} // namespace
