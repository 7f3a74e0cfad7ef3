#pragma once
// A fixed piece of audio played through the plug-in with fixed settings, so
// that two builds of the module (Linux and Windows) can be compared sample
// by sample: the same input, the same parameter values, the same blocks.
#include "Vst3Plugin.h"

#include <string>
#include <utility>
#include <vector>

namespace bare_host
{
struct RenderScenario
{
    double sampleRate;
    int blockSize;
    int numSamples;
    // (parameter title, normalised value), applied before the first block.
    std::vector<std::pair<std::string, double>> settings;
};

// The scenarios both builds render, in this order.
const std::vector<RenderScenario>& comparisonScenarios();

// Stereo test input: a low and a high sine on the left, a rising sweep on
// the right, with a loud burst in the middle to drive the saturation.
void makeTestInput(double sampleRate, int numSamples, std::vector<float>& left, std::vector<float>& right);

// Renders the scenario on a fresh instance; returns the output interleaved
// (left, right, left, ...), or an empty vector with the reason in error.
std::vector<float> render(Vst3Plugin& plugin, const RenderScenario& scenario, std::string& error);
} // namespace bare_host
