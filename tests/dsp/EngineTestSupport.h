#pragma once

#include "OstrelDSP.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Helpers shared by the engine tests. The engine is large (its delay lines
// are inside the object), so tests always hold it on the heap.
namespace engine_test
{
inline std::unique_ptr<OstrelDSP> makeEngine(double sampleRate, bool mixer = true)
{
    auto engine = std::make_unique<OstrelDSP>();
    engine->mixerModel = mixer;
    engine->prepare(sampleRate);
    return engine;
}

// Every control of the tape and Ghost stages turned up.
inline void turnEverythingOn(OstrelDSP& engine)
{
    engine.tapeDrive = 0.8f;
    engine.wowFlutter = 0.7f;
    engine.wear = 0.9f;
    engine.bias = 0.3f;
    engine.speed = 1.0f;
    engine.blend = 0.8f;
    engine.gainMode = true;
    engine.inputGain = 0.7f;
    engine.setDbx(true);
}

inline std::vector<float> sine(int numSamples, double frequency, double sampleRate, double amplitude)
{
    std::vector<float> out(static_cast<size_t>(numSamples));
    for (int i = 0; i < numSamples; ++i)
        out[static_cast<size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * 3.141592653589793 * frequency * i / sampleRate));
    return out;
}

struct Stereo
{
    std::vector<float> left, right;
};

// Runs a stereo signal through the engine in blocks of `blockSize`.
inline Stereo process(OstrelDSP& engine, Stereo signal, int blockSize)
{
    const int total = static_cast<int>(signal.left.size());
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min(blockSize, total - start);
        engine.processBlock(signal.left.data() + start, signal.right.data() + start, n);
    }
    return signal;
}

inline bool allFinite(const std::vector<float>& v)
{
    for (float x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}
} // namespace engine_test
