#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/OstrelDSP.h"

// The object a host creates for each instance: buses, parameter tree, the
// tape-machine engine and the per-instance values that are not parameters.
class OstrelProcessor : public juce::AudioProcessor
{
public:
    OstrelProcessor();
    ~OstrelProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int) override;
    const juce::String getProgramName(int) override;
    void changeProgramName(int, const juce::String&) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    // setStateInformation with its verdict, for wrappers that must report it:
    // false when the blob is refused, and then nothing has changed.
    bool restoreState(const void* data, int sizeInBytes);
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // The processor library knows no window class: the module that ships the
    // plug-in window installs its maker once, before the host opens a window.
    // Without one (processor-only builds) the framework's generic editor is shown.
    using EditorMaker = juce::AudioProcessorEditor* (*)(OstrelProcessor&);
    static void setEditorMaker(EditorMaker maker) noexcept;

    juce::AudioProcessorValueTreeState::ParameterLayout createParams();
    void applyModelFromState();

    // Restored by the state calls (any thread), read by the editor.
    std::atomic<float> editorScale;
    // Read by the text laws on whatever thread the host asks for a text.
    std::atomic<bool> mixerModel;
    juce::AudioProcessorValueTreeState apvts;
    OstrelDSP dsp;
    std::atomic<bool> resetRequested{false};

    std::atomic<float>* inputGainRaw = nullptr;
    std::atomic<float>* lowGainRaw = nullptr;
    std::atomic<float>* highGainRaw = nullptr;
    std::atomic<float>* gainModeRaw = nullptr;
    std::atomic<float>* tapeDriveRaw = nullptr;
    std::atomic<float>* wowFlutterRaw = nullptr;
    std::atomic<float>* wearRaw = nullptr;
    std::atomic<float>* biasRaw = nullptr;
    std::atomic<float>* speedRaw = nullptr;
    std::atomic<float>* tapeInRaw = nullptr;
    std::atomic<float>* tapeTypeRaw = nullptr;
    std::atomic<float>* dbxOnRaw = nullptr;
    std::atomic<float>* outputLevelRaw = nullptr;
    std::atomic<float>* blendRaw = nullptr;
    std::atomic<float>* bypassRaw = nullptr;
    std::atomic<float>* autoGainRaw = nullptr;

    // Serialises the state calls, the model hand-over and the preset manager's
    // state access against each other, whichever threads they come from. Never
    // taken on the audio thread.
    const juce::CriticalSection& getStateLock() const { return stateLock; }

private:
    juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OstrelProcessor)
};

// Snaps the switches and two-position parameters to exact positions and
// re-applies the channel model; run after every wholesale state replacement.
void realignAfterReplaceState(juce::AudioProcessorValueTreeState& apvts);

// The parameter state as the host would save it, copied under the processor's
// state lock, so it never sees a restore from another thread half done.
juce::ValueTree copyParameterState(juce::AudioProcessorValueTreeState& apvts);

// Replaces the parameter state and realigns it, under the processor's state lock.
void replaceParameterState(juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& newState);
