// The MIXER channel stage's two-lane core against the same core run one
// channel at a time: bit for bit, inside the saturators' knees, beyond them on
// one channel or both, and with a non-finite value on one channel.
#include "mixer/CircuitSaturator.h"
#include "mixer/MixerChannelStage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
MixerChannelStage preparedStage(double fader, double gainMode, double low, double high)
{
    MixerChannelStage stage;
    stage.prepare(48000.0, 8);
    stage.seedNoise(1u);
    stage.setTrim(fader);
    stage.setGainMode(gainMode);
    stage.setToneStack(low, high);
    return stage;
}

// Sub-sample n of one channel: a slow sine whose level steps up every 4000
// sub-samples, with a jump to `jump` times the level every 1500 sub-samples.
double testSignal(int n, double level, double rate, double jump)
{
    const double stepped = level * (1 + (n / 4000));
    const double x = stepped * std::sin(rate * n);
    return n % 1500 == 0 ? jump * stepped : x;
}

bool beyondAKnee(const MixerChannelStage& s, int c)
{
    return !mixer_saturators::kPreamp.isLinear(s.preampClipMemory[c])
           || !mixer_saturators::kOpamp.isLinear(s.opampClipMemory[c])
           || !mixer_saturators::kOpamp.isLinear(s.invertingClipMemory[c]);
}

TEST(MixerChannelStage, TwoLanesGiveTheBitsOfOneChannelAtATime)
{
    const struct
    {
        const char* name;
        double fader, gainMode, low, high;
        double leftLevel, rightLevel, jump;
        bool leftSaturates, rightSaturates;
    } cases[] = {
        {"quiet, both linear", 0.3, 0.0, 0.5, 0.5, 0.01, 0.008, 1.0, false, false},
        {"left beyond the knees, right quiet", 1.0, 1.0, 0.5, 0.5, 0.05, 0.00002, 3.0, true, false},
        {"right beyond the knees, left quiet", 1.0, 0.0, 0.2, 0.9, 0.00002, 0.05, 3.0, false, true},
        {"both beyond, tone stack at its ends", 1.0, 1.0, 1.0, 0.0, 0.08, 0.06, -4.0, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MixerChannelStage twoLanes = preparedStage(c.fader, c.gainMode, c.low, c.high);
        MixerChannelStage oneByOne = preparedStage(c.fader, c.gainMode, c.low, c.high);
        bool saturated[2] = {false, false};
        for (int n = 0; n < 20000; ++n)
        {
            double l1 = testSignal(n, c.leftLevel, 0.0021, c.jump), r1 = testSignal(n, c.rightLevel, 0.0013, c.jump);
            double l2 = l1, r2 = r1;
            twoLanes.process(l1, r1);
            oneByOne.processOneChannelAtATime(l2, r2);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(l1), std::bit_cast<std::uint64_t>(l2)) << "left, sub-sample " << n;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(r1), std::bit_cast<std::uint64_t>(r2)) << "right, sub-sample " << n;
            saturated[0] = saturated[0] || beyondAKnee(twoLanes, 0);
            saturated[1] = saturated[1] || beyondAKnee(twoLanes, 1);
        }
        // The fixture reaches the paths it names.
        EXPECT_EQ(saturated[0], c.leftSaturates);
        EXPECT_EQ(saturated[1], c.rightSaturates);
    }
}

TEST(MixerChannelStage, ANonFiniteValueOnOneChannelLeavesTheOtherExact)
{
    MixerChannelStage twoLanes = preparedStage(0.6, 0.0, 0.5, 0.5);
    MixerChannelStage reference = preparedStage(0.6, 0.0, 0.5, 0.5);
    for (int n = 0; n < 2000; ++n)
    {
        double l = n == 100 ? std::numeric_limits<double>::quiet_NaN() : 0.01 * std::sin(0.002 * n);
        double r = 0.01 * std::sin(0.003 * n);
        double unused = 0.0, rightAlone = r;
        twoLanes.process(l, r);
        reference.processOneChannelAtATime(unused, rightAlone);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(r), std::bit_cast<std::uint64_t>(rightAlone)) << n;
        if (n >= 100)
        {
            ASSERT_TRUE(std::isnan(l)) << n;
        }
    }
}
} // namespace
