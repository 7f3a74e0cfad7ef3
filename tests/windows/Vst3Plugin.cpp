/*
 * Builds and drives one plug-in instance as a host does. The constructor creates and initialises
 * the component, then the controller it names, queries the processor and both connection points,
 * and connects the two. The first failure stops construction and sets createError. startProcessing
 * and stopProcessing bracket the audio phase. setParameter queues values that the next process
 * call hands over and then clears. The destructor unwinds in reverse: stop, disconnect, release
 * the queried interfaces, then terminate and release the controller and the component.
 */
#include "Vst3Plugin.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <cstring>

using namespace Steinberg;

namespace bare_host
{
namespace
{
// Returns null for a null object or a failed query. The pointers it returns are released in the
// destructor.
template <typename Interface>
Interface* queryFrom(FUnknown* object, const TUID iid)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(result);
}

template <typename Interface>
Interface* createFrom(IPluginFactory& factory, const TUID classId, const TUID iid)
{
    void* result = nullptr;
    if (factory.createInstance(classId, iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(result);
}
} // namespace

// Stops at the first zero char16, so text must be terminated. Characters above 127 become '?', so
// a title containing them never equals a plain ASCII title; for example, "Drive" stays "Drive".
std::string asciiOf(const char16* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(*text < 128 ? (char)*text : '?');
    return out;
}

Vst3Plugin::Vst3Plugin(IPluginFactory& factory)
{
    // The first class whose category is the audio module's.
    for (int32 i = 0; i < factory.countClasses() && component == nullptr; ++i)
    {
        PClassInfo info{};
        if (factory.getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, kVstAudioEffectClass) == 0)
            component = createFrom<Vst::IComponent>(factory, info.cid, Vst::IComponent_iid);
    }
    // initialize gets null, so no host context is offered to the component or, below, to the
    // controller.
    if (component == nullptr || component->initialize(nullptr) != kResultOk)
    {
        createError = "no audio module class could be created and initialised";
        return;
    }

    TUID controllerId{};
    if (component->getControllerClassId(controllerId) != kResultOk)
    {
        createError = "the component names no controller class";
        return;
    }
    controller = createFrom<Vst::IEditController>(factory, controllerId, Vst::IEditController_iid);
    if (controller == nullptr || controller->initialize(nullptr) != kResultOk)
    {
        createError = "the controller class could not be created and initialised";
        return;
    }

    // The processor and both connection points are obtained by querying the created objects. Each
    // is released separately in the destructor.
    processor = queryFrom<Vst::IAudioProcessor>(component, Vst::IAudioProcessor_iid);
    componentPoint = queryFrom<Vst::IConnectionPoint>(component, Vst::IConnectionPoint_iid);
    controllerPoint = queryFrom<Vst::IConnectionPoint>(controller, Vst::IConnectionPoint_iid);
    if (processor == nullptr || componentPoint == nullptr || controllerPoint == nullptr)
    {
        createError = "the component is no audio processor, or a connection point is missing";
        return;
    }
    // Connecting both directions lets messages travel either way. The destructor disconnects both
    // before releasing anything.
    componentPoint->connect(controllerPoint);
    controllerPoint->connect(componentPoint);
}

Vst3Plugin::~Vst3Plugin()
{
    // Stopping first means setProcessing(false) and setActive(false) reach the component before
    // disconnect and terminate.
    stopProcessing();
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
    }
    // The queried interfaces are released before terminate and before the final release of the
    // objects they came from.
    for (FUnknown* object : {(FUnknown*)componentPoint, (FUnknown*)controllerPoint, (FUnknown*)processor})
        if (object != nullptr)
            object->release();
    if (controller != nullptr)
    {
        controller->terminate();
        controller->release();
    }
    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
}

// Returns long long so every 32-bit ParamID fits alongside the -1 for no match. The scan stops at
// the first matching title.
long long Vst3Plugin::parameterNumber(const std::string& title) const
{
    for (int32 i = 0; controller != nullptr && i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};
        if (controller->getParameterInfo(i, info) == kResultOk && asciiOf(info.title) == title)
            return info.id;
    }
    return -1;
}

bool Vst3Plugin::startProcessing(double sampleRate, int maximumBlockSize)
{
    // After a failed construction the processor may be null, so this check comes before any use of
    // it.
    if (!createError.empty())
        return false;
    // Stopping first means a second start repeats the whole setup from an inactive state.
    stopProcessing();

    Vst::SpeakerArrangement stereoIn = Vst::SpeakerArr::kStereo;
    Vst::SpeakerArrangement stereoOut = Vst::SpeakerArr::kStereo;
    if (processor->setBusArrangements(&stereoIn, 1, &stereoOut, 1) != kResultOk)
        return false;

    // maximumBlockSize is the largest block process may be given afterwards. render never passes
    // more than scenario.blockSize.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, maximumBlockSize, sampleRate};
    if (processor->setupProcessing(setup) != kResultOk)
        return false;
    if (component->activateBus(Vst::kAudio, Vst::kInput, 0, true) != kResultOk
        || component->activateBus(Vst::kAudio, Vst::kOutput, 0, true) != kResultOk)
        return false;

    // active and processing are tracked separately, so stopProcessing undoes only the steps that
    // succeeded.
    active = component->setActive(true) == kResultOk;
    // Hosts may see kNotImplemented here; only a failure counts.
    processing = active && processor->setProcessing(true) != kResultFalse;
    return processing;
}

void Vst3Plugin::stopProcessing()
{
    if (processing)
        processor->setProcessing(false);
    if (active)
        component->setActive(false);
    processing = active = false;
}

void Vst3Plugin::setParameter(Vst::ParamID number, double normalisedValue)
{
    // The queued value reaches the processor with the next process call. The controller is updated
    // at once.
    pendingChanges.set(number, normalisedValue);
    // The controller shows what the processor plays, as a host keeps them.
    controller->setParamNormalized(number, normalisedValue);
}

bool Vst3Plugin::process(float* left, float* right, int numSamples)
{
    // Input and output share the same channel pointers, so the processor writes its result over
    // left and right.
    float* channels[] = {left, right};
    Vst::AudioBusBuffers input;
    input.numChannels = 2;
    input.channelBuffers32 = channels;
    Vst::AudioBusBuffers output;
    output.numChannels = 2;
    output.channelBuffers32 = channels;

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    // The queued changes go with this block only.
    data.inputParameterChanges = &pendingChanges;

    const bool ok = processor->process(data) == kResultOk;
    // Cleared even when process fails, so values from a failed block are not sent again with the
    // next one.
    pendingChanges.clear();
    return ok;
}
} // namespace bare_host
