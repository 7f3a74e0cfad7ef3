#include "OstrelProcessor.h"

#include "ParameterIds.h"

void OstrelProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    state.setProperty("editorScale", (double) editorScale, nullptr);
    state.setProperty("noiseSeed", (int) dsp.requestedNoiseSeed(), nullptr);
    state.setProperty("stateVersion", 2, nullptr);
    state.setProperty("model", mixerModel.load() ? "MIXER" : "LEGACY", nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void OstrelProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase(apvts.state.getType().toString()))
        return;

    const auto tree = juce::ValueTree::fromXml(*xml);
    if (tree.hasProperty("editorScale"))
        editorScale = juce::jlimit(0.3375f, 0.6f, (float) (double) tree.getProperty("editorScale"));
    if (tree.hasProperty("noiseSeed"))
        dsp.requestReseed((juce::uint32) (int) tree.getProperty("noiseSeed"));

    apvts.replaceState(tree);
    realignAfterReplaceState(apvts);
}

void OstrelProcessor::applyModelFromState()
{
    auto& state = apvts.state;
    const bool mixer = state.hasProperty("stateVersion") && state.getProperty("model").toString() != "LEGACY";

    state.setProperty("stateVersion", 2, nullptr);
    state.setProperty("model", mixer ? "MIXER" : "LEGACY", nullptr);
    mixerModel.store(mixer, std::memory_order_relaxed);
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
