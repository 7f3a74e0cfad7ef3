#pragma once

#include <algorithm>

// Targets that several places derive from the input-gain control.
namespace ostrel_laws
{
// Input level law of both channel models: 8 * inputGain^3 (0 dB at 0.5).
inline double inputCube(float inputGain)
{
    const double g = inputGain;
    return 8.0 * g * g * g;
}

// MIXER input fader: the upper half of the input-gain control, 0..1.
inline double mixerFaderTarget(float inputGain)
{
    return std::min(1.0, std::max(0.0, 2.0 * (static_cast<double>(inputGain) - 0.5)));
}
} // namespace ostrel_laws
