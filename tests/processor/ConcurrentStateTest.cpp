// A host runs the audio callback on its own thread while the message thread
// saves and restores the state and the preset menu loads presets. Under the
// thread sanitizer (tools/run-sanitizer-tests.sh) this reports any data race
// between the two; in every build it checks that the audio stays finite and
// that the last state restored is the one kept.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "PresetTestSupport.h"
#include "RoundsThread.h"

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// The audio thread: processes blocks of a sine, one a round, until told to
// stop, and notes whether a sample ever came out that is not finite.
class AudioThread
{
public:
    explicit AudioThread(OstrelProcessor& processorToRun)
        : processor(processorToRun)
    {
    }

    void stop() { rounds.stop(); }

    // Returns once at least one more block has been processed.
    void waitForNextBlock() const { rounds.waitForNextRound(); }

    std::atomic<bool> sawNonFinite{false};

private:
    void processBlock()
    {
        for (int i = 0; i < blockSize; ++i, phase += 440.0 / rate)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample(ch, i, 0.5f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * phase));
        processor.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (!std::isfinite(buffer.getSample(ch, i)))
                    sawNonFinite.store(true);
    }

    OstrelProcessor& processor;
    juce::AudioBuffer<float> buffer{2, blockSize};
    juce::MidiBuffer midi;
    double phase = 0.0;
    RoundsThread rounds{[this] { processBlock(); }};
};
} // namespace

using ConcurrentState = preset_test::PresetTest;

TEST_F(ConcurrentState, StateCallsAndPresetLoadsWhileAudioRuns)
{
    processor.prepareToPlay(rate, blockSize);
    auto manager = openManager();
    ASSERT_GT(manager->numFactoryPresets, 1);

    // Two states that differ in the model and in every continuous control.
    set("tapeDrive", 0.9f);
    processor.apvts.state.setProperty("model", "MIXER", nullptr);
    processor.applyModelFromState();
    juce::MemoryBlock mixerState;
    processor.getStateInformation(mixerState);
    switchToLegacy();
    set("tapeDrive", 0.2f);
    juce::MemoryBlock legacyState;
    processor.getStateInformation(legacyState);

    AudioThread audio(processor);
    constexpr int rounds = 12;
    for (int round = 0; round < rounds; ++round)
    {
        audio.waitForNextBlock();
        manager->loadPreset(round % manager->numFactoryPresets);
        audio.waitForNextBlock();
        juce::MemoryBlock saved;
        processor.getStateInformation(saved);
        EXPECT_GT(saved.getSize(), 0u);
        const auto& next = round % 2 == 0 ? mixerState : legacyState;
        processor.setStateInformation(next.getData(), (int)next.getSize());
    }
    audio.waitForNextBlock();
    audio.stop();

    EXPECT_FALSE(audio.sawNonFinite.load());
    // The last round restored the LEGACY state.
    EXPECT_FALSE(processor.mixerModel.load());
    EXPECT_NEAR(value("tapeDrive"), 0.2f, 1.0e-4f);
}
