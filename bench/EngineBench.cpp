// Real-time factor of the engine: seconds of stereo audio processed per CPU
// second (the "realtime_factor" counter), per sample rate and setting.
#include "engine/OstrelDSP.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Three engine configurations: MixerDefaults and EverythingOn run the mixer model, while
// LegacyDefaults runs the legacy model.
enum class Setting
{
    MixerDefaults,
    LegacyDefaults,
    EverythingOn,
};

// The settings are applied before prepare() runs for the sample rate under test.
std::unique_ptr<OstrelDSP> makeEngine(Setting setting, double sampleRate)
{
    auto engine = std::make_unique<OstrelDSP>();
    engine->mixerModel = setting != Setting::LegacyDefaults;
    if (setting == Setting::EverythingOn)
    {
        engine->tapeDrive = 0.8f;
        engine->wowFlutter = 0.7f;
        engine->wear = 0.9f;
        engine->blend = 0.8f;
        engine->setDbx(true);
    }
    engine->prepare(sampleRate);
    return engine;
}

void engineRealTimeFactor(benchmark::State& state, Setting setting)
{
    // The sample rate comes from the Arg() values registered below.
    const double sampleRate = static_cast<double>(state.range(0));
    const int blockSize = 512;
    auto engine = makeEngine(setting, sampleRate);

    std::vector<float> sourceL(blockSize), sourceR(blockSize), left(blockSize), right(blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        sourceL[i] = static_cast<float>(0.3 * std::sin(0.05 * i));
        sourceR[i] = static_cast<float>(0.3 * std::sin(0.031 * i));
    }

    for (auto _ : state)
    {
        // processBlock works in place, so both channels are re-copied from the fixed sine sources
        // each iteration; every pass then processes the same input rather than the previous
        // output.
        left = sourceL;
        right = sourceR;
        engine->processBlock(left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }

    // For example, 1000 iterations of 512 samples at 48000 Hz is about 10.67 s of audio; kIsRate
    // divides this by the measured time.
    const double audioSeconds = static_cast<double>(state.iterations()) * blockSize / sampleRate;
    state.counters["realtime_factor"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}
} // namespace

// Each configuration runs at 44.1, 48 and 96 kHz.
BENCHMARK_CAPTURE(engineRealTimeFactor, mixer_defaults, Setting::MixerDefaults)->Arg(44100)->Arg(48000)->Arg(96000);
BENCHMARK_CAPTURE(engineRealTimeFactor, legacy_defaults, Setting::LegacyDefaults)->Arg(44100)->Arg(48000)->Arg(96000);
BENCHMARK_CAPTURE(engineRealTimeFactor, everything_on, Setting::EverythingOn)->Arg(44100)->Arg(48000)->Arg(96000);

BENCHMARK_MAIN();
