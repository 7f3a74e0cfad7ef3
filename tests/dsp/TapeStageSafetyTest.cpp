// The tape, transport, hiss, dbx, Ghost and LEGACY stages (the LEGACY model
// feeds the tape here) under any control setting and any finite input: no stage may produce a non-finite value (the
// frame would hide it by silencing the sample and clearing the engine, so
// the test also checks that no clear happened), and a seed replays the same
// drift, hiss and dropouts.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
using namespace engine_fixture;
using namespace analysis;

// Small deterministic generator for the settings and the test signals.
struct Lcg
{
    uint32_t state;
    double unit() // [0, 1)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) * (1.0 / 16777216.0);
    }
    float control() // the ends of the travel as often as the inside
    {
        const double r = unit();
        return r < 0.25 ? 0.0f : r < 0.5 ? 1.0f : static_cast<float>(unit());
    }
};

// Hostile input: full-scale noise, then a square far beyond full scale, a
// loud DC step, subnormals, and the Nyquist frequency at full scale. (Inputs
// near the largest float can legitimately come out beyond the float range,
// which the frame silences; that is not what this test is after.)
engine_fixture::Stereo hostileSignal(Lcg& rng)
{
    const int segment = 512;
    auto x = silence(5 * segment);
    for (int i = 0; i < segment; ++i)
    {
        const auto k = [&](int part) { return static_cast<std::size_t>(part * segment + i); };
        x.left[k(0)] = static_cast<float>(2.0 * rng.unit() - 1.0);
        x.right[k(0)] = static_cast<float>(2.0 * rng.unit() - 1.0);
        x.left[k(1)] = (i / 7) % 2 ? 1e6f : -1e6f;
        x.right[k(1)] = -x.left[k(1)];
        x.left[k(2)] = 1e5f;
        x.right[k(2)] = -3.0f;
        x.left[k(3)] = std::numeric_limits<float>::denorm_min() * static_cast<float>(i % 5);
        x.right[k(3)] = -std::numeric_limits<float>::denorm_min();
        x.left[k(4)] = i % 2 ? 1.0f : -1.0f;
        x.right[k(4)] = 1.0f;
    }
    return x;
}

TEST(TapeStageSafety, NoSettingAndNoFiniteInputMakesAStageNonFinite)
{
    Lcg rng{12345u};
    for (double rate : {8000.0, 44100.0, 96000.0, 384000.0})
        for (int setting = 0; setting < 12; ++setting)
        {
            EngineSetup s;
            s.rate = rate;
            const bool extreme = setting < 2; // everything at one end of its travel
            auto pick = [&](float end) { return extreme ? end : rng.control(); };
            const float end = setting == 0 ? 0.0f : 1.0f;
            s.inputGain = pick(end);
            s.lowGain = pick(end);
            s.highGain = pick(end);
            s.gainMode = pick(end) >= 0.5f;
            s.tapeDrive = pick(end);
            s.wowFlutter = pick(end);
            s.wear = pick(end);
            s.bias = pick(end);
            s.speed = pick(end);
            s.tapeType = pick(end);
            s.tapeIn = setting % 4 != 3;
            s.dbx = pick(end) >= 0.5f;
            s.outputLevel = pick(end);
            s.blend = pick(end);
            s.seed = static_cast<uint32_t>(rng.unit() * 4294967295.0);

            auto engine = preparedEngine(s);
            const auto out = engine_fixture::process(*engine, hostileSignal(rng), 256);
            SCOPED_TRACE(testing::Message() << rate << " Hz, setting " << setting);
            ASSERT_TRUE(engine_fixture::allFinite(out.left));
            ASSERT_TRUE(engine_fixture::allFinite(out.right));
            // Full-scale noise stays near full scale whatever the setting.
            EXPECT_LT(peakOf(out.left, 0, 512), 4.0);
            EXPECT_LT(peakOf(out.right, 0, 512), 4.0);
            // A clear would have restarted the echo line's write index.
            EXPECT_EQ(engine->ghost.lines().echoWrite, static_cast<int>(out.left.size()) % 32768);
        }
}

// Past one second on worn tape, with flutter and Ghost: the same seed replays
// the same drift, hiss and dropouts bit for bit, another seed does not.
TEST(TapeStageSafety, SeedReplaysDriftHissAndDropouts)
{
    auto run = [](uint32_t seed)
    {
        EngineSetup s;
        s.wear = 1.0f;
        s.wowFlutter = 1.0f;
        s.blend = 0.6f;
        s.dbx = true;
        s.tapeDrive = 0.5f;
        s.seed = seed;
        const int total = 66150; // 1.5 s: several dropouts
        const auto tone = engine_fixture::sine(total, 700.0, s.rate, 0.3);
        return render(s, {tone, tone}, 333);
    };
    const auto a = run(0x2468aceu);
    const auto b = run(0x2468aceu);
    const auto other = run(0x2468acfu);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_NE(a.left, other.left);
    EXPECT_NE(a.right, other.right);
}
} // namespace
