// A host that saves and restores state on a thread of its own while the
// editor's preset manager works on the message thread and audio runs. Built
// normally it checks that every saved state is whole and that the instance
// ends consistent; the ThreadSanitizer tree runs it to find the data races.
#include <atomic>
#include <thread>

#include "CraftedStates.h"
#include "PresetTestSupport.h"

namespace id = param_id;
using preset_test::PresetTest;

namespace
{
using StateThreads = PresetTest;

juce::MemoryBlock stateBlob(const char* model, const char* inputGain, const char* scale)
{
    const auto bytes = crafted::blob(crafted::state(
        std::string("stateVersion=\"2\" model=\"") + model + "\" editorScale=\"" + scale + "\" noiseSeed=\"99\"",
        crafted::param("inputGain", inputGain) + crafted::param("gainMode", "1")));
    return juce::MemoryBlock(bytes.data(), bytes.size());
}
} // namespace

TEST_F(StateThreads, HostStateCallsOnAnotherThreadAgainstPresetsAndAudio)
{
    constexpr int rounds = 150;
    processor.prepareToPlay(44100.0, 64);
    auto manager = openManager();

    const juce::MemoryBlock blobs[] = {stateBlob("LEGACY", "0.2", "0.4"), stateBlob("MIXER", "0.8", "0.55")};
    std::atomic<bool> hostDone{false};
    std::atomic<int> brokenSaves{0};

    std::thread host(
        [&]
        {
            for (int i = 0; i < rounds; ++i)
            {
                processor.setStateInformation(blobs[i % 2].getData(), (int)blobs[i % 2].getSize());

                juce::MemoryBlock saved;
                processor.getStateInformation(saved);
                const auto xml = juce::AudioProcessor::getXmlFromBinary(saved.getData(), (int)saved.getSize());
                const auto model = xml != nullptr ? xml->getStringAttribute("model") : juce::String();
                if (xml == nullptr || (model != "MIXER" && model != "LEGACY")
                    || xml->getIntAttribute("stateVersion") != 2 || xml->getNumChildElements() != param_id::count)
                    ++brokenSaves;
            }
            hostDone = true;
        });

    // The audio thread never waits for any of this.
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 64);
            juce::MidiBuffer midi;
            while (!hostDone)
            {
                buffer.clear();
                buffer.setSample(0, 0, 0.5f);
                processor.processBlock(buffer, midi);
            }
        });

    // The message thread: what the editor does with presets meanwhile.
    for (int i = 0; !hostDone || i < rounds; ++i)
    {
        manager->loadPreset(i % manager->numFactoryPresets);
        manager->toggleAB();
        juce::ignoreUnused(processor.editorScale.load(), processor.mixerModel.load(), manager->getCurrentPresetName());
    }

    host.join();
    audio.join();

    EXPECT_EQ(brokenSaves.load(), 0);

    // Whoever came last, the model in the tree, the processor and the engine agree.
    const auto model = processor.apvts.state.getProperty("model").toString();
    EXPECT_EQ(model, processor.mixerModel.load() ? "MIXER" : "LEGACY");
    EXPECT_EQ(processor.mixerModel.load(), processor.dsp.mixerModel.load());
    EXPECT_TRUE(processor.editorScale.load() == 0.4f || processor.editorScale.load() == 0.55f
                || processor.editorScale.load() == 0.45f);
}
