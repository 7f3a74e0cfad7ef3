// The tone of a mis-set bias: under-bias brightens the treble, over-bias
// dulls it, both against the centred bias, measured through the tape.
#include "ListeningSupport.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
using namespace engine_fixture;
using namespace analysis;

constexpr double rate = 96000.0;

// Level of a quiet tone (the curve stays linear) in dB against the centred bias.
double levelAgainstCentreDb(float bias, double frequency)
{
    EngineSetup s;
    s.rate = rate;
    const double centre = listening::settledLevel(s, frequency, 0.05);
    s.bias = bias;
    return toDb(listening::settledLevel(s, frequency, 0.05) / centre);
}

// The bias tone stage against its 3 kHz one-pole low-pass L (the
// step-invariant one-pole, y += (x - y)(1 - exp(-2 pi 3000 / rate))):
// under-bias adds up to half the content above it, m + 0.5 (m - L m), and
// full over-bias leaves only L m, a crossfade toward it in between.
double expectedShapeDb(float bias, double frequency)
{
    const double a = 1.0 - std::exp(-2.0 * pi * 3000.0 / rate);
    const auto z = std::polar(1.0, -2.0 * pi * frequency / rate);
    const std::complex<double> lowPass = a / (1.0 - (1.0 - a) * z);
    const double k = 2.0 * std::abs(bias - 0.5);
    if (bias < 0.5)
        return toDb(std::abs(1.0 + 0.5 * k * (2.0 - k) * (1.0 - lowPass)));
    return toDb(std::abs((1.0 - k) + k * lowPass));
}

TEST(BiasTone, TrebleOfUnderAndOverBiasAgainstCentre)
{
    const double probes[] = {1000.0, 3000.0, 6000.0, 10000.0};
    for (float bias : {0.0f, 0.25f, 0.75f, 1.0f})
    {
        // The playback level: -0.7 dB at full under-bias, -1.5 dB at full
        // over-bias (times the mis-bias to the power 1.5); the curve's own
        // slope at the moved working point adds up to 0.35 dB.
        const double k = 2.0 * std::abs(bias - 0.5);
        const double low = levelAgainstCentreDb(bias, 200.0);
        EXPECT_NEAR(low - expectedShapeDb(bias, 200.0), -(bias < 0.5f ? 0.7 : 1.5) * std::pow(k, 1.5), 0.35)
            << "level at bias " << bias;
        // The treble against 200 Hz, where the stage's low-pass is flat.
        for (double frequency : probes)
        {
            const double shape = levelAgainstCentreDb(bias, frequency) - low;
            EXPECT_NEAR(shape, expectedShapeDb(bias, frequency) - expectedShapeDb(bias, 200.0), 0.3)
                << "bias " << bias << " at " << frequency << " Hz";
        }
    }
}
} // namespace
