// libFuzzer target: any bytes handed to setStateInformation, as a host does
// with the state stored in a project file. Besides the sanitizers' own checks
// it traps when a blob leaves the instance in a state no valid blob can
// produce (a parameter outside 0..1 or not finite, an editor scale outside
// its range, a state tree without its version and model) or when the
// instance's own saved state is not taken back.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "OstrelProcessor.h"

namespace
{
// One instance for the whole run, like a host session that keeps loading
// projects. Neither it nor the framework is torn down at exit: the
// framework's own static objects may already be gone by then.
OstrelProcessor& processor()
{
    static auto* runtime = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new OstrelProcessor();
    juce::ignoreUnused(runtime);
    return *instance;
}

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkInstance(OstrelProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        const float value = parameter->getValue();
        require(value >= 0.0f && value <= 1.0f);
    }

    require(p.editorScale >= 0.3375f && p.editorScale <= 0.6f);
    require((int)p.apvts.state.getProperty("stateVersion") == 2);
    const auto model = p.apvts.state.getProperty("model").toString();
    require(model == (p.mixerModel.load() ? "MIXER" : "LEGACY"));
    require(p.mixerModel.load() == p.dsp.mixerModel.load());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& p = processor();
    p.setStateInformation(data, (int)(size < (std::size_t)INT_MAX ? size : (std::size_t)INT_MAX));
    checkInstance(p);

    // Whatever was loaded, the instance's own state must come back unchanged.
    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    p.setStateInformation(saved.getData(), (int)saved.getSize());
    checkInstance(p);

    juce::MemoryBlock savedAgain;
    p.getStateInformation(savedAgain);
    require(saved == savedAgain);
    return 0;
}
