#include "OstrelProcessor.h"

#include <cmath>
#include <optional>

#include "ParameterIds.h"
#include "StateSchema.h"
#include "UntrustedXml.h"

// The state blob the host stores in its project: the framework's binary XML
// wrapper ("VC2!", the text length, the single-line XML text, a zero byte)
// around the parameter tree plus the editor scale, the noise seed, the state
// version and the channel model. Project files travel between people, so the
// blob is read as hostile input: anything malformed is ignored as a whole,
// and a bad value inside a well-formed blob falls back to its default. Only
// the canonical form of what the plug-in reads is kept (StateSchema.h), so
// every accepted blob saves again to one that loads back to the same values.
//
// The state calls may come from any thread the host likes, also while the
// editor's preset manager works on the message thread: they, the model
// hand-over and the preset manager's state access all run under the
// processor's state lock. The audio thread never takes it.

namespace
{
const juce::Identifier& stateVersionKey = state_schema::state_key::stateVersion;
const juce::Identifier& modelKey = state_schema::state_key::model;
const juce::Identifier& editorScaleKey = state_schema::state_key::editorScale;
const juce::Identifier& noiseSeedKey = state_schema::state_key::noiseSeed;

// The parameter tree's type, also the root element of every blob. A constant,
// so reading a blob needs nothing of the live tree before the lock is held.
const juce::Identifier stateType("OstrelParams");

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

    const auto storedLength = (int)juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    if (storedLength <= 0)
        return nullptr;

    const auto textBytes = (std::size_t)juce::jmin(storedLength, sizeInBytes - blobHeaderBytes);
    auto xml = untrusted_xml::parseUntrustedXml(juce::addBytesToPointer(data, blobHeaderBytes), textBytes);

    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(stateType.toString()))
        return nullptr;

    return xml;
}

// Runs `function` under the state lock of the processor the tree belongs to
// (a tree of any other processor has none to take).
template <typename Function>
decltype(auto) underStateLock(juce::AudioProcessorValueTreeState& apvts, Function&& function)
{
    if (auto* processor = dynamic_cast<OstrelProcessor*>(&apvts.processor))
    {
        const juce::ScopedLock lock(processor->getStateLock());
        return function();
    }

    return function();
}
} // namespace

void OstrelProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock(stateLock);
    auto state = apvts.copyState();
    // The root properties are written in one fixed order, whatever order a
    // restored blob brought them in, so saving a state that was just loaded
    // from our own save gives the same bytes again.
    for (const auto* key : {&stateVersionKey, &modelKey, &editorScaleKey, &noiseSeedKey})
        state.removeProperty(*key, nullptr);
    state.setProperty(stateVersionKey, currentStateVersion, nullptr);
    state.setProperty(modelKey, mixerModel.load() ? "MIXER" : "LEGACY", nullptr);
    state.setProperty(editorScaleKey, (double)editorScale.load(), nullptr);
    state.setProperty(noiseSeedKey, (int)dsp.requestedNoiseSeed(), nullptr);

    destData.reset();
    if (auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void OstrelProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    restoreState(data, sizeInBytes);
}

bool OstrelProcessor::restoreState(const void* data, int sizeInBytes)
{
    const auto xml = readBlobXml(data, sizeInBytes, stateType);
    if (xml == nullptr)
        return false;

    const auto tree = state_schema::parameterStateFromXml(*xml, stateType);
    if (!tree.isValid())
        return false;

    const juce::ScopedLock lock(stateLock);

    if (tree.hasProperty(editorScaleKey))
        editorScale = juce::jlimit(minEditorScale, maxEditorScale, (float)(double)tree.getProperty(editorScaleKey));

    // The audio thread takes the seed and reseeds every generator at the
    // start of its next block (0 stands for the default seed).
    if (tree.hasProperty(noiseSeedKey))
        dsp.requestReseed((juce::uint32)(int)tree.getProperty(noiseSeedKey));

    apvts.replaceState(tree);
    realignAfterReplaceState(apvts);
    return true;
}

void OstrelProcessor::applyModelFromState()
{
    const juce::ScopedLock lock(stateLock);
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
    namespace id = param_id;

    underStateLock(apvts,
                   [&apvts]
                   {
                       for (const char* switchId : {id::gainMode, id::tapeIn, id::dbxOn, id::autoGain, id::bypass})
                           if (auto* parameter = apvts.getParameter(switchId))
                               if (auto* raw = apvts.getRawParameterValue(switchId))
                                   parameter->setValueNotifyingHost(raw->load() >= 0.5f ? 1.0f : 0.0f);

                       for (const char* twoPositionId : {id::speed, id::tapeType})
                           if (auto* parameter = apvts.getParameter(twoPositionId))
                               if (auto* raw = apvts.getRawParameterValue(twoPositionId))
                                   parameter->setValueNotifyingHost(
                                       parameter->convertTo0to1((float)std::round(raw->load())));

                       if (auto* processor = dynamic_cast<OstrelProcessor*>(&apvts.processor))
                           processor->applyModelFromState();
                   });
}

juce::ValueTree copyParameterState(juce::AudioProcessorValueTreeState& apvts)
{
    return underStateLock(apvts, [&apvts] { return apvts.copyState(); });
}

void replaceParameterState(juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& newState)
{
    underStateLock(apvts,
                   [&]
                   {
                       apvts.replaceState(newState);
                       realignAfterReplaceState(apvts);
                   });
}
