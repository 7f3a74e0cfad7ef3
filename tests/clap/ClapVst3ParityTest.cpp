// The CLAP module against the VST3 module (both built here) and against the
// processor itself: the same sound, the same state, the same parameter
// numbers and texts.
#include <gtest/gtest.h>

#include <vector>

#include "ClapTestHost.h"
#include "LoadedPlugin.h"
#include "OstrelProcessor.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Every stage busy: drive, flutter, age, bias, Ghost, dbx, auto gain, a
// restored noise seed, and the LEGACY model for the second half of the checks.
juce::String settingsXml(const char* model)
{
    // The same settings serve either model; blobOf parses the text and writes it out again, so the
    // layout of this text does not reach the blob.
    return juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OstrelParams stateVersion=\"2\" model=\"") + model
           + "\" editorScale=\"0.6\" noiseSeed=\"777\"><PARAM id=\"inputGain\" value=\"0.62\"/>"
             "<PARAM id=\"tapeDrive\" value=\"0.8\"/><PARAM id=\"wowFlutter\" value=\"0.6\"/>"
             "<PARAM id=\"wear\" value=\"0.5\"/><PARAM id=\"bias\" value=\"0.35\"/><PARAM id=\"blend\" value=\"0.4\"/>"
             "<PARAM id=\"dbxOn\" value=\"1\"/><PARAM id=\"autoGain\" value=\"1\"/><PARAM id=\"lowGain\" "
             "value=\"0.7\"/>"
             "<PARAM id=\"speed\" value=\"1\"/></OstrelParams>";
}

Bytes blobOf(const juce::String& xmlText)
{
    juce::MemoryBlock block;
    // Writes the framework's binary XML blob, the framing blobFromText builds by hand, so the same
    // bytes can feed the CLAP load, the VST3 component and the processor.
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(xmlText), block);
    const auto* data = static_cast<const std::uint8_t*>(block.getData());
    return Bytes(data, data + block.getSize());
}

juce::MemoryBlock memoryOf(const Bytes& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// The framework host wraps the module's component state in its own XML.
void loadVst3State(juce::AudioPluginInstance& plugin, const Bytes& componentState)
{
    juce::XmlElement state("VST3PluginState");
    // The component bytes go base64-encoded into an IComponent child, and the whole element is
    // then turned into a blob for setStateInformation.
    state.createNewChildElement("IComponent")->addTextElement(memoryOf(componentState).toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary(state, hostState);
    plugin.setStateInformation(hostState.getData(), (int)hostState.getSize());
}

// Our blob at the front of the VST3 component state (its wrapper appends a trailer).
Bytes vst3Blob(juce::AudioPluginInstance& plugin)
{
    const auto state = host::componentState(plugin);
    // Fewer than 9 bytes cannot hold the magic, the length and the zero byte, so nothing is
    // returned.
    if (state.getSize() < 9)
        return {};
    const auto* data = static_cast<const std::uint8_t*>(state.getData());
    const auto textLength = juce::ByteOrder::littleEndianInt(data + 4);
    // Keeps the magic, the length, the text and its zero byte, which is length + 9 bytes: a
    // 300-byte text keeps the first 309 bytes and drops the trailer. jmin stops a short state from
    // being read past its end.
    return Bytes(data, data + juce::jmin((size_t)textLength + 9, state.getSize()));
}

void fill(juce::AudioBuffer<float>& buffer, int offset)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // A 110 Hz sine at 0.8 on the left and a 1750 Hz sine at 0.5 on the right. The offset
        // keeps the phase continuous across blocks, so the input does not depend on the block
        // size.
        const double t = (offset + i) / 48000.0;
        buffer.setSample(0, i, (float)(0.8 * std::sin(2.0 * juce::MathConstants<double>::pi * 110.0 * t)));
        buffer.setSample(1, i, (float)(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 1750.0 * t)));
    }
}

// Output of `blocks` blocks of `blockSize` through a framework processor.
std::vector<float> renderThrough(juce::AudioProcessor& processor, int blockSize, int blocks)
{
    // Two inputs and two outputs at 48 kHz with this block size, the same settings the CLAP
    // instance is started with.
    processor.setPlayConfigDetails(2, 2, 48000.0, blockSize);
    processor.prepareToPlay(48000.0, blockSize);
    std::vector<float> out;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer(2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        fill(buffer, b * blockSize);
        processor.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert(out.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + blockSize);
    }
    processor.releaseResources();
    return out;
}

std::vector<float> renderThrough(clap_test::Instance& instance, int blockSize, int blocks)
{
    // Starting and stopping around the loop gives each render a fresh activation with this block
    // size as the maximum.
    instance.start(48000.0, (std::uint32_t)blockSize);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        fill(buffer, b * blockSize);
        instance.process(buffer.getWritePointer(0), buffer.getWritePointer(1), (std::uint32_t)blockSize);
        for (int ch = 0; ch < 2; ++ch)
            out.insert(out.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + blockSize);
    }
    instance.stop();
    return out;
}

std::vector<double> vst3Values(juce::AudioPluginInstance& plugin)
{
    std::vector<double> values;
    // The first 16 hosted parameters, compared with allValues, which lists every CLAP parameter in
    // index order.
    for (int i = 0; i < 16; ++i)
        values.push_back(plugin.getParameters()[i]->getValue());
    return values;
}
} // namespace

TEST(ClapVst3Parity, SameSettingsSameInputBitIdenticalOutput)
{
    // Each model at 512 and at 100 samples per block, so the output must not depend on where
    // blocks begin.
    for (const char* model : {"MIXER", "LEGACY"})
        for (const int blockSize : {512, 100})
        {
            SCOPED_TRACE(testing::Message() << model << ", blocks of " << blockSize);
            const auto settings = blobOf(settingsXml(model));

            clap_test::Instance clap;
            ASSERT_TRUE(clap.load(settings));
            auto vst3 = host::createInstance(48000.0, blockSize);
            ASSERT_NE(vst3, nullptr);
            loadVst3State(*vst3, settings);
            OstrelProcessor direct;
            // The processor reads the blob directly, with no host wrapper around it.
            direct.setStateInformation(settings.data(), (int)settings.size());

            const auto fromClap = renderThrough(clap, blockSize, 40);
            const auto fromVst3 = renderThrough(*vst3, blockSize, 40);
            const auto fromProcessor = renderThrough(direct, blockSize, 40);
            ASSERT_EQ(fromClap.size(), fromVst3.size());
            // == on float vectors demands bit-identical samples, with no tolerance.
            EXPECT_TRUE(fromClap == fromVst3) << "CLAP and VST3 differ";
            EXPECT_TRUE(fromClap == fromProcessor) << "CLAP and the processor differ";

            // The settings did reach the sound: a default instance sounds different.
            clap_test::Instance plain;
            EXPECT_FALSE(renderThrough(plain, blockSize, 40) == fromClap);
        }
}

TEST(ClapVst3Parity, StateSavedByOneLoadsInTheOther)
{
    const auto settings = blobOf(settingsXml("LEGACY"));

    // CLAP to VST3: the CLAP state is exactly the processor's blob.
    clap_test::Instance clap;
    ASSERT_TRUE(clap.load(settings));
    const auto clapState = clap.save();

    OstrelProcessor direct;
    direct.setStateInformation(settings.data(), (int)settings.size());
    juce::MemoryBlock directBlob;
    direct.getStateInformation(directBlob);
    // The CLAP save is compared byte for byte with the processor's own getStateInformation.
    EXPECT_TRUE(memoryOf(clapState) == directBlob) << "the CLAP state is the processor's blob, byte for byte";

    auto vst3 = host::createInstance(48000.0, 512);
    ASSERT_NE(vst3, nullptr);
    loadVst3State(*vst3, clapState);
    EXPECT_EQ(vst3Values(*vst3), clap.allValues());
    // The VST3 component state begins with the same blob; vst3Blob cuts off the trailer before the
    // comparison.
    EXPECT_EQ(vst3Blob(*vst3), clapState);

    // VST3 to CLAP: the component state with its wrapper's trailer loads too.
    auto source = host::createInstance(48000.0, 512);
    ASSERT_NE(source, nullptr);
    loadVst3State(*source, blobOf(settingsXml("MIXER")));
    const auto componentState = host::componentState(*source);
    const auto* raw = static_cast<const std::uint8_t*>(componentState.getData());

    clap_test::Instance restored;
    // Pieces of 5 bytes split even the 8-byte header across two reads, and the wrapper's trailer
    // follows the blob in the stream.
    EXPECT_TRUE(restored.load(Bytes(raw, raw + componentState.getSize()), 5));
    EXPECT_EQ(restored.allValues(), vst3Values(*source));
    EXPECT_EQ(restored.save(), vst3Blob(*source));
}

TEST(ClapVst3Parity, SameParameterNumbersUpToTheTopBitAndSameTexts)
{
    clap_test::Instance clap;
    auto vst3 = host::createInstance(48000.0, 512);
    ASSERT_NE(vst3, nullptr);
    const auto& params = clap.params();

    for (std::uint32_t i = 0; i < 16; ++i)
    {
        clap_abi::ParamInfo info{};
        ASSERT_TRUE(params.getInfo(&clap.get(), i, &info));
        auto& hosted = *vst3->getParameters()[(int)i];
        SCOPED_TRACE(info.name);
        EXPECT_EQ(hosted.getName(128), juce::String(info.name));
        // The CLAP id is compared with its top bit cleared: an id of 0x80000005 must match VST3
        // parameter number 5.
        EXPECT_EQ(host::vst3ParameterNumber(hosted), juce::String(info.id & 0x7FFFFFFFu));

        // The values include both ends of the range, 0 and 1, as well as points in between.
        for (const double value : {0.0, 0.049, 0.25, 0.4, 0.5, 0.715, 0.75, 1.0})
        {
            char text[128];
            ASSERT_TRUE(params.valueToText(&clap.get(), info.id, value, text, sizeof(text)));
            EXPECT_EQ(juce::String::fromUTF8(text), hosted.getText((float)value, 128)) << value;

            double parsed = -1.0;
            ASSERT_TRUE(params.textToValue(&clap.get(), info.id, text, &parsed));
            // Compared as floats, since the hosted parameter works in float; both sides must parse
            // the same text to the same value.
            EXPECT_FLOAT_EQ((float)parsed, hosted.getValueForText(juce::String::fromUTF8(text))) << text;
        }
    }
}
