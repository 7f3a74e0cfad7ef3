#pragma once

#include "EngineTestSupport.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Setting up the engine for the tape, transport, hiss, dbx, Ghost and LEGACY
// tests, and measuring a single frequency in what comes out.
namespace tape_test
{
// Controls as the processor mirrors them, set before prepare so every
// smoother and fade starts settled. The defaults pass a small signal at unity
// gain: LEGACY model, EQ flat, input gain at 0 dB, tape on with no drive,
// wear or flutter, bias centred, Ghost off, output fader at 0 dB.
struct EngineSetup
{
    double rate = 44100.0;
    bool mixer = false;
    float inputGain = 0.5f, lowGain = 0.5f, highGain = 0.5f;
    bool gainMode = false;
    float tapeDrive = 0.0f, wowFlutter = 0.0f, wear = 0.0f, bias = 0.5f, speed = 0.0f;
    bool tapeIn = true;
    float tapeType = 1.0f;
    bool dbx = false;
    float outputLevel = 0.715f;
    float blend = 0.0f;
    uint32_t seed = 0x9e3779b1u;
};

inline std::unique_ptr<OstrelDSP> preparedEngine(const EngineSetup& s)
{
    auto e = std::make_unique<OstrelDSP>();
    e->mixerModel = s.mixer;
    e->noiseSeed = s.seed;
    e->inputGain = s.inputGain;
    e->lowGain = s.lowGain;
    e->highGain = s.highGain;
    e->gainMode = s.gainMode;
    e->tapeDrive = s.tapeDrive;
    e->wowFlutter = s.wowFlutter;
    e->wear = s.wear;
    e->bias = s.bias;
    e->speed = s.speed;
    e->tapeIn = s.tapeIn;
    e->tapeType = s.tapeType;
    e->setDbx(s.dbx);
    e->outputLevel = s.outputLevel;
    e->blend = s.blend;
    e->prepare(s.rate);
    return e;
}

inline engine_test::Stereo silence(int numSamples)
{
    return {std::vector<float>(static_cast<size_t>(numSamples), 0.0f),
            std::vector<float>(static_cast<size_t>(numSamples), 0.0f)};
}

// Runs `input` through a freshly prepared engine.
inline engine_test::Stereo render(const EngineSetup& s, engine_test::Stereo input, int blockSize = 256)
{
    auto engine = preparedEngine(s);
    return engine_test::process(*engine, std::move(input), blockSize);
}

// The complex amplitude of `frequency` in x[start .. start + count).
inline std::complex<double> toneAt(const std::vector<float>& x, std::size_t start, std::size_t count,
                                   double frequency, double rate)
{
    const double w = 2.0 * 3.141592653589793 * frequency / rate;
    std::complex<double> sum = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<double>(x[start + i]) * std::polar(1.0, -w * static_cast<double>(i));
    return sum * (2.0 / static_cast<double>(count));
}

inline double peakOf(const std::vector<float>& x, std::size_t start = 0, std::size_t end = SIZE_MAX)
{
    double peak = 0.0;
    for (std::size_t i = start; i < x.size() && i < end; ++i)
        peak = std::max(peak, std::abs(static_cast<double>(x[i])));
    return peak;
}

inline double toDb(double ratio)
{
    return 20.0 * std::log10(ratio);
}
} // namespace tape_test
