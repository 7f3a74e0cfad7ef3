/*
 * Finds the built VST3 module from a path set at startup, loads it through JUCE's VST3 host
 * format, and converts between the framework host's saved state and the module's own component
 * bytes. setModulePath has to run before createInstance, because bundle() derives its folder from
 * the stored path. componentState and hostStateCarrying undo each other over the same wrapper: a
 * VST3PluginState element whose IComponent child holds the component bytes as base64.
 */
#include "LoadedPlugin.h"

#include <gtest/gtest.h>

namespace host
{
namespace
{
// Empty until setModulePath runs; shared by every test in the run.
juce::File modulePath;
}

void setModulePath(const juce::String& soPath)
{
    modulePath = juce::File(soPath);
}

juce::File bundle()
{
#if JUCE_WINDOWS
    // The framework's Windows host code loads the module file itself, not
    // the bundle folder around it.
    return modulePath;
#else
    // .../KA Lumadrift.vst3/Contents/x86_64-linux/KA Lumadrift.so
    return modulePath.getParentDirectory().getParentDirectory().getParentDirectory();
#endif
}

std::unique_ptr<juce::AudioPluginInstance> createInstance(double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle().getFullPathName());
    // Zero or several types is a non-fatal failure with a null result, which callers assert on.
    if (types.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in type in " << bundle().getFullPathName() << ", found " << types.size();
        return nullptr;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription(*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << "could not create instance: " << error;
        return nullptr;
    }

    // Stereo in and out at the same rate and block size the instance was created with.
    instance->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    return instance;
}

juce::MemoryBlock componentState(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation(hostState);
    juce::MemoryBlock state;
    // If the host state is not XML or has no IComponent child, the result is empty.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int)hostState.getSize()))
        if (auto* component = xml->getChildByName("IComponent"))
            state.fromBase64Encoding(component->getAllSubText());
    return state;
}

juce::MemoryBlock hostStateCarrying(const juce::MemoryBlock& componentBytes)
{
    juce::XmlElement state("VST3PluginState");
    state.createNewChildElement("IComponent")->addTextElement(componentBytes.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary(state, hostState);
    return hostState;
}

juce::String vst3ParameterNumber(juce::AudioProcessorParameter& parameter)
{
    // Only hosted parameters carry a host id; any other parameter gives an empty string.
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(&parameter))
        return hosted->getParameterID();
    return {};
}
} // namespace host
