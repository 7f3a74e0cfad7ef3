// The built plug-in, loaded through the framework's VST3 host, gives the
// engine's fingerprints.
#include "ControlsState.h"
#include "LoadedPlugin.h"

#include <gtest/gtest.h>

namespace
{
// Runs the built plug-in through the framework's host. The controls arrive as a restored state at
// start, and afterwards as normalised parameter writes.
class PluginLayer : public fingerprint::Layer
{
public:
    void start(const fingerprint::Controls& controls, double sampleRate) override
    {
        plugin = host::createInstance(sampleRate, fingerprint::maxBlockSize);
        // ASSERT_* here returns only from start, which is why process checks for a null plugin.
        ASSERT_NE(plugin, nullptr);
        const auto hostState = host::hostStateCarrying(fingerprint::stateBlobFor(controls));
        // State is restored before prepareToPlay, so the channel model and the parameters are in
        // place when the instance prepares.
        plugin->setStateInformation(hostState.getData(), (int)hostState.getSize());
        plugin->prepareToPlay(sampleRate, fingerprint::maxBlockSize);
        // At least sixteen parameters are needed, because set writes the first sixteen by index.
        ASSERT_GE(plugin->getParameters().size(), 16);
    }

    void set(const fingerprint::Controls& controls) override
    {
        // The module's first sixteen parameters are ours, in host order.
        const auto values = fingerprint::parameterValues(controls);
        for (int i = 0; i < 16; ++i)
            plugin->getParameters()[i]->setValue(values[(size_t)i]); // every range is 0..1
    }

    void process(float* left, float* right, int numSamples) override
    {
        if (plugin == nullptr)
            return;
        float* channels[] = {left, right};
        // The buffer refers to the caller's arrays without copying, so processBlock writes its
        // output straight into the samples that fingerprintOf hashes.
        juce::AudioBuffer<float> buffer(channels, 2, numSamples);
        plugin->processBlock(buffer, midi);
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MidiBuffer midi;
};

class PluginFingerprint : public testing::TestWithParam<double>
{
};

// Uses layerCases only; the model is carried in the state loaded at start, and these cases never
// switch it mid-run.
TEST_P(PluginFingerprint, MatchesTheEngine)
{
    PluginLayer plugin;
    const auto changed =
        fingerprint::differences(fingerprint::layerCases(), GetParam(), LUMADRIFT_FINGERPRINT_FILE, plugin);
    EXPECT_TRUE(changed.empty()) << "The built plug-in's output differs from the engine's fingerprints in:\n"
                                 << changed;
}

INSTANTIATE_TEST_SUITE_P(Rates, PluginFingerprint, testing::ValuesIn(fingerprint::sampleRates()),
                         [](const auto& info) { return std::to_string((int)info.param); });
} // namespace
