#pragma once

#include <atomic>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include "BlockAdmission.h"
#include "FiniteParameterChanges.h"
#include "UnitInfoPassedOn.h"

// The audio component a host gets from our factory: the framework's
// component, with six calls checked before it sees them.
//  - setState reads the host's whole stream and hands the framework only a
//    state whose private-data trailer is sound (PrivateDataTrailer.h);
//  - setupProcessing refuses a maximum block size of zero or less, or one no
//    host uses (which would make the framework allocate gigabytes);
//  - setBusArrangements refuses (kResultFalse) more buses than the component
//    has, a negative count or a missing array; the framework answers more
//    buses with false, which reads as kResultOk;
//  - process refuses a block that does not fit the component as set up
//    (BlockAdmission.h), withholds non-finite parameter values and queues
//    beyond the parameters there are (FiniteParameterChanges.h) and hands a
//    block longer than the announced maximum over in pieces;
//  - getState writes into the host's stream with a byte count and answers
//    kResultFalse when the host kept less than it was given (the framework
//    passes no count, and would report a cut state as saved);
//  - notify refuses a message without attributes, which the framework reads
//    without looking.
// Every other call passes straight through. Each public interface the
// framework's component offers, this object offers as its own, and nothing
// else: every interface a host gets from it leads back to this object, never
// to the framework's (FrameworkConnectionPoints.h tells how the framework's
// component still finds its controller). No exception leaves any call: one
// thrown behind it is answered with kInternalError (or 0).
namespace vst3_guard
{
// Largest maximum block size accepted from setupProcessing.
inline constexpr Steinberg::int32 maxAnnouncedBlockSize = 1 << 18;

class GuardedComponent : public Steinberg::Vst::IComponent,
                         public Steinberg::Vst::IAudioProcessor,
                         public Steinberg::Vst::IConnectionPoint,
                         public UnitInfoPassedOn,
                         public Steinberg::Vst::IProcessContextRequirements
{
public:
    // Takes over the caller's reference to `component`, which must offer
    // IAudioProcessor too. The new object holds one reference for the caller.
    explicit GuardedComponent(Steinberg::Vst::IComponent* component);
    virtual ~GuardedComponent();

    GuardedComponent(const GuardedComponent&) = delete;
    GuardedComponent& operator=(const GuardedComponent&) = delete;

    // FUnknown: the interfaces above, each where the framework's component
    // offers it; kNoInterface for any other.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IComponent
    Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                             Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                                 Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                    Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // IConnectionPoint: a guarded controller of this module is connected
    // through the framework's connection point behind it.
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

    // IProcessContextRequirements
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

private:
    // The framework's component and the interfaces we pass calls on to (each
    // holds one reference; the optional ones may be null).
    Steinberg::Vst::IComponent* component;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IConnectionPoint* connection = nullptr;
    Steinberg::Vst::IProcessContextRequirements* contextRequirements = nullptr;

    // The maximum block size the framework last accepted; before any
    // setupProcessing the framework prepares for 1024 samples.
    std::atomic<Steinberg::int32> announcedMaxBlockSize{1024};
    BlockAdmission admission;
    // The host's parameter changes of the block in process (audio thread).
    FiniteParameterChanges finiteChanges;
    std::atomic<Steinberg::uint32> references{1};
};
} // namespace vst3_guard
