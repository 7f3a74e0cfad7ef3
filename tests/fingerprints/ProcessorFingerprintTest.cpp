// The processor's audio callback gives the engine's fingerprints: the
// parameters, the channel model and the block handling add nothing of their own.
#include "ControlsState.h"
#include "OstrelProcessor.h"
#include "ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
// Drives an OstrelProcessor directly. The whole control set comes in as a state blob at start, and
// later changes go through the parameter tree as a host's would.
class ProcessorLayer : public fingerprint::Layer
{
public:
    void start(const fingerprint::Controls& controls, double sampleRate) override
    {
        processor = std::make_unique<OstrelProcessor>();
        const auto blob = fingerprint::stateBlobFor(controls);
        // Loading the blob before prepareToPlay is the only way the channel model is set, since
        // set writes parameters only.
        processor->setStateInformation(blob.getData(), (int)blob.getSize());
        expectParametersHold(controls);
        processor->prepareToPlay(sampleRate, fingerprint::maxBlockSize);
    }

    void set(const fingerprint::Controls& controls) override
    {
        const auto values = fingerprint::parameterValues(controls);
        for (int i = 0; i < param_id::count; ++i)
        {
            auto* parameter = processor->apvts.getParameter(param_id::all[i]);
            // Table values are in the processor's units, so each is converted to 0..1 before
            // setValueNotifyingHost.
            parameter->setValueNotifyingHost(parameter->convertTo0to1(values[(size_t)i]));
        }
        // Checked after every write as well as at start, so the values of each Change are covered
        // too.
        expectParametersHold(controls);
    }

    void process(float* left, float* right, int numSamples) override
    {
        float* channels[] = {left, right};
        // The buffer refers to the caller's two arrays without copying, so the output replaces the
        // input in place for the hash.
        juce::AudioBuffer<float> buffer(channels, 2, numSamples);
        processor->processBlock(buffer, midi);
    }

private:
    // A table value off the parameters' grid would be moved by the snapping,
    // and the engine layer would then run another setting.
    void expectParametersHold(const fingerprint::Controls& controls)
    {
        const auto values = fingerprint::parameterValues(controls);
        for (int i = 0; i < param_id::count; ++i)
            EXPECT_EQ(processor->apvts.getRawParameterValue(param_id::all[i])->load(), values[(size_t)i])
                << param_id::all[i] << " does not hold its table value exactly";
        // The model can only come from the blob's "MIXER" or "LEGACY" attribute, so this confirms
        // the load took it.
        EXPECT_EQ(processor->mixerModel.load(), controls.mixer);
    }

    std::unique_ptr<OstrelProcessor> processor;
    juce::MidiBuffer midi;
};

class ProcessorFingerprint : public testing::TestWithParam<double>
{
    // Holds the framework runtime for the life of each test, around every processor created in it.
    juce::ScopedJuceInitialiser_GUI runtime;
};

TEST_P(ProcessorFingerprint, MatchesTheEngine)
{
    ProcessorLayer processor;
    const auto changed =
        fingerprint::differences(fingerprint::layerCases(), GetParam(), LUMADRIFT_FINGERPRINT_FILE, processor);
    EXPECT_TRUE(changed.empty()) << "The processor's output differs from the engine's fingerprints in:\n" << changed;
}

INSTANTIATE_TEST_SUITE_P(Rates, ProcessorFingerprint, testing::ValuesIn(fingerprint::sampleRates()),
                         [](const auto& info) { return std::to_string((int)info.param); });
} // namespace
