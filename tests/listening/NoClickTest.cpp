// Every switch and every automated control changes the sound over its own
// ramp, never in one step: no click, no zipper. Each case plays a tone,
// throws the switch (or jumps the control) at a block boundary, and compares
// the output with the same engine left alone: the difference fades in
// (from 0 to the settled difference between the two settings) over the
// ramp, and its largest sample-to-sample step stays within what that fade
// and the settled difference's own slope allow. The fades: 5 ms one-poles
// for tape in, bypass, drive and input gain, 10 ms for the output level,
// 50 ms for dbx, and a straight 20 ms crossfade between the channel models.
#include "ListeningSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;
using namespace analysis;

constexpr double rate = 44100.0;
constexpr double toneHz = rate / 20.0; // 2205 Hz: exactly 20 samples per period
constexpr std::size_t period = 20;
constexpr int switchAt = 8192; // a block boundary, after the start has settled

struct Case
{
    const char* name;
    EngineSetup before, after;
    double amplitude;
    // The fade: a one-pole of this time constant, or (linear) a straight ramp of this length.
    double seconds;
    bool linear;
};

EngineSetup with(EngineSetup s, void (*edit)(EngineSetup&))
{
    edit(s);
    return s;
}

std::vector<Case> cases()
{
    EngineSetup legacy;
    EngineSetup mixer;
    mixer.mixer = true;
    EngineSetup driven = legacy;
    driven.tapeDrive = 0.3f;
    return {
        {"tape in", with(legacy, [](EngineSetup& s) { s.tapeIn = false; }), legacy, 0.2, 0.005, false},
        {"tape out", legacy, with(legacy, [](EngineSetup& s) { s.tapeIn = false; }), 0.2, 0.005, false},
        {"dbx on", legacy, with(legacy, [](EngineSetup& s) { s.dbx = true; }), 0.2, 0.050, false},
        {"bypass on", driven, with(driven, [](EngineSetup& s) { s.bypass = true; }), 0.2, 0.005, false},
        {"bypass off", with(driven, [](EngineSetup& s) { s.bypass = true; }), driven, 0.2, 0.005, false},
        {"output level", legacy, with(legacy, [](EngineSetup& s) { s.outputLevel = 0.4f; }), 0.2, 0.010, false},
        {"drive", legacy, with(legacy, [](EngineSetup& s) { s.tapeDrive = 1.0f; }), 0.2, 0.005, false},
        {"input gain, LEGACY", legacy, with(legacy, [](EngineSetup& s) { s.inputGain = 0.8f; }), 0.05, 0.005, false},
        {"input gain, MIXER", mixer, with(mixer, [](EngineSetup& s) { s.inputGain = 0.3f; }), 0.05, 0.005, false},
        {"model to MIXER", legacy, with(legacy, [](EngineSetup& s) { s.mixer = true; }), 0.2, 0.020, true},
        {"model to LEGACY", mixer, with(mixer, [](EngineSetup& s) { s.mixer = false; }), 0.2, 0.020, true},
    };
}

// Size of the difference (peak amplitude of the tone in it) over one period
// starting at `at`.
double differenceAt(const std::vector<double>& d, std::size_t at)
{
    return std::abs(toneAt(d, at, period, toneHz, rate));
}

TEST(NoClick, EverySwitchAndControlFadesOverItsRamp)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE(c.name);
        const int total = switchAt + static_cast<int>((10.0 * c.seconds + 0.05) * rate);
        const auto input = stereoSine(total, toneHz, rate, c.amplitude);
        const auto moved = renderWithChange(c.before, c.after, switchAt, input);
        const auto still = render(c.before, input, 64);
        const auto d = difference(moved.left, still.left);

        // Before the switch the two runs are the same engine.
        ASSERT_EQ(peakOf(d, 0, switchAt), 0.0);

        // The settled difference, long after the fade.
        const std::size_t end = d.size() - 4 * period;
        const double settled = differenceAt(d, end);
        ASSERT_GT(settled, 0.02 * c.amplitude) << "the change must be audible to test its fade";

        // Time until the difference reaches half its settled size (windows
        // of one period, timed at their centres): ln 2 time constants for a
        // one-pole, half the length for a straight ramp.
        double halfway = -1.0;
        for (std::size_t at = switchAt; at < end; ++at)
            if (differenceAt(d, at) >= 0.5 * settled)
            {
                halfway = (static_cast<double>(at - switchAt) + 0.5 * period) / rate;
                break;
            }
        const double expected = c.linear ? 0.5 * c.seconds : std::log(2.0) * c.seconds;
        EXPECT_NEAR(halfway / expected, 1.0, 0.2) << "halfway after " << 1e3 * halfway << " ms";

        // The largest step of the difference: the fade's fastest move times
        // the settled difference's peak, plus the settled difference's own
        // largest step (a quarter more for the harmonics of a changing curve).
        const double fastestMove = c.linear ? 1.0 / (c.seconds * rate) : 1.0 - std::exp(-1.0 / (c.seconds * rate));
        const double bound = 1.25 * (fastestMove * peakOf(d, end, d.size()) + largestStep(d, end, d.size()));
        EXPECT_LT(largestStep(d, switchAt, d.size()), bound);
    }
}
} // namespace
