#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The built module, loaded once per run through the framework's VST3 host.
namespace host
{
// Set from the command line before the tests run: path of the module's .so.
void setModulePath(const juce::String& soPath);

// The bundle folder (".../KA Lumadrift.vst3") containing the module.
juce::File bundle();

// A fresh instance of the plug-in, prepared for stereo in and out.
std::unique_ptr<juce::AudioPluginInstance> createInstance(double sampleRate = 44100.0, int blockSize = 512);

// The plug-in's own state bytes inside the framework host's saved state (the
// host wraps the module's component state in an XML element, base64 encoded).
juce::MemoryBlock componentState(juce::AudioPluginInstance& plugin);

// The framework host's own state for an instance whose component state is
// `componentBytes`, the way a host project stores it.
juce::MemoryBlock hostStateCarrying(const juce::MemoryBlock& componentBytes);

// The framework's VST3 parameter number of a hosted parameter.
juce::String vst3ParameterNumber(juce::AudioProcessorParameter& parameter);
} // namespace host
