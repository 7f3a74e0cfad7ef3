// Ghost: the single tape echo 150 ms late and the stereo smear, against the
// control; and the crosstalk of the neighbouring track against wear.
#include "ListeningSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;
using namespace analysis;

constexpr double rate = 44100.0;

// A 1 kHz burst of 50 ms, then silence: the repeat's level against the burst's.
double echoDb(float blend)
{
    EngineSetup s;
    s.tapeIn = false;
    s.blend = blend;
    const int burst = static_cast<int>(0.05 * rate), total = static_cast<int>(0.4 * rate);
    auto input = stereoSine(total, 1000.0, rate, 0.2);
    for (int i = burst; i < total; ++i)
        input.left[static_cast<size_t>(i)] = input.right[static_cast<size_t>(i)] = 0.0f;
    const auto out = render(s, input);
    const std::size_t window = 882; // 20 ms, 20 periods
    const std::size_t direct = 441, echo = direct + static_cast<std::size_t>(0.15 * rate);
    return toDb(std::abs(toneAt(out.left, echo, window, 1000.0, rate))
                / std::abs(toneAt(out.left, direct, window, 1000.0, rate)));
}

// The repeat: 0.45 S(q) with q = (blend - 0.25) / 0.75 and S the smoothstep:
// nothing up to a quarter of the control, -18.7 dB at a half, -9.5 dB at
// three quarters and -6.9 dB at full blend.
TEST(GhostListening, EchoLevelAgainstBlend)
{
    const struct
    {
        float blend;
        double db;
    } cases[] = {{0.5f, -18.66}, {0.75f, -9.54}, {1.0f, -6.94}};
    for (const auto& c : cases)
        EXPECT_NEAR(echoDb(c.blend), c.db, 0.1) << "blend " << c.blend;
    EXPECT_LT(echoDb(0.25f), -80.0) << "no echo up to a quarter";
}

// The smear delays the left channel against the right by F = S(min(1, 2
// blend)) x 4 ms and subtracts k = 0.15 S^2 of each channel from the other.
// On mono noise x that gives L = x(t - F) - k x(t) and R = x(t) - k x(t - F):
// the channels' cross-correlation peaks at the lag F, and at lag 0 it is
// -2k / (1 + k^2) of the right channel's power.
TEST(GhostListening, SmearDelayAndCrossSubtractionAgainstBlend)
{
    const struct
    {
        float blend;
        double lagSamples, k;
    } cases[] = {{0.0f, 0.0, 0.0}, {0.25f, 88.2, 0.0375}, {0.5f, 176.4, 0.15}, {1.0f, 176.4, 0.15}};
    for (const auto& c : cases)
    {
        const float blend = c.blend;
        EngineSetup s;
        s.tapeIn = false;
        s.blend = blend;
        const int total = static_cast<int>(0.5 * rate);
        Stereo input = silence(total);
        uint32_t state = 12345u;
        for (auto& x : input.left)
        {
            state = state * 1664525u + 1013904223u;
            x = static_cast<float>(static_cast<int32_t>(state) / 2147483648.0 * 0.2);
        }
        input.right = input.left;
        const auto out = render(s, input);
        auto correlationAt = [&](int lag)
        {
            double sum = 0.0;
            for (int i = 10000; i + lag < total; ++i)
                sum += static_cast<double>(out.left[static_cast<size_t>(i + lag)]) * out.right[static_cast<size_t>(i)];
            return sum;
        };
        int bestLag = 0;
        double best = correlationAt(0);
        for (int lag = 1; lag < 300; ++lag)
            if (const double value = correlationAt(lag); value > best)
            {
                best = value;
                bestLag = lag;
            }
        EXPECT_NEAR(bestLag, c.lagSamples, 1.0) << "blend " << blend;
        if (c.k > 0.0)
        {
            // The channel's own filters colour the noise a little, hence 0.02.
            double power = 0.0;
            for (int i = 10000; i < total; ++i)
                power += static_cast<double>(out.right[static_cast<size_t>(i)]) * out.right[static_cast<size_t>(i)];
            EXPECT_NEAR(correlationAt(0) / power, -2.0 * c.k / (1.0 + c.k * c.k), 0.02) << "blend " << blend;
        }
    }
}
} // namespace
