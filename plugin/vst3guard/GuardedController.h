#pragma once

#include <atomic>

#include <pluginterfaces/vst/ivstchannelcontextinfo.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include "UnitInfoPassedOn.h"

// The edit controller a host gets from our factory: the framework's
// controller, with five calls checked before it sees them.
//  - setParamNormalized: the framework clamps the value into 0..1, which lets
//    a NaN through to the parameter, where it stays, is saved as "nan" and
//    loads back as the default; a value that is not a finite number is
//    refused and the parameter keeps its value;
//  - getParameterInfo: the framework throws for an index outside its list;
//    such an index is refused;
//  - createView: the framework's view comes wrapped in GuardedEditorView;
//  - notify refuses a message without attributes, which the framework reads
//    without looking;
//  - connect refuses any controller as the peer (itself, another of ours, the
//    framework's or another plug-in's) with kInvalidArgument: the framework
//    takes the peer's audio processor as its own, so it would link to another
//    instance's or crash on a controller not yet linked. A component of ours
//    and a host's proxy (a connection point that is no controller) still link.
// Every other call passes straight through. Each public interface the
// framework's controller offers, this object offers as its own, and nothing
// else: every interface a host gets from it leads back to this object, so the
// checks above hold whichever interface a host comes through (and
// FrameworkConnectionPoints.h tells how the framework's controller still finds
// its component). No exception leaves any call: one thrown behind it is
// answered with kInternalError (or null, 0).
namespace vst3_guard
{
class GuardedController : public Steinberg::Vst::IEditController,
                          public Steinberg::Vst::IEditController2,
                          public Steinberg::Vst::IConnectionPoint,
                          public Steinberg::Vst::IMidiMapping,
                          public UnitInfoPassedOn,
                          public Steinberg::Vst::ChannelContext::IInfoListener
{
public:
    // Takes over the caller's reference to `controller`. The new object holds
    // one reference for the caller.
    explicit GuardedController(Steinberg::Vst::IEditController* controller);
    virtual ~GuardedController();

    GuardedController(const GuardedController&) = delete;
    GuardedController& operator=(const GuardedController&) = delete;

    // FUnknown: IEditController (and its bases) and, each where the
    // framework's controller offers it, the other interfaces above;
    // kNoInterface for any other.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IEditController
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    // kInvalidArgument for an index outside 0 .. getParameterCount() - 1.
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                   Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                        Steinberg::Vst::ParamValue valueNormalized,
                                                        Steinberg::Vst::String128 string) override;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                        Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue plainValue) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
    // kInvalidArgument, leaving the parameter as it is, for a value that is
    // not a finite number.
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
    // The framework's view, guarded; null where the framework has none.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

    // IEditController2
    Steinberg::tresult PLUGIN_API setKnobMode(Steinberg::Vst::KnobMode mode) override;
    Steinberg::tresult PLUGIN_API openHelp(Steinberg::TBool onlyCheck) override;
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;

    // IConnectionPoint: a guarded component of this module is connected
    // through the framework's connection point behind it; kInvalidArgument,
    // nothing connected, for a peer that is a controller.
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

    // IMidiMapping
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;

    // ChannelContext::IInfoListener
    Steinberg::tresult PLUGIN_API setChannelContextInfos(Steinberg::Vst::IAttributeList* list) override;

private:
    // The framework's controller and the interfaces we pass calls on to (each
    // holds one reference; all but the controller may be null).
    Steinberg::Vst::IEditController* controller;
    Steinberg::Vst::IEditController2* controller2 = nullptr;
    Steinberg::Vst::IConnectionPoint* connection = nullptr;
    Steinberg::Vst::IMidiMapping* midiMapping = nullptr;
    Steinberg::Vst::ChannelContext::IInfoListener* channelContext = nullptr;
    std::atomic<Steinberg::uint32> references{1};
};
} // namespace vst3_guard
