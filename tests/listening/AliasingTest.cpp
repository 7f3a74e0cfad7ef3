// Aliasing: a high sine driven as hard as the controls allow. Its harmonics
// lie above the Nyquist frequency; what folds back below it must stay inaudible.
#include "ListeningSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;
using namespace analysis;

// Strongest component of the output that is neither the tone nor one of its
// harmonics below Nyquist, in dB against the tone, over `size`-sample frames.
double worstAliasDb(const std::vector<float>& out, double toneHz, double rate)
{
    const std::size_t size = 16384;
    const auto p = powerSpectrum(out, out.size() - 4 * size, size);
    const double binHz = rate / static_cast<double>(size);
    double tone = 0.0, worst = 0.0;
    for (std::size_t k = 2; k < p.size(); ++k)
    {
        const double f = k * binHz;
        const double nearestHarmonic = std::round(f / toneHz) * toneHz;
        if (std::abs(f - toneHz) <= 20 * binHz)
            tone = std::max(tone, p[k]);
        else if (std::abs(f - nearestHarmonic) > 20 * binHz && f > 30.0)
            worst = std::max(worst, p[k]);
    }
    return 10.0 * std::log10(worst / tone);
}

// The record stage and the channel models run 8 times oversampled behind
// elliptic filters that take 60 dB off at the host Nyquist frequency and 90 dB
// or more from 1.05 times it up. A tone at 0.3 of the rate driven fully
// into the tape has harmonics within 20 dB of it, all above the Nyquist
// frequency; what folds back must stay 60 dB or more below the tone (the
// worst products are the harmonics just past the Nyquist frequency).
TEST(Aliasing, HighSineAtFullDriveFoldsBackBelowMinusSixtyDecibels)
{
    for (double rate : {44100.0, 48000.0})
        for (bool mixer : {false, true})
        {
            EngineSetup s;
            s.rate = rate;
            s.mixer = mixer;
            s.tapeDrive = 1.0f;
            const double toneHz = 0.3 * rate + 37.0; // its harmonics fold back between the lines
            const auto out = listening::settledTone(s, toneHz, 0.5, 1.6);
            EXPECT_LT(worstAliasDb(out, toneHz, rate), -60.0) << rate << (mixer ? " MIXER" : " LEGACY");
        }
}
} // namespace
