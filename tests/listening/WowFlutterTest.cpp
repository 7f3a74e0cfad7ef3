// Wow and flutter as a listener hears them: the pitch of a steady tone
// wobbles at the rates of the transport, by a depth in cents that follows
// the "Flutter" control, and drifts apart between the two channels.
#include "ListeningSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;
using namespace analysis;

constexpr double rate = 44100.0;
constexpr double toneHz = 1000.0;
constexpr std::size_t hop = 441;    // one pitch value every 10 ms
constexpr double trackRate = 100.0; // pitch values per second

struct PitchTracks
{
    std::vector<double> left, right;
};

PitchTracks pitchOf(float flutter, double seconds)
{
    EngineSetup s;
    s.wowFlutter = flutter;
    const int settle = static_cast<int>(0.5 * rate);
    const int total = settle + static_cast<int>(seconds * rate);
    const auto out = render(s, stereoSine(total, toneHz, rate, 0.1));
    return {pitchCents(out.left, settle, toneHz, rate, hop, 2 * hop),
            pitchCents(out.right, settle, toneHz, rate, hop, 2 * hop)};
}

// Peak depth in cents of the pitch modulation at one rate, from the mean of
// both channels: the oscillators are common to them, the random drift is
// not, so the mean halves the drift's power around the line.
double depthAt(const PitchTracks& tracks, double modulationHz)
{
    std::vector<double> mean(tracks.left.size());
    for (std::size_t i = 0; i < mean.size(); ++i)
        mean[i] = 0.5 * (tracks.left[i] + tracks.right[i]);
    return std::abs(windowedToneAt(mean, 0, mean.size(), modulationHz, trackRate));
}

// The delay line's modulation at depth h: the 0.85 Hz wow oscillator swings
// the delay by 0.65 x 0.66 x 3 ms x h and the 4.8 Hz flutter oscillator by
// 0.55 x 0.66 x 0.3 ms x h. A delay swinging by A seconds at f Hz shifts the
// pitch by 2 pi f A, i.e. 1731 x 2 pi f A cents: 11.9 h cents of wow and
// 5.7 h cents of flutter. h = 0.15 g + 0.35 g^2 + 0.5 g^3 for the control g.
// A slow random depth (0.5 to 1.5 times, mean 1) scales both lines and the
// random drift lies under them, so over 16 s the measured depth lands within
// a quarter of the figure. Between the lines (3 Hz) there is only the drift.
TEST(WowFlutter, DepthInCentsAtTheWowAndFlutterRatesFollowsTheControl)
{
    for (float g : {0.5f, 1.0f})
    {
        const double h = 0.15 * g + 0.35 * g * g + 0.5 * g * g * g;
        const auto tracks = pitchOf(g, 16.0);
        EXPECT_NEAR(depthAt(tracks, 0.85) / (11.9 * h), 1.0, 0.25) << "wow at flutter control " << g;
        EXPECT_NEAR(depthAt(tracks, 4.8) / (5.7 * h), 1.0, 0.25) << "flutter at flutter control " << g;
        EXPECT_LT(depthAt(tracks, 3.0), 0.15 * 5.7 * h) << "no line between the rates, control " << g;
    }
    const auto still = pitchOf(0.0f, 2.0);
    EXPECT_LT(std::max(peakOf(still.left), peakOf(still.right)), 0.01) << "no flutter: a steady pitch";
}

// The oscillators are the same on both channels; what differs is the drift,
// random noise of each channel's own through two one-poles: flutter drift of
// unit deviation times 0.6 x 0.66 x 0.3 ms below 10 Hz, wow drift times
// 0.35 x 0.66 x 3 ms below 0.6 Hz. A delay noise of deviation A through two
// one-poles at f shifts the pitch with a deviation of 2 pi f A: 12.9 and 4.5
// cents, 13.7 together, and the difference of two channels sqrt(2) times
// that, 19.4 cents. The pitch tracker's 20 ms windows take off the fastest
// part of the flutter drift, up to a third.
TEST(WowFlutter, DriftTakesTheChannelsApart)
{
    const auto tracks = pitchOf(1.0f, 8.0);
    std::vector<double> apart(tracks.left.size());
    for (std::size_t i = 0; i < apart.size(); ++i)
        apart[i] = tracks.left[i] - tracks.right[i];
    EXPECT_GT(rms(apart), 0.6 * 19.4);
    EXPECT_LT(rms(apart), 1.1 * 19.4);
    // At half the control the depth h is 0.225: the drift shrinks with it.
    const auto half = pitchOf(0.5f, 8.0);
    for (std::size_t i = 0; i < apart.size(); ++i)
        apart[i] = half.left[i] - half.right[i];
    EXPECT_GT(rms(apart), 0.6 * 0.225 * 19.4);
    EXPECT_LT(rms(apart), 1.1 * 0.225 * 19.4);
}
} // namespace
