#pragma once

#include <cmath>

// The reference signal the compensation tables are measured with, and the
// level measure that goes with it.
//
// Seven steady sine tones of equal amplitude at 100, 250, 500, 1000, 2000,
// 4000 and 8000 Hz, the same on both channels, with phases k^2 pi / 7 for
// tone k (k = 0..6) to keep the crest factor low, and a total RMS level of
// -18 dBFS. Of the simple signals tried (single tones, pink-weighted tones,
// white and pink noise, at several levels) it gives the measurements closest
// to the fixed table rows and the bias offsets the lookups use, so the
// measured entries and the fixed ones agree on one reference.
// At 44100 Hz it runs 0.3 s to settle and is measured over the next 0.3 s, in
// which every tone completes a whole number of cycles, so the measured level
// has no window error. The level is the mean power of both channels in dB.
namespace Lumadrift::AutoGainLUT::Reference
{
inline constexpr double kSampleRate = 44100.0;
inline constexpr int kSettleSamples = 13230;
inline constexpr int kMeasureSamples = 13230;
inline constexpr double kLevelDbfs = -18.0;

inline constexpr int kToneCount = 7;
inline constexpr double kToneHz[kToneCount] = {100.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0};

// Sample n (from 0) of one channel of the reference signal.
inline double sample(long n)
{
    constexpr double pi = 3.14159265358979323846;
    // Each tone's power a^2 / 2, times the tone count, is the target power.
    const double amplitude = std::pow(10.0, kLevelDbfs / 20.0) * std::sqrt(2.0 / kToneCount);

    double value = 0.0;
    for (int k = 0; k < kToneCount; ++k)
    {
        const double phase = pi * k * k / kToneCount;
        const double cycles = std::fmod(kToneHz[k] * (double)n / kSampleRate, 1.0);
        value += amplitude * std::sin(2.0 * pi * cycles + phase);
    }
    return value;
}

// Level in dB (relative to full scale) of a stereo stretch: 10 log10 of the
// mean of the squared samples of both channels; -300 for silence.
inline double levelDb(const float* left, const float* right, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double)left[i] * left[i] + (double)right[i] * right[i];
    const double meanPower = sum / (2.0 * numSamples);
    return meanPower > 0.0 ? 10.0 * std::log10(meanPower) : -300.0;
}
} // namespace Lumadrift::AutoGainLUT::Reference
