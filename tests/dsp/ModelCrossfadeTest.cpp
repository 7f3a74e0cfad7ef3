// The 20 ms crossfade between the channel models: no fade on the first block
// after prepare or reset, the fade length, and which model starts from rest.
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;

void runSamples(OstrelDSP& engine, int count)
{
    for (int i = 0; i < count; ++i)
    {
        float l = 0.1f, r = -0.1f;
        engine.processBlock(&l, &r, 1);
    }
}

TEST(ModelCrossfade, FirstBlockWithSamplesAfterPrepareOrResetTakesTheModelWithoutAFade)
{
    for (bool modelAtPrepare : {true, false})
    {
        auto engine = makeEngine(44100.0, modelAtPrepare);
        EXPECT_EQ(engine->modelMix, modelAtPrepare ? 1.0 : 0.0);

        engine->mixerModel = !modelAtPrepare;
        engine->processBlock(nullptr, nullptr, 0); // an empty block does not prime
        EXPECT_FALSE(engine->modelMixPrimed);
        runSamples(*engine, 1);
        EXPECT_EQ(engine->modelMix, modelAtPrepare ? 0.0 : 1.0);

        // Mid-fade, a reset makes the next block snap as well.
        engine->mixerModel = modelAtPrepare;
        runSamples(*engine, 100);
        EXPECT_GT(engine->modelMix, 0.0);
        EXPECT_LT(engine->modelMix, 1.0);
        engine->reset();
        runSamples(*engine, 1);
        EXPECT_EQ(engine->modelMix, modelAtPrepare ? 1.0 : 0.0);
    }
}

TEST(ModelCrossfade, SwitchFadesOverTwentyMilliseconds)
{
    const struct
    {
        double rate;
        int samples;
    } cases[] = {{44100.0, 883}, {48000.0, 960}};
    for (const auto& c : cases)
    {
        auto engine = makeEngine(c.rate, true);
        runSamples(*engine, 10);
        engine->mixerModel = false;
        int count = 0;
        while (engine->modelMix > 0.0 && count < 10000)
        {
            runSamples(*engine, 1);
            ++count;
        }
        EXPECT_EQ(count, c.samples) << c.rate;
    }
}

TEST(ModelCrossfade, LeavingASettledModelClearsTheIncomingModelButReversingDoesNot)
{
    auto engine = makeEngine(44100.0, true);
    runSamples(*engine, 10);

    // Settled on MIXER: the LEGACY state is cleared at the start of the switch.
    engine->legacyModel.channelState(0).lowPass = 5.0;
    engine->output.legacyOutput.channelState(1).postClipMemory = 5.0;
    engine->mixerModel = false;
    engine->processBlock(nullptr, nullptr, 0);
    EXPECT_EQ(engine->legacyModel.channelState(0).lowPass, 0.0);
    EXPECT_EQ(engine->output.legacyOutput.channelState(1).postClipMemory, 0.0);

    // Reversed mid-fade: nothing is cleared, and the fade turns from where it was.
    runSamples(*engine, 200);
    const double midway = engine->modelMix;
    engine->mixerModel = true;
    engine->mixer.stage.eqState[1][0] = 5.0;
    engine->processBlock(nullptr, nullptr, 0);
    EXPECT_EQ(engine->mixer.stage.eqState[1][0], 5.0);
    EXPECT_EQ(engine->modelMix, midway);

    // Settled on LEGACY: the MIXER state is cleared and its hiss reseeded.
    runSamples(*engine, 2000);
    engine->mixerModel = false;
    runSamples(*engine, 2000);
    ASSERT_EQ(engine->modelMix, 0.0);
    auto fresh = makeEngine(44100.0);
    engine->mixer.stage.eqState[1][0] = 5.0;
    engine->mixer.stage.noiseState[1] = 77u;
    engine->mixerModel = true;
    engine->processBlock(nullptr, nullptr, 0);
    EXPECT_EQ(engine->mixer.stage.eqState[1][0], 0.0);
    EXPECT_EQ(engine->mixer.stage.noiseState[1], fresh->mixer.stage.noiseState[1]);
}
} // namespace
