// The state blob, the channel model and the parameter texts as a VST3 host
// meets them in the built module: state handed over by the host, including
// state from project files that mean harm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "LoadedPlugin.h"

namespace
{
// Layout: the 4-byte "VC2!" prefix, a 32-bit length of the UTF-8 text, the text, then a zero byte
// that the length leaves out; "not xml" gives 4 + 4 + 7 + 1 = 16 bytes.
juce::MemoryBlock blobFromText(const juce::String& xmlText)
{
    juce::MemoryOutputStream out;
    out.write("VC2!", 4);
    out.writeInt((int)xmlText.getNumBytesAsUTF8());
    out.write(xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte(0);
    return out.getMemoryBlock();
}

void loadComponentState(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& componentBytes)
{
    // Wraps the bytes as the framework host stores them, so setStateInformation hands them to the
    // module as its component state.
    const auto hostState = host::hostStateCarrying(componentBytes);
    plugin.setStateInformation(hostState.getData(), (int)hostState.getSize());
}

// Our blob at the front of the module's component state (the wrapper appends its own data).
juce::MemoryBlock ownBlob(juce::AudioPluginInstance& plugin)
{
    const auto state = host::componentState(plugin);
    // The smallest blob has 4 prefix bytes, 4 length bytes and the zero byte, 9 in all; anything
    // shorter yields an empty block.
    if (state.getSize() < 9)
        return {};
    // The length sits in bytes 4 to 7, and the blob spans the 8 header bytes, the text and the
    // zero byte, length + 9; jmin clips it to the bytes actually present.
    const auto length = juce::ByteOrder::littleEndianInt(static_cast<const char*>(state.getData()) + 4);
    return juce::MemoryBlock(state.getData(), juce::jmin((size_t)length + 9, state.getSize()));
}

std::unique_ptr<juce::XmlElement> ownXml(juce::AudioPluginInstance& plugin)
{
    const auto blob = ownBlob(plugin);
    // Returns null when the blob does not parse.
    return juce::AudioProcessor::getXmlFromBinary(blob.getData(), (int)blob.getSize());
}

std::vector<float> parameterValues(juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    // Only the plug-in's sixteen parameters; the wrapper's bypass at index 16 is left out.
    for (int i = 0; i < 16; ++i)
        values.push_back(plugin.getParameters()[i]->getValue());
    return values;
}

// LEGACY model, scale 0.55, seed 4242 and four parameters moved off their defaults.
const juce::String movedState =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OstrelParams stateVersion=\"2\" model=\"LEGACY\" "
    "editorScale=\"0.55\" noiseSeed=\"4242\"><PARAM id=\"inputGain\" value=\"0.75\"/>"
    "<PARAM id=\"tapeDrive\" value=\"0.4\"/><PARAM id=\"wear\" value=\"0.3\"/>"
    "<PARAM id=\"gainMode\" value=\"1.0\"/></OstrelParams>";

// The output of a quiet tone, hiss and tape noise included.
std::vector<float> quietToneThrough(juce::AudioPluginInstance& plugin)
{
    // Preparing and releasing inside the helper makes each call a separate run over the same
    // input.
    plugin.prepareToPlay(44100.0, 512);
    std::vector<float> out;
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(ch, i, 0.01f * (float)std::sin(0.05 * (block * 512 + i)));
        plugin.processBlock(buffer, midi);
        // Only the left channel is kept: 8 x 512 = 4096 samples.
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
    }
    plugin.releaseResources();
    return out;
}
} // namespace

TEST(HostStateBlob, RestoresModelScaleSeedAndHissInANewInstance)
{
    auto original = host::createInstance();
    ASSERT_NE(original, nullptr);
    // The state arrives through the host path, as when a project is loaded.
    loadComponentState(*original, blobFromText(movedState));

    const auto xml = ownXml(*original);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("model"), "LEGACY");
    EXPECT_FLOAT_EQ((float)xml->getDoubleAttribute("editorScale"), 0.55f);
    EXPECT_EQ(xml->getIntAttribute("noiseSeed"), 4242);
    // Gain text depends on the model: 0.75 reads +10.6 dB under LEGACY but +13.1 dB with a fresh
    // instance's model.
    EXPECT_EQ(original->getParameters()[0]->getCurrentValueAsText(), "+10.6 dB") << "LEGACY input gain text";

    juce::MemoryBlock hostState;
    // The full host state, not only the component bytes, goes into the new instance.
    original->getStateInformation(hostState);
    auto restored = host::createInstance();
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(hostState.getData(), (int)hostState.getSize());

    // Equal blobs mean model, scale and seed all survived the round trip.
    EXPECT_EQ(ownBlob(*restored), ownBlob(*original));
    EXPECT_EQ(parameterValues(*restored), parameterValues(*original));
    EXPECT_EQ(restored->getParameters()[0]->getCurrentValueAsText(), "+10.6 dB");

    const auto originalOutput = quietToneThrough(*original);
    // Sample-exact equal output, noise included, shows the seed was restored.
    EXPECT_EQ(quietToneThrough(*restored), originalOutput);

    // Another seed, otherwise the same: other noise.
    auto otherSeed = host::createInstance();
    ASSERT_NE(otherSeed, nullptr);
    // Only the seed differs, so the output has to differ.
    loadComponentState(*otherSeed, blobFromText(movedState.replace("4242", "4243")));
    EXPECT_NE(quietToneThrough(*otherSeed), originalOutput);
}

TEST(HostStateBlob, HostileProjectStateChangesNothing)
{
    // a0 is "x" and each further entity holds ten references to the one before it, so a9 would
    // expand to 10^9 characters.
    juce::String bomb = "<?xml version=\"1.0\"?><!DOCTYPE OstrelParams [<!ENTITY a0 \"x\">";
    for (int i = 1; i < 10; ++i)
    {
        bomb << "<!ENTITY a" << i << " \"";
        for (int k = 0; k < 10; ++k)
            bomb << "&a" << (i - 1) << ";";
        bomb << "\">";
    }
    bomb << "]><OstrelParams model=\"&a9;\"/>";

    // Nested entities, 200000 unclosed opening tags, a PARAM holding a processing instruction and
    // text instead of a value, text that is not XML, and an all-ones length field far beyond the
    // 24 bytes given (the last one being the literal's terminating zero).
    const juce::MemoryBlock hostile[] = {
        blobFromText(bomb),
        blobFromText(juce::String::repeatedString("<OstrelParams>", 200000)),
        blobFromText("<OstrelParams><PARAM id=\"inputGain\"><?x?>text</PARAM></OstrelParams>"),
        blobFromText("not xml"),
        juce::MemoryBlock("VC2!\xff\xff\xff\xff<OstrelParams/>", 24),
    };

    auto plugin = host::createInstance();
    ASSERT_NE(plugin, nullptr);
    // Starting from moved values tells a state left alone apart from one reset to defaults.
    loadComponentState(*plugin, blobFromText(movedState));
    const auto before = ownBlob(*plugin);
    const auto values = parameterValues(*plugin);

    for (const auto& blob : hostile)
    {
        loadComponentState(*plugin, blob);
        // After each load both the blob and every parameter must match their state before it.
        EXPECT_EQ(ownBlob(*plugin), before);
        EXPECT_EQ(parameterValues(*plugin), values);
    }
}

TEST(HostStateBlob, ValuesThatAreNotNumbersComeBackAsDefaults)
{
    auto plugin = host::createInstance();
    ASSERT_NE(plugin, nullptr);
    loadComponentState(*plugin,
                       blobFromText("<OstrelParams stateVersion=\"2\" editorScale=\"nan\" noiseSeed=\"4294967297\">"
                                    "<PARAM id=\"inputGain\" value=\"nan\"/><PARAM id=\"outputLevel\" value=\"inf\"/>"
                                    "<PARAM id=\"wear\" value=\"0.25\"/></OstrelParams>"));

    const auto& params = plugin->getParameters();
    // Values that are not numbers leave these parameters at their defaults.
    EXPECT_EQ(params[0]->getValue(), params[0]->getDefaultValue());   // inputGain
    EXPECT_EQ(params[12]->getValue(), params[12]->getDefaultValue()); // outputLevel
    // A valid value in the same state is still applied.
    EXPECT_FLOAT_EQ(params[6]->getValue(), 0.25f);                    // wear

    const auto xml = ownXml(*plugin);
    ASSERT_NE(xml, nullptr);
    // The nan scale comes back as 0.45, the scale of a fresh editor at 945 x 428.
    EXPECT_FLOAT_EQ((float)xml->getDoubleAttribute("editorScale"), 0.45f);
    // 4294967297 modulo 2^32 is 1.
    EXPECT_EQ(xml->getIntAttribute("noiseSeed"), 1) << "taken modulo 2^32";
}

TEST(HostStateBlob, TextsFollowTheModelInTheHostsParameterList)
{
    auto plugin = host::createInstance();
    ASSERT_NE(plugin, nullptr);
    const auto& params = plugin->getParameters();
    auto& inputGain = *params[0];
    auto& lowGain = *params[1];
    auto& outputLevel = *params[12];

    EXPECT_EQ(inputGain.getText(0.75f, 128), "+13.1 dB");
    EXPECT_EQ(lowGain.getText(1.0f, 128), "+9.5 dB");
    // 0.049 shows as -inf dB, while 0.715 is the 0 dB point that is outputLevel's default.
    EXPECT_EQ(outputLevel.getText(0.049f, 128), "-inf dB");
    EXPECT_EQ(outputLevel.getText(0.715f, 128), "0.0 dB");
    EXPECT_EQ(params[3]->getText(1.0f, 128), "HOT");
    EXPECT_EQ(params[10]->getText(0.0f, 128), "Type I");
    // "LINE" maps to 0.5, the same normalised value as inputGain's 0.0 dB default.
    EXPECT_FLOAT_EQ(inputGain.getValueForText("LINE"), 0.5f);
    // +6 dB is the top of outputLevel's range, normalised 1.0.
    EXPECT_NEAR(outputLevel.getValueForText("+6 dB"), 1.0f, 1e-6f);

    // Loading only a model changes the texts of the same parameters in the same instance.
    loadComponentState(*plugin, blobFromText("<OstrelParams stateVersion=\"2\" model=\"LEGACY\"/>"));
    EXPECT_EQ(inputGain.getText(0.75f, 128), "+10.6 dB");
    EXPECT_EQ(lowGain.getText(1.0f, 128), "+15.0 dB");
    // Under LEGACY, lowGain at 1.0 reads +15.0 dB, and "+7.5" without a unit parses to 0.75.
    EXPECT_NEAR(lowGain.getValueForText("+7.5"), 0.75f, 1e-6f);
}
