// The transport measured through the engine: the wow and flutter delay line
// centres on 2 samples plus 9.44 ms times the depth, and dropouts only come on
// tape worn past 0.15 and never before 44,100 samples of running time.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
using namespace engine_fixture;
using namespace analysis;

// One sample in, the oscillators have barely moved from phase 0 and the drift
// noises from 0, so the delay used is the centre delay (within a few hundredths
// of a sample, a little more at high rates where the slow drift counts more).
TEST(Transport, DelayCentresOnTwoSamplesPlusTheDepthTimesNinePointFourFourMs)
{
    const struct
    {
        double rate;
        float flutter, speed, wear;
        double centre;
    } cases[] = {
        {48000, 0.0f, 0.0f, 0.0f, 1.0},   // no flutter: exactly one sample
        {48000, 0.004f, 0.0f, 0.0f, 1.0}, // depth below 0.001 still reads one sample
        {48000, 1.0f, 0.0f, 0.0f, 2 + 453.12},
        {44100, 1.0f, 0.0f, 0.0f, 2 + 416.304},
        {96000, 1.0f, 1.0f, 0.0f, 2 + 1.25 * 906.24}, // slow speed deepens by 0.25
        {48000, 1.0f, 1.0f, 1.0f, 2 + 1.6 * 453.12},  // and full wear by another 0.35
        {384000, 1.0f, 1.0f, 1.0f, 2 + 1.6 * 3624.96},
        {48000, 0.5f, 0.0f, 0.0f, 2 + (0.075 + 0.0875 + 0.0625) * 453.12},
    };
    for (const auto& c : cases)
    {
        EngineSetup s;
        s.rate = c.rate;
        s.wowFlutter = c.flutter;
        s.speed = c.speed;
        s.wear = c.wear;
        auto engine = preparedEngine(s);
        float left = 0.0f, right = 0.0f;
        engine->processBlock(&left, &right, 1);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(engine->tape.transport.channelState(ch).lastDelay, c.centre,
                        c.centre == 1.0 ? 0.0 : 0.05 + 1e-5 * c.centre)
                << c.rate << " flutter " << c.flutter << " speed " << c.speed << " wear " << c.wear;
    }
}

// The audio really comes out of the delay line: a click arrives about the
// centre delay later than without flutter (the wow has moved the delay by a
// few samples by the time the click is read).
TEST(Transport, ClickArrivesAfterTheCentreDelay)
{
    const double centre = 2 + 453.12;
    auto arrival = [](float flutter)
    {
        EngineSetup s;
        s.rate = 48000;
        s.wowFlutter = flutter;
        auto input = silence(2048);
        input.left[0] = 0.5f;
        input.left[1] = -0.5f;
        const auto out = render(s, input);
        const auto peak = std::max_element(out.left.begin(), out.left.end(),
                                           [](float a, float b) { return std::abs(a) < std::abs(b); });
        return static_cast<double>(peak - out.left.begin());
    };
    const double shift = arrival(1.0f) - arrival(0.0f);
    EXPECT_GE(shift, centre - 1.0 - 2.0);
    EXPECT_LE(shift, centre - 1.0 + 15.0);
}

// A delay that is not a number (here from a poisoned drift state) repeats the
// last delay; if even that is lost, the read is skipped rather than turned
// into an index, and the engine keeps running.
TEST(Transport, DelayThatIsNotANumberNeverReachesTheRead)
{
    EngineSetup s;
    s.rate = 48000;
    s.wowFlutter = 1.0f;
    auto engine = preparedEngine(s);
    auto tone = [&]
    {
        return engine_fixture::Stereo{engine_fixture::sine(512, 300.0, s.rate, 0.3),
                                      engine_fixture::sine(512, 300.0, s.rate, 0.3)};
    };
    engine_fixture::process(*engine, tone(), 256);
    const double last = engine->tape.transport.channelState(0).lastDelay;
    const int written = engine->ghost.lines().echoWrite;

    for (int ch = 0; ch < 2; ++ch)
        engine->tape.transport.channelState(ch).slowDrift = std::numeric_limits<double>::quiet_NaN();
    auto out = engine_fixture::process(*engine, tone(), 256);
    EXPECT_EQ(engine->tape.transport.channelState(0).lastDelay, last);
    EXPECT_TRUE(engine_fixture::allFinite(out.left));
    EXPECT_GT(peakOf(out.left), 0.1); // the tone still plays, from the repeated delay

    for (int ch = 0; ch < 2; ++ch)
        engine->tape.transport.channelState(ch).lastDelay = std::numeric_limits<double>::quiet_NaN();
    out = engine_fixture::process(*engine, tone(), 256);
    EXPECT_TRUE(engine_fixture::allFinite(out.left));
    EXPECT_TRUE(engine_fixture::allFinite(out.right));
    EXPECT_EQ(engine->ghost.lines().echoWrite, written + 1024); // no clear was needed
}

// Runs `seconds` of a steady tone on worn tape and reports the first sample
// at which either channel's dropout gain left 1 (or -1 if it never did).
long firstDropoutSample(float wear, double seconds, uint32_t seed = 0x9e3779b1u)
{
    EngineSetup s;
    s.wear = wear;
    s.seed = seed;
    auto engine = preparedEngine(s);
    const int total = static_cast<int>(seconds * s.rate);
    auto tone = engine_fixture::sine(total, 1000.0, s.rate, 0.25);
    auto right = tone;
    const int block = 32;
    for (int start = 0; start < total; start += block)
    {
        engine->processBlock(tone.data() + start, right.data() + start, std::min(block, total - start));
        for (int ch = 0; ch < 2; ++ch)
            if (engine->tape.transport.channelState(ch).dropoutGain != 1.0)
                return start;
    }
    return -1;
}

TEST(Transport, DropoutsOnlyOnWornTapeAndNotBeforeOneSecondAt44k)
{
    const struct
    {
        float wear;
        bool dropouts;
    } cases[] = {{0.0f, false}, {0.1f, false}, {0.149f, false}, {0.16f, true}, {0.5f, true}, {1.0f, true}};
    for (const auto& c : cases)
    {
        const long first = firstDropoutSample(c.wear, 2.0);
        if (c.dropouts)
        {
            // The first one starts when the 44,100-sample countdown runs out.
            EXPECT_GE(first, 44100 - 32) << c.wear;
            EXPECT_LT(first, 44100 + 32) << c.wear;
        }
        else
        {
            EXPECT_EQ(first, -1) << c.wear;
        }
    }
}

// A dropout is heard: the level of a steady tone is flat for the first
// second, then dips by several dB now and again.
TEST(Transport, DropoutsDipTheLevelOfWornTape)
{
    EngineSetup s;
    s.wear = 1.0f;
    const int window = 441; // 10 ms, ten periods of the tone
    const int total = 3 * 44100;
    const auto tone = engine_fixture::sine(total, 1000.0, s.rate, 0.25);
    const auto out = render(s, {tone, tone});

    std::vector<double> levels;
    for (int start = 0; start + window <= total; start += window)
        levels.push_back(std::abs(toneAt(out.left, start, window, 1000.0, s.rate)));
    const double steady = levels[50];
    double before = 0.0, deepest = 0.0;
    for (std::size_t k = 20; k < levels.size(); ++k)
    {
        const double db = toDb(levels[k] / steady);
        if (static_cast<int>(k + 1) * window <= 44100)
            before = std::max(before, std::abs(db));
        else
            deepest = std::min(deepest, db);
    }
    EXPECT_LT(before, 0.2);
    EXPECT_LT(deepest, -3.0);
}
} // namespace
