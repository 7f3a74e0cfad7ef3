#pragma once

#include "EngineTestSupport.h"

#include <cmath>
#include <cstddef>
#include <vector>

// Level measurements for the engine tests: a sine is run through the whole
// engine or through one stage, and the settled output level is compared with
// the input level over a window of whole periods.
namespace sine_measurement
{
inline double rms(const std::vector<double>& v, std::size_t start)
{
    double sum = 0.0;
    for (std::size_t i = start; i < v.size(); ++i)
        sum += v[i] * v[i];
    return std::sqrt(sum / static_cast<double>(v.size() - start));
}

inline double rms(const std::vector<float>& v, std::size_t start)
{
    return rms(std::vector<double>(v.begin(), v.end()), start);
}

inline double toDb(double ratio)
{
    return 20.0 * std::log10(ratio);
}

struct Window
{
    double settleSeconds = 1.0;
    double measureSeconds = 0.5; // a whole number of periods for the frequencies used
};

// Left-channel gain in dB of the whole engine (both inputs fed the sine).
inline double engineGainDb(OstrelDSP& engine, double frequency, double amplitude, Window w = {})
{
    const double rate = engine.sampleRate;
    const int settle = static_cast<int>(w.settleSeconds * rate);
    const int total = settle + static_cast<int>(w.measureSeconds * rate);
    const auto input = engine_test::sine(total, frequency, rate, amplitude);
    const auto output = engine_test::process(engine, {input, input}, 256);
    return toDb(rms(output.left, static_cast<std::size_t>(settle)) / rms(input, static_cast<std::size_t>(settle)));
}

// Left-channel gain in dB of one stage, called per sample as stage(left, right).
template <typename Stage>
double stageGainDb(double rate, double frequency, double amplitude, Stage&& stage, Window w = {})
{
    const int settle = static_cast<int>(w.settleSeconds * rate);
    const int total = settle + static_cast<int>(w.measureSeconds * rate);
    std::vector<double> in(static_cast<std::size_t>(total)), out(in.size());
    for (int i = 0; i < total; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        in[k] = amplitude * std::sin(2.0 * 3.141592653589793 * frequency * i / rate);
        double l = in[k], r = in[k];
        stage(l, r);
        out[k] = l;
    }
    return toDb(rms(out, static_cast<std::size_t>(settle)) / rms(in, static_cast<std::size_t>(settle)));
}
} // namespace sine_measurement
