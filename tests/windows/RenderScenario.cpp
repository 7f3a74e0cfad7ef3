#include "RenderScenario.h"

#include <algorithm>
#include <cmath>

namespace bare_host
{
const std::vector<RenderScenario>& comparisonScenarios()
{
    // The defaults, and a driven, worn tape with every stage that keeps state
    // (flutter, dropouts and hiss from the seeded noise, dbx, Ghost) in use.
    static const std::vector<RenderScenario> scenarios{
        {48000.0, 512, 48000, {}},
        {44100.0,
         441,
         44100,
         {{"Input Gain", 0.7},
          {"Drive", 0.8},
          {"Flutter", 0.6},
          {"Age", 0.5},
          {"Bias", 0.3},
          {"DBX", 1.0},
          {"Ghost", 0.4},
          {"EQ Low", 0.65},
          {"EQ High", 0.35},
          {"Auto Gain", 1.0}}},
    };
    return scenarios;
}

namespace
{
// sin(2 pi cycles) from +, * and floor only, so that both builds compute
// bit-identical input whatever their maths libraries do in the last bit.
double sineOfCycles(double cycles)
{
    const double x = 6.283185307179586 * (cycles - std::floor(cycles + 0.5)); // -pi..pi
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 10; ++n)
    {
        term *= -x2 / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
} // namespace

void makeTestInput(double sampleRate, int numSamples, std::vector<float>& left, std::vector<float>& right)
{
    left.assign((size_t)numSamples, 0.0f);
    right.assign((size_t)numSamples, 0.0f);
    const double seconds = numSamples / sampleRate;
    constexpr double sweepFrom = 40.0, sweepTo = 12000.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const bool burst = t > 0.4 * seconds && t < 0.6 * seconds;
        const double level = burst ? 0.9 : 0.25;
        // A linear sweep: its phase in cycles is the integral of the frequency.
        const double sweepCycles = sweepFrom * t + (sweepTo - sweepFrom) * t * t / (2.0 * seconds);
        left[(size_t)i] = (float)(level * (0.6 * sineOfCycles(110.0 * t) + 0.4 * sineOfCycles(3150.0 * t)));
        right[(size_t)i] = (float)(level * sineOfCycles(sweepCycles));
    }
}

std::vector<float> render(Vst3Plugin& plugin, const RenderScenario& scenario, std::string& error)
{
    for (const auto& [title, value] : scenario.settings)
    {
        const auto number = plugin.parameterNumber(title);
        if (number < 0)
        {
            error = "no parameter titled " + title;
            return {};
        }
        plugin.setParameter((Steinberg::Vst::ParamID)number, value);
    }
    if (!plugin.startProcessing(scenario.sampleRate, scenario.blockSize))
    {
        error = "processing could not be started";
        return {};
    }

    std::vector<float> left, right;
    makeTestInput(scenario.sampleRate, scenario.numSamples, left, right);
    for (int start = 0; start < scenario.numSamples; start += scenario.blockSize)
    {
        const int length = std::min(scenario.blockSize, scenario.numSamples - start);
        if (!plugin.process(left.data() + start, right.data() + start, length))
        {
            error = "process() failed at sample " + std::to_string(start);
            return {};
        }
    }
    plugin.stopProcessing();

    std::vector<float> interleaved;
    interleaved.reserve(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i)
    {
        interleaved.push_back(left[i]);
        interleaved.push_back(right[i]);
    }
    return interleaved;
}
} // namespace bare_host
