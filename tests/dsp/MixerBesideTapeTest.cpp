// While the MIXER model feeds the tape with its controls at rest, the frame
// runs each sample's MIXER model beside the previous sample's record stage
// (engine/BlockFrame.cpp). A block of one sample has no next sample, so
// one-sample blocks always take the plain per-sample path: the same audio in
// large blocks proves the overlapped path exact, also where it is entered in
// mid-block and where a state clear makes it redo work done ahead.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
using namespace engine_fixture;

struct Case
{
    const char* name;
    // Applied to the warmed-up engine before the compared stretch.
    std::function<void(OstrelDSP&)> change;
};

void plantNonFiniteEchoRead(OstrelDSP& engine, int samplesAhead)
{
    auto& lines = engine.ghost.lines();
    const int k = (lines.echoWrite + samplesAhead - engine.ghost.echoDelay()) & (Ghost::kEchoSize - 1);
    lines.echo[0][k] = std::numeric_limits<float>::quiet_NaN();
}

TEST(MixerBesideTape, LargeBlocksMatchOneSampleBlocks)
{
    const Case cases[] = {
        {"settled", [](OstrelDSP&) {}},
        // A moving control the overlap depends on: it starts in mid-block once the smoother rests.
        {"input gain moved", [](OstrelDSP& e) { e.inputGain = 0.3f; }},
        {"gain mode switched", [](OstrelDSP& e) { e.gainMode = false; }},
        {"bypass released", [](OstrelDSP& e) { e.bypass = false; }},
        {"tape switched in", [](OstrelDSP& e) { e.tapeIn = true; }},
        {"from LEGACY to MIXER", [](OstrelDSP& e) { e.mixerModel = true; }},
        // A non-finite read 300 samples on: the output is silenced and the
        // state cleared after the next sample's MIXER model already ran.
        {"state cleared in mid-block", [](OstrelDSP& e) { plantNonFiniteEchoRead(e, 300); }},
    };
    for (double rate : {44100.0, 96000.0}) // 8 and 4 sub-samples
        for (const Case& c : cases)
        {
            auto large = makeEngine(rate);
            auto small = makeEngine(rate);
            for (OstrelDSP* e : {large.get(), small.get()})
            {
                turnEverythingOn(*e);
                e->prepare(rate);
                // The starting points of the changes above.
                const std::string name = c.name;
                e->bypass = name == "bypass released";
                e->tapeIn = name != "tape switched in";
                e->mixerModel = name != "from LEGACY to MIXER";
                process(*e, stereoSine(2048, 220.0, rate, 0.4), 512);
                c.change(*e);
            }

            const int total = static_cast<int>(0.3 * rate);
            Stereo input{sine(total, 440.0, rate, 0.5), sine(total, 660.0, rate, 0.5)};
            const Stereo a = process(*large, input, 4096);
            const Stereo b = process(*small, input, 1);
            EXPECT_EQ(a.left, b.left) << c.name << " at " << rate;
            EXPECT_EQ(a.right, b.right) << c.name << " at " << rate;
            EXPECT_TRUE(allFinite(a.left)) << c.name << " at " << rate;
        }
}
} // namespace
