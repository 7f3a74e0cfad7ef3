#include "OstrelProcessor.h"

#include <cmath>
#include <optional>

#include "ParameterIds.h"
#include "UntrustedXml.h"

// The state blob the host stores in its project: the framework's binary XML
// wrapper ("VC2!", the text length, the single-line XML text, a zero byte)
// around the parameter tree plus the editor scale, the noise seed, the state
// version and the channel model. Project files travel between people, so the
// blob is read as hostile input: anything malformed is ignored as a whole,
// and a bad value inside a well-formed blob falls back to its default.

namespace
{
const juce::Identifier stateVersionKey("stateVersion");
const juce::Identifier modelKey("model");
const juce::Identifier editorScaleKey("editorScale");
const juce::Identifier noiseSeedKey("noiseSeed");

constexpr juce::uint32 blobMagic = 0x21324356; // "VC2!" read as a little-endian 32-bit value
constexpr int blobHeaderBytes = 8;
constexpr int currentStateVersion = 2;

constexpr float minEditorScale = 0.3375f;
constexpr float maxEditorScale = 0.6f;

// The parsed root element of a blob, or null when the blob is rejected: too
// short, wrong magic, a stored length of 0 or less, XML that is unsafe or does
// not parse, or a root element other than the parameter tree's type (compared
// without regard to case). A stored length beyond the data is cut to the data.
std::unique_ptr<juce::XmlElement> readBlobXml(const void* data, int sizeInBytes, const juce::Identifier& stateType)
{
    if (data == nullptr || sizeInBytes <= blobHeaderBytes || juce::ByteOrder::littleEndianInt(data) != blobMagic)
        return nullptr;

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    if (storedLength <= 0)
        return nullptr;

    const auto textBytes = (std::size_t) juce::jmin(storedLength, sizeInBytes - blobHeaderBytes);
    auto xml = ostrel::parseUntrustedXml(juce::addBytesToPointer(data, blobHeaderBytes), textBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase(stateType.toString()))
        return nullptr;

    return xml;
}

// The parameter tree of a parsed blob, made safe to hand to replaceState:
// character data (which a tree cannot hold) is dropped, and a "value" that is
// not a finite number is removed so that parameter comes back at its default.
juce::ValueTree sanitisedTree(juce::XmlElement& root)
{
    root.deleteAllTextElements();
    for (auto* child : root.getChildIterator())
        child->deleteAllTextElements();

    auto tree = juce::ValueTree::fromXml(root);
    ostrel::dropNonFiniteParameterValues(tree);
    return tree;
}

// The stored seed as a 32-bit pattern: a whole number of any size, taken
// modulo 2^32 (so -1640531535 and 2654435761 are the same seed). Text that is
// not a whole number gives nothing, and the seed is then left as it was.
std::optional<juce::uint32> seedFromProperty(const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool())
        return (juce::uint32) (juce::uint64) (juce::int64) value;

    if (! value.isString())
        return std::nullopt;

    const auto text = value.toString().trim();
    auto p = text.getCharPointer();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    if (p.isEmpty())
        return std::nullopt;

    juce::uint32 seed = 0;
    for (; ! p.isEmpty(); ++p)
    {
        if (! juce::CharacterFunctions::isDigit(*p))
            return std::nullopt;
        seed = seed * 10u + (juce::uint32) (*p - '0'); // unsigned arithmetic wraps modulo 2^32
    }

    return negative ? 0u - seed : seed;
}
} // namespace

void OstrelProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    state.setProperty(editorScaleKey, (double) editorScale, nullptr);
    state.setProperty(noiseSeedKey, (int) dsp.requestedNoiseSeed(), nullptr);
    state.setProperty(stateVersionKey, currentStateVersion, nullptr);
    state.setProperty(modelKey, mixerModel.load() ? "MIXER" : "LEGACY", nullptr);

    destData.reset();
    if (auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void OstrelProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    auto xml = readBlobXml(data, sizeInBytes, apvts.state.getType());
    if (xml == nullptr)
        return;

    const auto tree = sanitisedTree(*xml);

    if (tree.hasProperty(editorScaleKey))
        if (const auto scale = ostrel::finiteNumber(tree.getProperty(editorScaleKey)))
            editorScale = juce::jlimit(minEditorScale, maxEditorScale, (float) *scale);

    // The audio thread takes the seed and reseeds every generator at the
    // start of its next block (0 stands for the default seed).
    if (tree.hasProperty(noiseSeedKey))
        if (const auto seed = seedFromProperty(tree.getProperty(noiseSeedKey)))
            dsp.requestReseed(*seed);

    apvts.replaceState(tree);
    realignAfterReplaceState(apvts);
}

void OstrelProcessor::applyModelFromState()
{
    auto& state = apvts.state;
    const bool mixer = state.hasProperty(stateVersionKey) && state.getProperty(modelKey).toString() != "LEGACY";

    state.setProperty(stateVersionKey, currentStateVersion, nullptr);
    state.setProperty(modelKey, mixer ? "MIXER" : "LEGACY", nullptr);
    mixerModel.store(mixer, std::memory_order_relaxed);
    // The audio thread reads the engine's copy once at the start of each block.
    dsp.mixerModel.store(mixer, std::memory_order_release);
}

void realignAfterReplaceState(juce::AudioProcessorValueTreeState& apvts)
{
    namespace id = ostrel::param;

    for (const char* switchId : { id::gainMode, id::tapeIn, id::dbxOn, id::autoGain, id::bypass })
        if (auto* parameter = apvts.getParameter(switchId))
            if (auto* raw = apvts.getRawParameterValue(switchId))
                parameter->setValueNotifyingHost(raw->load() >= 0.5f ? 1.0f : 0.0f);

    for (const char* twoPositionId : { id::speed, id::tapeType })
        if (auto* parameter = apvts.getParameter(twoPositionId))
            if (auto* raw = apvts.getRawParameterValue(twoPositionId))
                parameter->setValueNotifyingHost(parameter->convertTo0to1((float) std::round(raw->load())));

    if (auto* processor = dynamic_cast<OstrelProcessor*>(&apvts.processor))
        processor->applyModelFromState();
}
