// Output is a function of the seed and the input: the same seed replays the
// same output, a reset starts the noise over, and a reseed requested from
// another thread lands at the next block.
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;

Stereo testSignal(double rate)
{
    return {sine(6000, 440.0, rate, 0.3), sine(6000, 1250.0, rate, 0.2)};
}

TEST(ReproducibleNoise, SameSeedAndInputGiveBitIdenticalOutput)
{
    for (bool mixer : {true, false})
    {
        auto a = std::make_unique<OstrelDSP>();
        auto b = std::make_unique<OstrelDSP>();
        for (auto* e : {a.get(), b.get()})
        {
            e->mixerModel = mixer;
            e->noiseSeed = 0x1234567u;
            turnEverythingOn(*e);
            e->prepare(48000.0);
        }
        const auto outA = process(*a, testSignal(48000.0), 256);
        const auto outB = process(*b, testSignal(48000.0), 256);
        EXPECT_EQ(outA.left, outB.left) << mixer;
        EXPECT_EQ(outA.right, outB.right) << mixer;
    }
}

// Two engines with the same controls but different audio before a reset must
// sound the same after it: the reset forgets everything the audio left behind
// and starts the noise over.
TEST(ReproducibleNoise, ResetForgetsThePastAudioAndStartsTheNoiseOver)
{
    for (bool mixer : {true, false})
    {
        auto a = makeEngine(44100.0, mixer);
        auto b = makeEngine(44100.0, mixer);
        turnEverythingOn(*a);
        turnEverythingOn(*b);
        process(*a, testSignal(44100.0), 512);
        process(*b, Stereo{sine(6000, 90.0, 44100.0, 0.9), sine(6000, 5000.0, 44100.0, 0.05)}, 512);

        a->reset();
        b->reset();
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(a->channels[ch].noise[2].state, b->channels[ch].noise[2].state);
        const auto outA = process(*a, testSignal(44100.0), 512);
        const auto outB = process(*b, testSignal(44100.0), 512);
        EXPECT_EQ(outA.left, outB.left) << mixer;
        EXPECT_EQ(outA.right, outB.right) << mixer;
    }
}

TEST(ReproducibleNoise, RequestedReseedIsTakenAtTheNextBlock)
{
    auto engine = makeEngine(44100.0);
    auto reference = std::make_unique<OstrelDSP>();
    reference->noiseSeed = 0xabcdef01u;
    reference->seedNoise();

    engine->requestReseed(0xabcdef01u);
    EXPECT_EQ(engine->requestedNoiseSeed(), 0xabcdef01u);
    EXPECT_EQ(engine->noiseSeed.load(), 0x9e3779b1u); // not yet taken
    engine->serviceReseedRequest();
    EXPECT_EQ(engine->noiseSeed.load(), 0xabcdef01u);
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(engine->channels[ch].noise[k].state, reference->channels[ch].noise[k].state);
        EXPECT_EQ(engine->mixer.stage.noiseState[ch], reference->mixer.stage.noiseState[ch]);
    }

    // A request is also served by the next block, and 0 means the default seed.
    engine->requestReseed(0u);
    engine->processBlock(nullptr, nullptr, 0);
    EXPECT_EQ(engine->noiseSeed.load(), 0x9e3779b1u);
    EXPECT_EQ(engine->channels[0].noise[0].state, 0x9e3779b1u);
}
} // namespace
