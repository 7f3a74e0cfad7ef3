// Switching the channel model while a tone plays: the 20 ms crossfade between
// the two channel models and their output paths must not click.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace engine_fixture;
using namespace analysis;

TEST(ModelSwitch, CrossfadeOnASineHasNoClick)
{
    const double rate = 44100.0;
    const int settle = 44100;
    const int after = 8820; // 200 ms: the fade and what follows it
    for (bool fromMixer : {true, false})
        for (bool tapeIn : {false, true})
        {
            SCOPED_TRACE(testing::Message() << (fromMixer ? "MIXER to LEGACY" : "LEGACY to MIXER")
                                            << (tapeIn ? ", tape in" : ", tape out"));
            EngineSetup s;
            s.rate = rate;
            s.mixer = fromMixer;
            s.tapeIn = tapeIn;
            auto engine = preparedEngine(s);

            const auto input = sine(settle + after, 200.0, rate, 0.1);
            Stereo signal{input, input};
            const int block = 441;
            for (int start = 0; start < settle; start += block)
                engine->processBlock(signal.left.data() + start, signal.right.data() + start, block);
            const double settledStep = largestStep(signal.left, settle - 4410, settle);
            ASSERT_GT(settledStep, 0.002);
            // Both models keep the polarity, so the crossfade cannot cancel.
            EXPECT_GT(correlation(signal.left, input, settle - 4410, settle), 0.95);

            engine->mixerModel = !fromMixer;
            for (int start = settle; start < settle + after; start += block)
                engine->processBlock(signal.left.data() + start, signal.right.data() + start, block);
            EXPECT_EQ(engine->modelMix, fromMixer ? 0.0 : 1.0);

            const double switchStep = largestStep(signal.left, settle - 1, settle + after);
            EXPECT_LT(switchStep, 1.3 * settledStep);
        }
}
} // namespace
