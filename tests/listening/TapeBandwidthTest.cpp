// What the tape does to the top and the bottom of the spectrum: the playback
// high-frequency limit of each speed and tape type, and the head bump.
#include "ListeningSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;
using namespace analysis;

// Level with the tape in against the tape out, so the channel model drops out.
double tapeGainDb(EngineSetup s, double frequency, double amplitude = 0.05)
{
    s.tapeIn = true;
    const double in = listening::settledLevel(s, frequency, amplitude);
    s.tapeIn = false;
    return toDb(in / listening::settledLevel(s, frequency, amplitude));
}

// The frequency where the tape's response has fallen 3 dB below its 1 kHz level.
double minusThreeDbFrequency(const EngineSetup& s)
{
    const double reference = tapeGainDb(s, 1000.0);
    double low = 4000.0, high = 40000.0;
    for (int i = 0; i < 12; ++i)
    {
        const double mid = std::sqrt(low * high);
        (tapeGainDb(s, mid) > reference - 3.0 ? low : high) = mid;
    }
    return std::sqrt(low * high);
}

// The playback low-pass is second order with a quality factor of about
// 1.414; such a filter is 3 dB down at sqrt(2) times its corner, and the
// bilinear transform maps that to tan(pi f / rate) = sqrt(2) tan(pi corner
// / rate). The corners of the heads and tapes: 13 kHz (Type II) and 11 kHz
// (Type I) at 3.75 ips, 11 kHz and 8 kHz at 1.875 ips.
TEST(TapeBandwidth, HighFrequencyLimitOfEachSpeedAndType)
{
    const struct
    {
        float tapeType, speed;
        double cornerHz;
    } cases[] = {{1.0f, 0.0f, 13000.0}, {0.0f, 0.0f, 11000.0}, {1.0f, 1.0f, 11000.0}, {0.0f, 1.0f, 8000.0}};
    for (const auto& c : cases)
    {
        EngineSetup s;
        s.rate = 96000.0; // no frequency warping near the corners
        s.tapeType = c.tapeType;
        s.speed = c.speed;
        const double expected = s.rate / pi * std::atan(std::sqrt(2.0) * std::tan(pi * c.cornerHz / s.rate));
        // 2 %: the oversampling filters and the record stage add a little droop.
        EXPECT_NEAR(minusThreeDbFrequency(s) / expected, 1.0, 0.02) << "type " << c.tapeType << " speed " << c.speed;
    }
}

// The head bump: a low-frequency peak of 8 dB times the drive (6 % more on
// Type I) at 65 Hz (3.75 ips) or 110 Hz (1.875 ips); without drive there is none.
TEST(TapeBandwidth, HeadBumpOfEachSpeedAndType)
{
    const struct
    {
        float tapeType, speed, drive;
        double bumpHz, db;
    } cases[] = {
        {1.0f, 0.0f, 1.0f, 65.0, 8.0}, {1.0f, 1.0f, 1.0f, 110.0, 8.0}, {0.0f, 0.0f, 1.0f, 65.0, 8.48},
        {1.0f, 0.0f, 0.5f, 65.0, 4.0}, {1.0f, 0.0f, 0.0f, 65.0, 0.0},
    };
    for (const auto& c : cases)
    {
        EngineSetup s;
        s.tapeType = c.tapeType;
        s.speed = c.speed;
        s.tapeDrive = c.drive;
        // Quiet enough that even +12 dB of drive leaves the curve linear.
        const double reference = tapeGainDb(s, 1000.0, 0.005);
        const double atBump = tapeGainDb(s, c.bumpHz, 0.005) - reference;
        const double octaveAbove = tapeGainDb(s, 2.0 * c.bumpHz, 0.005) - reference;
        // The curve's low-frequency feedback and the DC blocker move the peak by hundredths of a dB.
        EXPECT_NEAR(atBump, c.db, 0.3) << "type " << c.tapeType << " speed " << c.speed << " drive " << c.drive;
        if (c.db > 0.0)
        {
            EXPECT_LT(octaveAbove, 0.6 * atBump) << "a peak, not a shelf";
        }
    }
}
} // namespace
