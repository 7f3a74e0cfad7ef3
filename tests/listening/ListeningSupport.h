#pragma once

#include "EngineFixture.h"

#include <cstddef>
#include <vector>

// Shared set-ups of the listening tests: a settled tone through the engine
// and the part of the output to analyse.
namespace listening
{
// A sine of `seconds` through a freshly prepared engine; the first
// `settleSeconds` are left out of the returned left channel.
inline std::vector<float> settledTone(const engine_fixture::EngineSetup& s, double frequency, double amplitude,
                                      double seconds, double settleSeconds = 0.3)
{
    const int settle = static_cast<int>(settleSeconds * s.rate);
    const int total = settle + static_cast<int>(seconds * s.rate);
    const auto out = engine_fixture::render(s, engine_fixture::stereoSine(total, frequency, s.rate, amplitude));
    return {out.left.begin() + settle, out.left.end()};
}

// Peak amplitude of `frequency` in a settled tone's output.
inline double settledLevel(const engine_fixture::EngineSetup& s, double frequency, double amplitude,
                           double seconds = 0.2)
{
    const auto out = settledTone(s, frequency, amplitude, seconds);
    return std::abs(analysis::windowedToneAt(out, 0, out.size(), frequency, s.rate));
}
} // namespace listening
