// The built VST3 module against hostile project files and careless hosts,
// through the raw VST3 interfaces. Every case runs in a child process of its
// own with a time limit, so a crash or a hang is reported as such; each
// case's result is printed, for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <pluginterfaces/base/iupdatehandler.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>
#include <pluginterfaces/vst/ivstchannelcontextinfo.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>

#include "CraftedComponentStates.h"
#include "ModuleInChild.h"
#include "ParameterChanges.h"

namespace
{
using namespace hostile;

// The blob part of a saved component state (up to its own zero byte).
std::string blobOf(const std::string& state)
{
    if (state.size() < 9)
        return {};
    std::uint32_t length = 0;
    std::memcpy(&length, state.data() + 4, 4);
    return state.substr(0, std::min<std::size_t>(state.size(), 9u + length));
}

// Loading `bytes` must return; what the instance saves then must load into a
// fresh instance and save again to exactly the same bytes; and a sound state
// must have changed the instance while a refused one leaves it as it was.
bool stateRoundTrip(IPluginFactory& factory, const ComponentState& c, std::string& message)
{
    Instance fresh(factory), loaded(factory), reloaded(factory);
    if (!fresh.valid() || !loaded.valid() || !reloaded.valid())
    {
        message = "no instance";
        return false;
    }

    loaded.restore(c.bytes);
    const auto saved = loaded.state();
    reloaded.restore(saved);
    const auto savedAgain = reloaded.state();

    if (saved.empty() || saved != savedAgain)
    {
        message = "the saved state does not load back to the same state";
        return false;
    }
    if ((blobOf(saved) != blobOf(fresh.state())) != c.changesTheInstance)
    {
        message = c.changesTheInstance ? "a sound state was not taken" : "a refused state changed the instance";
        return false;
    }
    return true;
}

// The instance set up as a host does for 32-bit blocks of at most
// `maxBlock` samples, with its stereo buses switched on (the framework writes
// no output bus the host has not switched on), and running. The result of
// setupProcessing.
tresult startProcessing(Instance& instance, Steinberg::int32 maxBlock = 512, double sampleRate = 48000.0)
{
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, maxBlock, sampleRate};
    const auto result = instance.processor->setupProcessing(setup);
    instance.component->activateBus(Vst::kAudio, Vst::kInput, 0, true);
    instance.component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
    instance.component->setActive(true);
    instance.processor->setProcessing(true);
    return result;
}

// Stereo audio through the component with the given announced maximum and
// host block length; the output of every sample.
std::vector<float> processNoise(IPluginFactory& factory, Steinberg::int32 announcedMax, int hostBlock, int total,
                                tresult& setupResult, double sampleRate = 48000.0)
{
    Instance instance(factory);
    setupResult = startProcessing(instance, announcedMax, sampleRate);

    std::vector<float> inL(total), inR(total), outL(total), outR(total);
    std::uint32_t noise = 99;
    for (int i = 0; i < total; ++i)
    {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        inL[i] = inR[i] = 0.5f * ((float)noise / 2147483648.0f - 1.0f);
    }

    for (int start = 0; start < total; start += hostBlock)
    {
        float* ins[] = {inL.data() + start, inR.data() + start};
        float* outs[] = {outL.data() + start, outR.data() + start};
        Vst::AudioBusBuffers input, output;
        input.numChannels = output.numChannels = 2;
        input.channelBuffers32 = ins;
        output.channelBuffers32 = outs;

        Vst::ProcessData data;
        data.numSamples = std::min(hostBlock, total - start);
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        instance.processor->process(data);
    }

    instance.processor->setProcessing(false);
    instance.component->setActive(false);
    outL.insert(outL.end(), outR.begin(), outR.end());
    return outL;
}

// One block as a well-behaved host sends it: a stereo bus each way, the input
// at a constant level, the output filled with a marker that processing
// overwrites. A case bends it before it is sent.
struct StereoBlock
{
    static constexpr float marker = 1234.5f;

    explicit StereoBlock(int samples)
        : inL(samples, 0.25f)
        , inR(samples, 0.25f)
        , extra(samples, 0.25f)
        , outL(samples, marker)
        , outR(samples, marker)
    {
        input[0].numChannels = input[1].numChannels = output.numChannels = 2;
        input[0].channelBuffers32 = input[1].channelBuffers32 = ins;
        output.channelBuffers32 = outs;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = samples;
        data.numInputs = data.numOutputs = 1;
        data.inputs = input;
        data.outputs = &output;
    }

    bool outputUntouched() const
    {
        for (std::size_t i = 0; i < outL.size(); ++i)
            if (outL[i] != marker || outR[i] != marker)
                return false;
        return true;
    }

    bool outputFinite() const
    {
        for (std::size_t i = 0; i < outL.size(); ++i)
            if (!std::isfinite(outL[i]) || !std::isfinite(outR[i]) || outL[i] == marker)
                return false;
        return true;
    }

    std::vector<float> inL, inR, extra, outL, outR;
    float* ins[3] = {inL.data(), inR.data(), extra.data()};
    float* outs[2] = {outL.data(), outR.data()};
    // A second input bus, for a host that sends more buses than there are.
    Vst::AudioBusBuffers input[2], output;
    Vst::ProcessData data;
};

// A block the front door must refuse without touching the host's output.
bool refusedUntouched(Instance& instance, StereoBlock& block, std::string& message)
{
    const auto result = instance.processor->process(block.data);
    if (result == kResultOk)
        message = "the block was accepted";
    else if (!block.outputUntouched())
        message = "the refused block wrote the output";
    return result != kResultOk && block.outputUntouched();
}

// The saved value of one parameter as the state's text has it, or "" when
// the state lacks it.
std::string savedValue(const std::string& state, const std::string& identifier)
{
    const auto element = state.find("id=\"" + identifier + "\"");
    const auto value = state.find("value=\"", element);
    if (element == std::string::npos || value == std::string::npos)
        return {};
    const auto start = value + 7;
    return state.substr(start, state.find('"', start) - start);
}

// After the user set inputGain to 0.25 and the host then sent `hostile` for
// it: the saved state must hold no non-finite text and still the 0.25, and
// must load into a fresh instance and save again unchanged.
bool userValueSurvives(IPluginFactory& factory, Instance& instance, std::string& message)
{
    const auto saved = instance.state();
    Instance reloaded(factory);
    reloaded.restore(saved);

    const auto blob = blobOf(saved);
    if (blob.find("nan") != std::string::npos || blob.find("inf") != std::string::npos)
        message = "the state holds a non-finite value";
    else if (savedValue(saved, "inputGain") != "0.25")
        message = "inputGain was saved as \"" + savedValue(saved, "inputGain") + "\"";
    else if (blobOf(reloaded.state()) != blobOf(saved))
        message = "the state does not reload to the user's values";
    return message.empty();
}

// inputGain set to 0.25 and then to `hostile` through a block's parameter
// changes (`flush`: in 0-sample blocks without buses, the parameter flush).
bool hostileValueThroughBlocks(IPluginFactory& factory, double hostile, bool flush, std::string& message)
{
    Instance instance(factory);
    startProcessing(instance);
    for (double value : {0.25, hostile})
    {
        bare_host::ParameterChanges changes;
        changes.set(parameterNumber("inputGain"), value);
        StereoBlock block(256);
        block.data.inputParameterChanges = &changes;
        if (flush)
        {
            block.data.numSamples = block.data.numInputs = block.data.numOutputs = 0;
            block.data.inputs = block.data.outputs = nullptr;
        }
        if (instance.processor->process(block.data) != kResultOk || (!flush && !block.outputFinite()))
        {
            message = "a block with a parameter change failed";
            return false;
        }
    }
    return userValueSurvives(factory, instance, message);
}

// inputGain set to 0.25 and then to `hostile` on the edit controller.
bool hostileValueThroughController(IPluginFactory& factory, double hostile, std::string& message)
{
    Instance instance(factory);
    const auto id = parameterNumber("inputGain");
    instance.controller->setParamNormalized(id, 0.25);
    instance.controller->setParamNormalized(id, hostile);
    if (instance.controller->getParamNormalized(id) != 0.25)
    {
        message = "the controller does not show the user's value";
        return false;
    }
    return userValueSurvives(factory, instance, message);
}

// setBusArrangements must refuse what it cannot take, with kResultFalse.
bool arrangementRefused(Instance& instance, int32 buses, bool nullArrays, std::string& message)
{
    Vst::SpeakerArrangement stereo[8];
    std::fill(std::begin(stereo), std::end(stereo), Vst::SpeakerArr::kStereo);
    if (instance.processor->setBusArrangements(nullArrays ? nullptr : stereo, buses, nullArrays ? nullptr : stereo,
                                               buses)
        != kResultFalse)
    {
        message = "the arrangement was not refused";
        return false;
    }
    if (instance.processor->setBusArrangements(stereo, 1, stereo, 1) != kResultOk)
    {
        message = "stereo in and out is refused afterwards";
        return false;
    }
    return true;
}

// A host's parameter changes that claim `claimed` queues while holding only
// the real ones; counts how often the component asks for a queue.
class OverclaimingParameterChanges : public bare_host::ParameterChanges
{
public:
    explicit OverclaimingParameterChanges(int32 claimedQueues)
        : claimed(claimedQueues)
    {
    }

    int32 PLUGIN_API getParameterCount() override { return claimed; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        ++requests;
        return bare_host::ParameterChanges::getParameterData(index);
    }

    long long requests = 0;

private:
    int32 claimed;
};

// A block whose parameter changes claim INT_MAX queues, of which the real
// ones set every parameter the controller lists, inputGain last and to 0.25.
// The component may ask for no more queues than there are parameters, and
// the last real queue must still arrive.
bool overclaimedQueuesCutToTheRealOnes(IPluginFactory&, Instance& instance, std::string& message)
{
    startProcessing(instance);
    const auto gain = parameterNumber("inputGain");
    const int32 parameters = instance.controller->getParameterCount();
    OverclaimingParameterChanges changes(std::numeric_limits<int32>::max());
    for (int32 i = 0; i < parameters; ++i)
    {
        Vst::ParameterInfo info{};
        instance.controller->getParameterInfo(i, info);
        if (info.id != gain)
            changes.set(info.id, instance.controller->getParamNormalized(info.id));
    }
    changes.set(gain, 0.25);

    StereoBlock block(256);
    block.data.inputParameterChanges = &changes;
    if (instance.processor->process(block.data) != kResultOk || !block.outputFinite())
        message = "the block was not processed";
    else if (changes.requests > parameters)
        message = std::to_string(changes.requests) + " queues asked for, " + std::to_string(parameters) + " parameters";
    else if (savedValue(instance.state(), "inputGain") != "0.25")
        message = "the last real queue was lost";
    return message.empty();
}

// getParameterInfo for an index outside the list (after `terminate` when
// asked): kInvalidArgument, and the controller keeps answering. With
// `pastTheCount` the index counts from the parameter count.
bool parameterInfoRefused(Instance& instance, int32 index, bool pastTheCount, bool terminateFirst, std::string& message)
{
    if (pastTheCount)
        index += instance.controller->getParameterCount();
    if (terminateFirst)
        instance.controller->terminate();
    Vst::ParameterInfo info{};
    const auto result = instance.controller->getParameterInfo(index, info);
    if (result != kInvalidArgument)
        message = "answered " + std::to_string(result);
    else if (!terminateFirst && instance.controller->getParameterInfo(0, info) != kResultOk)
        message = "the first parameter is refused afterwards";
    return message.empty();
}

// A host's message that carries no attribute list.
class MessageWithoutAttributes : public Vst::IMessage
{
public:
    explicit MessageWithoutAttributes(FIDString messageId)
        : id(messageId)
    {
    }

    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    FIDString PLUGIN_API getMessageID() override { return id; }
    void PLUGIN_API setMessageID(FIDString) override {}
    Vst::IAttributeList* PLUGIN_API getAttributes() override { return nullptr; }

private:
    FIDString id;
};

// A message without attributes, with the identifier the framework reads
// attributes for, to the component or the controller no longer connected to
// its peer: refused, and the component still saves the same state.
bool attributelessMessageRefused(Instance& instance, FUnknown* receiver, FIDString messageId, std::string& message)
{
    const auto before = instance.state();
    auto* point = query<Vst::IConnectionPoint>(receiver, Vst::IConnectionPoint_iid);
    if (point == nullptr)
    {
        message = "no connection point";
        return false;
    }
    point->disconnect(nullptr);
    MessageWithoutAttributes attributeless(messageId);
    if (point->notify(&attributeless) == kResultOk)
        message = "the message was taken";
    else if (instance.state() != before)
        message = "the state changed";
    return message.empty();
}

// A host's stream that keeps only `keptFraction` of every write, says how
// many bytes it kept, and reports success.
class ShortWritingStream : public HostStream
{
public:
    explicit ShortWritingStream(double keptFraction)
        : kept(keptFraction)
    {
    }

    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto keep = (int32)(kept * numBytes);
        HostStream::write(buffer, keep, nullptr);
        if (numBytesWritten != nullptr)
            *numBytesWritten = keep;
        return kResultOk;
    }

private:
    double kept;
};

bool shortWrittenStateRefused(Instance& instance, double keptFraction, std::string& message)
{
    ShortWritingStream stream(keptFraction);
    const auto result = instance.component->getState(&stream);
    if (result != kResultFalse)
        message = "answered " + std::to_string(result) + " with " + std::to_string(stream.bytes.size()) + " bytes kept";
    else if (instance.state().empty())
        message = "a whole stream gets no state afterwards";
    return message.empty();
}

// An interface a host may ask one of the guarded objects for.
struct AskedInterface
{
    std::string name;
    TUID iid;
};

// Every public interface the framework's component, controller and editor
// view offer, and the two class IDs, which a careless host may pass where an
// interface ID belongs.
std::vector<AskedInterface> interfacesToAsk(IPluginFactory& factory)
{
    std::vector<AskedInterface> asked;
    const auto add = [&asked](std::string name, const TUID iid)
    {
        asked.push_back({std::move(name), {}});
        std::memcpy(asked.back().iid, iid, sizeof(TUID));
    };
    add("FUnknown", FUnknown_iid);
    add("IPluginBase", IPluginBase_iid);
    add("IComponent", Vst::IComponent_iid);
    add("IAudioProcessor", Vst::IAudioProcessor_iid);
    add("IProcessContextRequirements", Vst::IProcessContextRequirements_iid);
    add("IConnectionPoint", Vst::IConnectionPoint_iid);
    add("IUnitInfo", Vst::IUnitInfo_iid);
    add("IEditController", Vst::IEditController_iid);
    add("IEditController2", Vst::IEditController2_iid);
    add("IMidiMapping", Vst::IMidiMapping_iid);
    add("IInfoListener", Vst::ChannelContext::IInfoListener_iid);
    add("IPlugView", IPlugView_iid);
    add("IPlugViewContentScaleSupport", IPlugViewContentScaleSupport_iid);
    add("IDependent", IDependent_iid);
    PClassInfo component{}, controller{};
    factory.getClassInfo(0, &component);
    factory.getClassInfo(1, &controller);
    add("the component's class ID", component.cid);
    add("the controller's class ID", controller.cid);
    return asked;
}

enum class Guarded
{
    component,
    controller,
    editorView
};

// One of an instance's guarded objects: its main interface (IComponent,
// IEditController or IPlugView), what it answers FUnknown with, and a call
// its guard refuses though the framework's object takes it.
struct GuardedObject
{
    const char* name; // "component", "controller" or "editor view"
    FUnknown* main;
    TUID mainIid;
    FUnknown* identity;
    // "" when the call through `main` is refused, else what it answered.
    std::function<std::string(FUnknown& main)> refusedCall;
};

GuardedObject guardedObject(Instance& instance, Guarded which)
{
    GuardedObject object{};
    if (which == Guarded::component)
    {
        object.name = "component";
        object.main = instance.component;
        std::memcpy(object.mainIid, Vst::IComponent_iid, sizeof(TUID));
        object.refusedCall = [](FUnknown& component) -> std::string
        {
            auto* processor = query<Vst::IAudioProcessor>(&component, Vst::IAudioProcessor_iid);
            Vst::SpeakerArrangement stereo[5];
            std::fill(std::begin(stereo), std::end(stereo), Vst::SpeakerArr::kStereo);
            const auto result =
                processor == nullptr ? kNoInterface : processor->setBusArrangements(stereo, 5, stereo, 5);
            return result == kResultFalse ? "" : "setBusArrangements of 5 buses answered " + std::to_string(result);
        };
    }
    else if (which == Guarded::controller)
    {
        object.name = "controller";
        object.main = instance.controller;
        std::memcpy(object.mainIid, Vst::IEditController_iid, sizeof(TUID));
        object.refusedCall = [](FUnknown& controller) -> std::string
        {
            Vst::ParameterInfo info{};
            const auto result = static_cast<Vst::IEditController&>(controller).getParameterInfo(-1, info);
            return result == kInvalidArgument ? "" : "getParameterInfo(-1) answered " + std::to_string(result);
        };
    }
    else
    {
        object.name = "editor view";
        object.main = instance.controller->createView(Vst::ViewType::kEditor);
        std::memcpy(object.mainIid, IPlugView_iid, sizeof(TUID));
        object.refusedCall = [](FUnknown& view) -> std::string
        {
            ViewRect empty{};
            const auto result = static_cast<IPlugView&>(view).onSize(&empty);
            return result == kInvalidArgument ? "" : "onSize(0 x 0) answered " + std::to_string(result);
        };
    }
    object.identity = query<FUnknown>(object.main, FUnknown_iid);
    return object;
}

// Whether `face`, which a host reached through `path`, is the guarded object
// itself: it answers FUnknown with the object's identity and gives back the
// object's main interface, on which the guard's refusal holds. The refused
// call comes first: on the framework's object it may throw.
bool isTheGuardedObject(GuardedObject& object, FUnknown* face, const std::string& path, std::string& message)
{
    auto* main = query<FUnknown>(face, object.mainIid);
    if (main == nullptr)
        message = path + " gives no way back to the " + object.name;
    else if (const auto refusal = object.refusedCall(*main); !refusal.empty())
        message = path + ", then its " + object.name + ": " + refusal;
    else if (main != object.main)
        message = path + " gives back another " + object.name;
    else if (query<FUnknown>(face, FUnknown_iid) != object.identity)
        message = path + " answers FUnknown with another object";
    return message.empty();
}

// A host asks one guarded object of the instance for `askedName`, which it
// must answer when `mustAnswer` (the framework's object offers it to hosts).
// Where it answers, the answer and everything asked of the answer in turn must
// be the guarded object itself.
bool leadsBackToTheGuardedObject(IPluginFactory& factory, Instance& instance, Guarded which, const char* askedName,
                                 bool mustAnswer, std::string& message)
{
    auto object = guardedObject(instance, which);
    if (object.main == nullptr || object.identity == nullptr)
    {
        message = std::string("no ") + object.name;
        return false;
    }

    const auto interfaces = interfacesToAsk(factory);
    const auto asked = std::find_if(interfaces.begin(), interfaces.end(),
                                    [askedName](const AskedInterface& i) { return i.name == askedName; });
    auto* face = query<FUnknown>(object.main, asked->iid);
    if (face == nullptr)
    {
        if (mustAnswer)
            message = std::string("the ") + object.name + " does not offer " + askedName;
        return !mustAnswer;
    }

    if (!isTheGuardedObject(object, face, askedName, message))
        return false;
    for (const auto& next : interfaces)
        if (auto* further = query<FUnknown>(face, next.iid);
            further != nullptr
            && !isTheGuardedObject(object, further, std::string(askedName) + " -> " + next.name, message))
            return false;
    return true;
}

// The component and the controller, connected to each other directly, are
// linked behind their guards: while the host plays, a value set on the
// controller waits for the host's blocks to bring it to the processor (the
// framework's rule, which keeps the two from fighting over a value), so the
// component still saves the value it had.
bool playingHoldsControllerValues(IPluginFactory&, Instance& instance, std::string& message)
{
    startProcessing(instance);
    Vst::ProcessContext context{};
    context.state = Vst::ProcessContext::kPlaying;
    context.sampleRate = 48000.0;
    StereoBlock block(256);
    block.data.processContext = &context;
    const auto gain = parameterNumber("inputGain");
    const auto before = savedValue(instance.state(), "inputGain");
    if (instance.processor->process(block.data) != kResultOk)
        message = "the block was not processed";
    else if (instance.controller->setParamNormalized(gain, 0.25) != kResultOk)
        message = "the controller refused 0.25";
    else if (const auto saved = savedValue(instance.state(), "inputGain"); saved != before)
        message = "while playing, the controller's value reached the processor: " + before + " became " + saved;
    return message.empty();
}

using InstanceCheck = std::function<bool(IPluginFactory&, Instance&, std::string&)>;

// One row of a table of careless calls: a check on a fresh, connected
// instance of its own.
struct InstanceCase
{
    const char* what;
    InstanceCheck check;
};

// Runs every row in a child of its own and reports it.
template <std::size_t rows>
void runInstanceCases(const char* heading, const InstanceCase (&cases)[rows])
{
    std::printf("%s:\n", heading);
    for (const auto& c : cases)
    {
        const auto result = withInstance(c.check);
        report(c.what, result);
        EXPECT_EQ(result.outcome, Outcome::passed) << c.what << ": " << result.message;
    }
}
} // namespace

// Process and parameter calls a careless host makes. A block the component
// cannot take as it stands is refused (not kResultOk) with the host's output
// untouched; a non-finite parameter value leaves the parameter as it was.
TEST(HostileHost, CarelessProcessAndParameterCalls)
{
    using Check = InstanceCheck;
    using Case = InstanceCase;
    const auto refusedBlock = [](int samples, std::function<void(StereoBlock&)> bend) -> Check
    {
        return [samples, bend](IPluginFactory&, Instance& instance, std::string& message)
        {
            startProcessing(instance);
            StereoBlock block(samples);
            bend(block);
            return refusedUntouched(instance, block, message);
        };
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    const Case cases[] = {
        {"1 input bus, null input array", refusedBlock(256, [](StereoBlock& b) { b.data.inputs = nullptr; })},
        {"1 output bus, null output array", refusedBlock(256, [](StereoBlock& b) { b.data.outputs = nullptr; })},
        {"1 output bus, null output array, 0 samples",
         refusedBlock(0, [](StereoBlock& b) { b.data.outputs = nullptr; })},
        {"1 input bus, null input array, 2048 samples",
         refusedBlock(2048, [](StereoBlock& b) { b.data.inputs = nullptr; })},
        {"-1 input buses", refusedBlock(256, [](StereoBlock& b) { b.data.numInputs = -1; })},
        {"an output bus of -1 channels", refusedBlock(256, [](StereoBlock& b) { b.output.numChannels = -1; })},
        {"an input bus of -1 channels, 2048 samples",
         refusedBlock(2048, [](StereoBlock& b) { b.input[0].numChannels = -1; })},
        {"3 channels on the stereo input bus", refusedBlock(256, [](StereoBlock& b) { b.input[0].numChannels = 3; })},
        {"2 input buses", refusedBlock(256, [](StereoBlock& b) { b.data.numInputs = 2; })},
        {"64-bit samples after a 32-bit set-up",
         refusedBlock(256, [](StereoBlock& b) { b.data.symbolicSampleSize = Vst::kSample64; })},
        {"64-bit samples after a 32-bit set-up, 2048 samples",
         refusedBlock(2048, [](StereoBlock& b) { b.data.symbolicSampleSize = Vst::kSample64; })},
        {"sample times near the int64 limit, 2048 samples",
         [](IPluginFactory&, Instance& instance, std::string& message)
         {
             startProcessing(instance);
             Vst::ProcessContext context{};
             context.sampleRate = 48000.0;
             context.projectTimeSamples = context.continousTimeSamples = std::numeric_limits<int64>::max() - 100;
             StereoBlock block(2048);
             block.data.processContext = &context;
             if (instance.processor->process(block.data) != kResultOk || !block.outputFinite())
                 message = "the block was not processed";
             return message.empty();
         }},
        {"the parameter flush: 0 samples, no buses, null arrays",
         [](IPluginFactory& factory, Instance&, std::string& message)
         { return hostileValueThroughBlocks(factory, 0.25, true, message); }},
        {"inputParameterChanges: NaN", [nan](IPluginFactory& factory, Instance&, std::string& message)
         { return hostileValueThroughBlocks(factory, nan, false, message); }},
        {"inputParameterChanges: -inf in the parameter flush",
         [inf](IPluginFactory& factory, Instance&, std::string& message)
         { return hostileValueThroughBlocks(factory, -inf, true, message); }},
        {"setParamNormalized: NaN", [nan](IPluginFactory& factory, Instance&, std::string& message)
         { return hostileValueThroughController(factory, nan, message); }},
        {"setParamNormalized: +inf", [inf](IPluginFactory& factory, Instance&, std::string& message)
         { return hostileValueThroughController(factory, inf, message); }},
        {"parameter changes claiming 2^31 - 1 queues", overclaimedQueuesCutToTheRealOnes},
        {"setBusArrangements: 5 buses each way", [](IPluginFactory&, Instance& instance, std::string& message)
         { return arrangementRefused(instance, 5, false, message); }},
        {"setBusArrangements: 1 bus each way, null arrays",
         [](IPluginFactory&, Instance& instance, std::string& message)
         { return arrangementRefused(instance, 1, true, message); }},
        {"setBusArrangements: -1 buses each way", [](IPluginFactory&, Instance& instance, std::string& message)
         { return arrangementRefused(instance, -1, false, message); }},
    };

    runInstanceCases("process and parameter calls", cases);
}

// Controller, connection and state calls a careless host makes: each is
// refused with an error instead of crashing the host or losing its project.
TEST(HostileHost, CarelessControllerConnectionAndStateCalls)
{
    const auto infoRefused = [](int32 index, bool pastTheCount, bool terminateFirst) -> InstanceCheck
    {
        return [=](IPluginFactory&, Instance& instance, std::string& message)
        { return parameterInfoRefused(instance, index, pastTheCount, terminateFirst, message); };
    };
    const auto stateRefused = [](double keptFraction) -> InstanceCheck
    {
        return [keptFraction](IPluginFactory&, Instance& instance, std::string& message)
        { return shortWrittenStateRefused(instance, keptFraction, message); };
    };
    constexpr int32 largest = std::numeric_limits<int32>::max();

    const InstanceCase cases[] = {
        {"getParameterInfo: index -1", infoRefused(-1, false, false)},
        {"getParameterInfo: index the count", infoRefused(0, true, false)},
        {"getParameterInfo: index 2^31 - 1", infoRefused(largest, false, false)},
        {"getParameterInfo: index 0 after terminate", infoRefused(0, false, true)},
        {"notify the component: no attributes, not connected",
         [](IPluginFactory&, Instance& instance, std::string& message)
         { return attributelessMessageRefused(instance, instance.component, "JuceVST3EditController", message); }},
        {"notify the controller: a text without attributes",
         [](IPluginFactory&, Instance& instance, std::string& message)
         { return attributelessMessageRefused(instance, instance.controller, "TextMessage", message); }},
        {"getState: a stream that keeps no byte", stateRefused(0.0)},
        {"getState: a stream that keeps half of each write", stateRefused(0.5)},
    };

    runInstanceCases("controller, connection and state calls", cases);
}

namespace
{
// The host's side of the messages between the two halves, for a host that
// links them through proxies of its own: an attribute list that holds
// integers (all the framework's link message carries), a message, and the
// host application that makes messages.
class HostAttributes : public Vst::IAttributeList
{
public:
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API setInt(AttrID id, int64 value) override
    {
        integers[id] = value;
        return kResultOk;
    }
    tresult PLUGIN_API getInt(AttrID id, int64& value) override
    {
        const auto found = integers.find(id);
        if (found == integers.end())
            return kResultFalse;
        value = found->second;
        return kResultOk;
    }
    tresult PLUGIN_API setFloat(AttrID, double) override { return kNotImplemented; }
    tresult PLUGIN_API getFloat(AttrID, double&) override { return kResultFalse; }
    tresult PLUGIN_API setString(AttrID, const Vst::TChar*) override { return kNotImplemented; }
    tresult PLUGIN_API getString(AttrID, Vst::TChar*, uint32) override { return kResultFalse; }
    tresult PLUGIN_API setBinary(AttrID, const void*, uint32) override { return kNotImplemented; }
    tresult PLUGIN_API getBinary(AttrID, const void*&, uint32&) override { return kResultFalse; }

private:
    std::map<std::string, int64> integers;
};

class HostMessage final : public Vst::IMessage
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, Vst::IMessage_iid) || FUnknownPrivate::iidEqual(iid, FUnknown_iid))
        {
            *obj = static_cast<Vst::IMessage*>(this);
            addRef();
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override
    {
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    FIDString PLUGIN_API getMessageID() override { return id.c_str(); }
    void PLUGIN_API setMessageID(FIDString newId) override { id = newId != nullptr ? newId : ""; }
    Vst::IAttributeList* PLUGIN_API getAttributes() override { return &attributes; }

private:
    uint32 references = 1;
    std::string id;
    HostAttributes attributes;
};

class HostApplication : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, Vst::IHostApplication_iid) || FUnknownPrivate::iidEqual(iid, FUnknown_iid))
        {
            *obj = static_cast<Vst::IHostApplication*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getName(Vst::String128 name) override
    {
        const char text[] = "hostile host";
        for (std::size_t i = 0; i < sizeof text; ++i)
            name[i] = (Vst::TChar)text[i];
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(TUID classId, TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(classId, Vst::IMessage_iid) && FUnknownPrivate::iidEqual(iid, Vst::IMessage_iid))
        {
            *obj = static_cast<Vst::IMessage*>(new HostMessage);
            return kResultOk;
        }
        *obj = nullptr;
        return kResultFalse;
    }
};

// A host's proxy for one half: the other half is connected to the proxy, which
// hands every message on to the half it stands for, and notes the integer the
// framework's link message carries.
class HostProxy : public Vst::IConnectionPoint
{
public:
    explicit HostProxy(Vst::IConnectionPoint* half)
        : target(half)
    {
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, Vst::IConnectionPoint_iid) || FUnknownPrivate::iidEqual(iid, FUnknown_iid))
        {
            *obj = static_cast<Vst::IConnectionPoint*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API notify(Vst::IMessage* message) override
    {
        if (message != nullptr && message->getAttributes() != nullptr)
            message->getAttributes()->getInt(linkAttribute, linkValue);
        return target->notify(message);
    }

    // The framework's link message names its controller with this integer.
    static constexpr const char* linkAttribute = "JuceVST3EditController";
    int64 linkValue = 0;

private:
    IConnectionPoint* target;
};

// A component and a controller made by the factory and initialised with the
// host's application, not yet connected.
struct Halves
{
    Halves(IPluginFactory& factory, HostApplication& host)
    {
        PClassInfo componentInfo{}, controllerInfo{};
        factory.getClassInfo(0, &componentInfo);
        factory.getClassInfo(1, &controllerInfo);
        void* obj = nullptr;
        if (factory.createInstance(componentInfo.cid, Vst::IComponent_iid, &obj) == kResultOk)
            component = static_cast<Vst::IComponent*>(obj);
        obj = nullptr;
        if (factory.createInstance(controllerInfo.cid, Vst::IEditController_iid, &obj) == kResultOk)
            controller = static_cast<Vst::IEditController*>(obj);
        if (component == nullptr || controller == nullptr)
            return;
        component->initialize(&host);
        controller->initialize(&host);
        componentPoint = query<Vst::IConnectionPoint>(component, Vst::IConnectionPoint_iid);
        controllerPoint = query<Vst::IConnectionPoint>(controller, Vst::IConnectionPoint_iid);
    }

    bool valid() const { return componentPoint != nullptr && controllerPoint != nullptr; }

    // Connected to each other directly, as most hosts do.
    void connectDirectly()
    {
        componentPoint->connect(controllerPoint);
        controllerPoint->connect(componentPoint);
    }

    // Connected through the host's proxies, as some hosts do.
    void connectThrough(HostProxy& toController, HostProxy& toComponent)
    {
        componentPoint->connect(&toController);
        controllerPoint->connect(&toComponent);
    }

    // A value set on the controller reaches the processor: the component
    // saves it.
    bool linked(std::string& message)
    {
        const auto gain = parameterNumber("inputGain");
        HostStream saved;
        if (controller->setParamNormalized(gain, 0.25) != kResultOk)
            message = "the controller has no input gain to set";
        else if (component->getState(&saved); savedValue(saved.bytes, "inputGain") != "0.25")
            message = "a value set on the controller does not reach the processor";
        return message.empty();
    }

    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
};

// What a host hands the controller's connect.
enum class Peer
{
    itself,
    unconnectedController, // another controller of the module, not yet connected
    connectedController,   // the controller of another instance, connected
    frameworkController,   // the framework's controller behind another instance's, as its link message names it
    component,             // its own component, directly
    proxy                  // the host's proxy for its own component
};

// The controller's connect to `peer`: a component of ours or a host's proxy
// links the two halves; any controller is refused, and a proper connect
// afterwards still links them.
bool controllerConnectedTo(IPluginFactory& factory, Peer peer, std::string& message)
{
    HostApplication host;
    Halves halves(factory, host), other(factory, host);
    if (!halves.valid() || !other.valid())
    {
        message = "no instance";
        return false;
    }
    HostProxy otherToController(other.controllerPoint), otherToComponent(other.componentPoint);

    Vst::IConnectionPoint* wrong = nullptr;
    switch (peer)
    {
        case Peer::itself:
            wrong = halves.controllerPoint;
            break;
        case Peer::unconnectedController:
            wrong = other.controllerPoint;
            break;
        case Peer::connectedController:
            other.connectDirectly();
            wrong = other.controllerPoint;
            break;
        case Peer::frameworkController:
            other.connectThrough(otherToController, otherToComponent);
            if (otherToComponent.linkValue == 0)
            {
                message = "the other instance sent no link message";
                return false;
            }
            wrong = query<Vst::IConnectionPoint>(reinterpret_cast<FUnknown*>(otherToComponent.linkValue),
                                                 Vst::IConnectionPoint_iid);
            break;
        case Peer::component:
            halves.connectDirectly();
            return halves.linked(message);
        case Peer::proxy:
        {
            HostProxy toController(halves.controllerPoint), toComponent(halves.componentPoint);
            halves.connectThrough(toController, toComponent);
            return halves.linked(message);
        }
    }

    if (wrong == nullptr)
        message = "no connection point to hand over";
    else if (const auto answer = halves.controllerPoint->connect(wrong); answer == kResultOk)
        message = "the controller took the peer";
    if (!message.empty())
        return false;
    halves.connectDirectly();
    if (!halves.linked(message))
        message = "after the refused connect, " + message;
    return message.empty();
}
} // namespace

// What a host hands the controller's connect: the controller itself or any
// other controller is refused (the framework would take it for a component
// and crash, or link to another instance's processor); the component, or the
// host's proxy for it, links the two halves as before.
TEST(HostileHost, TheControllerConnectsOnlyToAComponentOrAHostsProxy)
{
    const struct
    {
        const char* what;
        Peer peer;
    } cases[] = {
        {"connect the controller to itself", Peer::itself},
        {"connect the controller to another, unconnected", Peer::unconnectedController},
        {"connect the controller to another instance's", Peer::connectedController},
        {"connect the controller to the framework's behind another", Peer::frameworkController},
        {"connect the controller to its component", Peer::component},
        {"connect the controller to the host's proxy", Peer::proxy},
    };

    std::printf("controller connections:\n");
    for (const auto& c : cases)
    {
        const auto result = withModule([&c](IPluginFactory& factory, std::string& message)
                                       { return controllerConnectedTo(factory, c.peer, message); });
        report(c.what, result);
        EXPECT_EQ(result.outcome, Outcome::passed) << c.what << ": " << result.message;
    }
}

// Every interface a host gets from the guarded component, controller or editor
// view, and every interface asked of that in turn, is the guarded object
// itself, with its guard: none leads to the framework's object behind it. The
// interfaces hosts rely on are still offered, and the component and controller,
// connected, still work together behind their guards.
TEST(HostileHost, EveryInterfaceLeadsBackToTheGuardedObject)
{
    const auto leadsBack = [](Guarded which, const char* asked, bool mustAnswer) -> InstanceCheck
    {
        return [=](IPluginFactory& factory, Instance& instance, std::string& message)
        { return leadsBackToTheGuardedObject(factory, instance, which, asked, mustAnswer, message); };
    };
    // Whether a host relies on the interface, which must then be answered.
    constexpr bool mustAnswer = true, mayRefuse = false;

    const InstanceCase cases[] = {
        {"the controller as IEditController2", leadsBack(Guarded::controller, "IEditController2", mustAnswer)},
        {"the controller as IMidiMapping", leadsBack(Guarded::controller, "IMidiMapping", mustAnswer)},
        {"the controller as IUnitInfo", leadsBack(Guarded::controller, "IUnitInfo", mustAnswer)},
        {"the controller as IInfoListener", leadsBack(Guarded::controller, "IInfoListener", mustAnswer)},
        {"the controller as IConnectionPoint", leadsBack(Guarded::controller, "IConnectionPoint", mustAnswer)},
        {"the controller as IPluginBase", leadsBack(Guarded::controller, "IPluginBase", mustAnswer)},
        {"the controller as IDependent", leadsBack(Guarded::controller, "IDependent", mayRefuse)},
        {"the controller as its class ID", leadsBack(Guarded::controller, "the controller's class ID", mayRefuse)},
        {"the component as IAudioProcessor", leadsBack(Guarded::component, "IAudioProcessor", mustAnswer)},
        {"the component as IConnectionPoint", leadsBack(Guarded::component, "IConnectionPoint", mustAnswer)},
        {"the component as IUnitInfo", leadsBack(Guarded::component, "IUnitInfo", mustAnswer)},
        {"the component as IProcessContextRequirements",
         leadsBack(Guarded::component, "IProcessContextRequirements", mustAnswer)},
        {"the component as its class ID", leadsBack(Guarded::component, "the component's class ID", mayRefuse)},
        {"the editor view as IPlugViewContentScaleSupport",
         leadsBack(Guarded::editorView, "IPlugViewContentScaleSupport", mustAnswer)},
        {"the editor view as IDependent", leadsBack(Guarded::editorView, "IDependent", mayRefuse)},
        {"connected pair: playing holds controller values", playingHoldsControllerValues},
    };

    runInstanceCases("interfaces of the guarded objects", cases);
}

TEST(HostileHost, CraftedComponentStatesNeitherCrashNorHangAndAlwaysReload)
{
    int bad = 0;
    std::printf("component states (%s):\n", modulePath);
    for (const auto& c : componentStates())
    {
        const auto result = withModule([&c](IPluginFactory& factory, std::string& message)
                                       { return stateRoundTrip(factory, c, message); });
        report(c.what, result);
        if (result.outcome != Outcome::passed)
        {
            ++bad;
            ADD_FAILURE() << c.what << ": " << describe(result.outcome) << " " << result.message;
        }
    }
    EXPECT_EQ(bad, 0);
}

// A block longer than the announced maximum is processed as if the host had
// sent blocks of the maximum; a maximum of zero or less, or one far beyond any
// host's, is refused and the instance keeps working with the one before.
TEST(HostileHost, CarelessBlockSizes)
{
    struct Case
    {
        const char* what;
        Steinberg::int32 announced;
        int hostBlock;
        bool refused;
    };
    const Case cases[] = {
        {"600 samples against a maximum of 512", 512, 600, false},
        {"8192 samples against a maximum of 512", 512, 8192, false},
        {"65536 samples against a maximum of 64", 64, 65536, false},
        {"a maximum of -5", -5, 512, true},
        {"a maximum of 0", 0, 512, true},
        {"a maximum of 2^31 - 1", 0x7fffffff, 512, true},
    };

    std::printf("block sizes:\n");
    for (const auto& c : cases)
    {
        const auto result = withModule(
            [&c](IPluginFactory& factory, std::string& message)
            {
                constexpr int total = 65536;
                tresult setup = kResultOk, referenceSetup = kResultOk;
                const auto out = processNoise(factory, c.announced, c.hostBlock, total, setup);
                if ((setup != kResultOk) != c.refused)
                {
                    message = c.refused ? "the maximum was accepted" : "the maximum was refused";
                    return false;
                }
                for (float x : out)
                    if (!std::isfinite(x) || std::abs(x) > 8.0f)
                    {
                        message = "output not finite or out of range";
                        return false;
                    }
                if (std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }))
                {
                    message = "no output was written";
                    return false;
                }

                // The same audio in blocks the wrapper expects; when the
                // maximum was refused, the host's blocks (not over the
                // wrapper's default maximum of 1024) at the wrapper's default
                // rate of 44.1 kHz.
                const auto reference = c.refused
                                           ? processNoise(factory, 1024, c.hostBlock, total, referenceSetup, 44100.0)
                                           : processNoise(factory, c.announced, c.announced, total, referenceSetup);
                if (out != reference)
                {
                    message = "not the audio of blocks of the announced maximum";
                    return false;
                }
                return true;
            });
        report(c.what, result);
        EXPECT_EQ(result.outcome, Outcome::passed) << c.what << ": " << result.message;
    }
}

int main(int argc, char** argv)
{
    return raw_vst3::runTestsOnModule(argc, argv, hostile::modulePath, "path of the built module");
}
