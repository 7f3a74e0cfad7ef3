#pragma once
// One plug-in instance as a host drives it: the component and its edit
// controller created from the factory, initialised and connected, then the
// audio processor set up for stereo 32-bit processing with both audio buses
// activated (without that, the processor sees no channels and returns
// silence).
#include "ParameterChanges.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <string>
#include <vector>

namespace bare_host
{
class Vst3Plugin
{
public:
    explicit Vst3Plugin(Steinberg::IPluginFactory& factory);
    ~Vst3Plugin();

    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    // Empty when the instance exists and is connected.
    const std::string& error() const { return createError; }

    // The controller's parameter number of the parameter with this title
    // (the first of that title), or -1.
    long long parameterNumber(const std::string& title) const;

    // Stereo, 32-bit float, realtime mode; buses activated, processing on.
    bool startProcessing(double sampleRate, int maximumBlockSize);
    void stopProcessing();

    // A value applied at the start of the next block.
    void setParameter(Steinberg::Vst::ParamID number, double normalisedValue);

    // Processes one block in place: left and right hold numSamples each.
    bool process(float* left, float* right, int numSamples);

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;

private:
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    ParameterChanges pendingChanges;
    bool active = false;
    bool processing = false;
    std::string createError;
};

// The UTF-16 strings of the VST3 interfaces as ASCII ('?' for the rest).
std::string asciiOf(const Steinberg::char16* text);
} // namespace bare_host
