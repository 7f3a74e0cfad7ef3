// The tape path measured through the LEGACY engine: the crosstalk between the
// two tracks and the record stage's make-up, which brings a small signal
// back to its input level whatever the drive.
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;
using namespace analysis;

// Each track picks up the other's signal below about 6 kHz at 0.003 + 0.008 * wear;
// with the tape off there is no crosstalk at all.
TEST(TapePath, CrosstalkLevelFollowsWear)
{
    const struct
    {
        double rate;
        float wear;
        bool tapeIn;
        double level;
    } cases[] = {
        {44100, 0.0f, true, 0.003}, {44100, 0.3f, true, 0.0054}, {44100, 0.45f, true, 0.0066},
        {96000, 0.0f, true, 0.003}, {44100, 0.45f, false, 0.0},
    };
    const double probeHz = 200.0;
    for (const auto& c : cases)
    {
        EngineSetup s;
        s.rate = c.rate;
        s.wear = c.wear;
        s.tapeIn = c.tapeIn;
        const int settle = static_cast<int>(0.2 * c.rate), count = static_cast<int>(0.2 * c.rate);
        auto input = silence(settle + count);
        input.left = engine_fixture::sine(settle + count, probeHz, c.rate, 0.02);
        const auto out = render(s, input);

        const auto start = static_cast<std::size_t>(settle);
        const auto n = static_cast<std::size_t>(count);
        const auto ratio = toneAt(out.right, start, n, probeHz, c.rate) / toneAt(out.left, start, n, probeHz, c.rate);
        // The crosstalk passes a 6 kHz one-pole, which leaves 200 Hz within 0.1 %.
        EXPECT_NEAR(std::abs(ratio), c.level, 0.003 * c.level + 1e-9)
            << c.rate << " wear " << c.wear << " tape " << c.tapeIn;
        if (c.level > 0.0)
        {
            EXPECT_NEAR(std::arg(ratio), 0.0, 0.05);
        }
    }
}

TEST(TapePath, SmallSignalsLeaveTheRecordStageAtTheirInputLevel)
{
    for (float drive : {0.0f, 0.5f, 1.0f})
        for (float speed : {0.0f, 1.0f})
        {
            EngineSetup tape;
            tape.tapeDrive = drive;
            tape.speed = speed;
            EngineSetup dry = tape;
            dry.tapeIn = false;
            const int settle = 8820, count = 8820; // 1 kHz: whole periods
            const auto tone = engine_fixture::sine(settle + count, 1000.0, 44100.0, 0.01);
            const auto withTape = render(tape, {tone, tone});
            const auto without = render(dry, {tone, tone});
            const double db = toDb(std::abs(toneAt(withTape.left, settle, count, 1000.0, 44100.0)
                                            / toneAt(without.left, settle, count, 1000.0, 44100.0)));
            EXPECT_NEAR(db, 0.0, 0.1) << "drive " << drive << " speed " << speed;
        }
}
} // namespace
