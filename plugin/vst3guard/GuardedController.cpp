/*
 * Puts a guard in front of the framework's edit controller. The constructor asks the framework's
 * controller once for each optional interface and keeps what it gets, and queryInterface offers
 * only the interfaces that were found. Nearly every call is passed on inside answerOr, which turns
 * anything thrown into a fixed answer. A few calls check their arguments before passing on. While
 * a framework connection point exists, it is registered with framework_connection_points so that
 * connect and disconnect can pass the framework peers it recognises.
 */
#include "GuardedController.h"

#include <cmath>
#include <new>

#include "EntryBoundary.h"
#include "FrameworkConnectionPoints.h"
#include "HeldInterfaces.h"
#include "GuardedEditorView.h"
#include "InterfaceIds.h"

namespace vst3_guard
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using entry_boundary::answerOr;

// Each optional pointer stays null when the framework's controller lacks that interface, and
// queryInterface uses that null to decide what to offer.
GuardedController::GuardedController(IEditController* wrapped)
    : UnitInfoPassedOn(*wrapped)
    , controller(wrapped)
    , controller2(queryFrom<IEditController2>(wrapped, IEditController2_iid))
    , connection(queryFrom<IConnectionPoint>(wrapped, IConnectionPoint_iid))
    , midiMapping(queryFrom<IMidiMapping>(wrapped, IMidiMapping_iid))
    , channelContext(queryFrom<ChannelContext::IInfoListener>(wrapped, ChannelContext::IInfoListener_iid))
{
    // Registration pairs this object with the framework's point, and the destructor's leave undoes
    // it.
    if (connection != nullptr)
        framework_connection_points::enter(this, connection);
}

GuardedController::~GuardedController()
{
    // Leaving comes before any reference is dropped, which is the reverse of the order in the
    // constructor.
    framework_connection_points::leave(this);
    releaseIfHeld(channelContext);
    releaseIfHeld(midiMapping);
    releaseIfHeld(connection);
    releaseIfHeld(controller2);
    // The controller is released directly because it is never null, unlike the optional interfaces
    // above it.
    controller->release();
}

tresult PLUGIN_API GuardedController::queryInterface(const TUID iid, void** obj)
{
    // With nowhere to write, nothing is touched and no reference is added.
    if (obj == nullptr)
        return kInvalidArgument;

    *obj = nullptr;

    // FUnknown and IPluginBase are reached through the IEditController base, because a plain cast
    // to FUnknown would be ambiguous with this many bases.
    if (sameInterface(iid, FUnknown_iid) || sameInterface(iid, IPluginBase_iid)
        || sameInterface(iid, IEditController_iid))
        *obj = static_cast<IEditController*>(this);
    else if (sameInterface(iid, IEditController2_iid) && controller2 != nullptr)
        *obj = static_cast<IEditController2*>(this);
    else if (sameInterface(iid, IConnectionPoint_iid) && connection != nullptr)
        *obj = static_cast<IConnectionPoint*>(this);
    else if (sameInterface(iid, IMidiMapping_iid) && midiMapping != nullptr)
        *obj = static_cast<IMidiMapping*>(this);
    else if (sameInterface(iid, IUnitInfo_iid) && hasUnits())
        *obj = static_cast<IUnitInfo*>(this);
    else if (sameInterface(iid, ChannelContext::IInfoListener_iid) && channelContext != nullptr)
        *obj = static_cast<ChannelContext::IInfoListener*>(this);
    else
        return kNoInterface;

    // Every successful query adds one reference, and the caller must give it back with release.
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API GuardedController::addRef()
{
    return ++references;
}

uint32 PLUGIN_API GuardedController::release()
{
    // The decremented count is kept in a local so that no member is read after delete this.
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API GuardedController::initialize(FUnknown* context)
{
    return answerOr(kInternalError, [&] { return controller->initialize(context); });
}
tresult PLUGIN_API GuardedController::terminate()
{
    return answerOr(kInternalError, [&] { return controller->terminate(); });
}

tresult PLUGIN_API GuardedController::setComponentState(IBStream* state)
{
    return answerOr(kInternalError, [&] { return controller->setComponentState(state); });
}
tresult PLUGIN_API GuardedController::setState(IBStream* state)
{
    return answerOr(kInternalError, [&] { return controller->setState(state); });
}
tresult PLUGIN_API GuardedController::getState(IBStream* state)
{
    return answerOr(kInternalError, [&] { return controller->getState(state); });
}
int32 PLUGIN_API GuardedController::getParameterCount()
{
    return answerOr(0, [&] { return controller->getParameterCount(); });
}

tresult PLUGIN_API GuardedController::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    return answerOr(kInternalError,
                    [&]
                    {
                        // The count is asked anew on each call. For example, with 3 parameters,
                        // indices 0 to 2 pass and -1 or 3 are refused. The cast gives both returns
                        // of the lambda one type.
                        if (paramIndex < 0 || paramIndex >= controller->getParameterCount())
                            return (tresult)kInvalidArgument;
                        return controller->getParameterInfo(paramIndex, info);
                    });
}

tresult PLUGIN_API GuardedController::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    return answerOr(kInternalError, [&] { return controller->getParamStringByValue(id, valueNormalized, string); });
}

tresult PLUGIN_API GuardedController::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    return answerOr(kInternalError, [&] { return controller->getParamValueByString(id, string, valueNormalized); });
}

ParamValue PLUGIN_API GuardedController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    return answerOr(0, [&] { return controller->normalizedParamToPlain(id, valueNormalized); });
}

ParamValue PLUGIN_API GuardedController::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    return answerOr(0, [&] { return controller->plainParamToNormalized(id, plainValue); });
}

ParamValue PLUGIN_API GuardedController::getParamNormalized(ParamID id)
{
    return answerOr(0, [&] { return controller->getParamNormalized(id); });
}

tresult PLUGIN_API GuardedController::setParamNormalized(ParamID id, ParamValue value)
{
    // NaN and both infinities fail isfinite, so they are refused before the framework can clamp
    // them.
    if (!std::isfinite(value))
        return kInvalidArgument;
    return answerOr(kInternalError, [&] { return controller->setParamNormalized(id, value); });
}

tresult PLUGIN_API GuardedController::setComponentHandler(IComponentHandler* handler)
{
    return answerOr(kInternalError, [&] { return controller->setComponentHandler(handler); });
}

IPlugView* PLUGIN_API GuardedController::createView(FIDString name)
{
    return answerOr(nullptr,
                    [&]() -> IPlugView*
                    {
                        auto* view = controller->createView(name);
                        if (view == nullptr)
                            return nullptr;
                        // The guarded view takes over the framework view's reference. If the
                        // allocation fails, that reference is given back and the host sees null,
                        // just as it would for no view.
                        auto* guarded = new (std::nothrow) GuardedEditorView(view);
                        if (guarded == nullptr)
                            view->release();
                        return guarded;
                    });
}

tresult PLUGIN_API GuardedController::setKnobMode(KnobMode mode)
{
    // Reachable only through the IEditController2 that queryInterface offers when controller2 is
    // held.
    return answerOr(kInternalError, [&] { return controller2->setKnobMode(mode); });
}

tresult PLUGIN_API GuardedController::openHelp(TBool onlyCheck)
{
    return answerOr(kInternalError, [&] { return controller2->openHelp(onlyCheck); });
}

tresult PLUGIN_API GuardedController::openAboutBox(TBool onlyCheck)
{
    return answerOr(kInternalError, [&] { return controller2->openAboutBox(onlyCheck); });
}

tresult PLUGIN_API GuardedController::connect(IConnectionPoint* other)
{
    return answerOr(kInternalError,
                    [&]() -> tresult
                    {
                        // The framework takes its peer for a component and asks
                        // it for the audio processor behind it: a controller
                        // answers with its own (another instance's, or none,
                        // which the framework then reads).
                        if (auto* peerController =
                                other != nullptr ? queryFrom<IEditController>(other, IEditController_iid) : nullptr)
                        {
                            // Drops the reference the query added before refusing the peer.
                            peerController->release();
                            return kInvalidArgument;
                        }
                        // behind() turns a registered guarded peer into the framework point
                        // registered with it.
                        return connection->connect(framework_connection_points::behind(other));
                    });
}

tresult PLUGIN_API GuardedController::disconnect(IConnectionPoint* other)
{
    // The peer is mapped the same way as in connect, so the framework sees the point it was linked
    // to.
    return answerOr(kInternalError, [&] { return connection->disconnect(framework_connection_points::behind(other)); });
}

tresult PLUGIN_API GuardedController::notify(IMessage* message)
{
    // The framework reads the attributes of a text message without looking.
    if (message != nullptr && message->getAttributes() == nullptr)
        return kInvalidArgument;
    // connection is held whenever IConnectionPoint was offered, which is the only way to reach
    // this call.
    return answerOr(kInternalError, [&] { return connection->notify(message); });
}

tresult PLUGIN_API GuardedController::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                                  CtrlNumber midiControllerNumber, ParamID& id)
{
    // Offered only when midiMapping is held, so this pointer is set here.
    return answerOr(kInternalError, [&]
                    { return midiMapping->getMidiControllerAssignment(busIndex, channel, midiControllerNumber, id); });
}

tresult PLUGIN_API GuardedController::setChannelContextInfos(IAttributeList* list)
{
    // Offered only when channelContext is held, so this pointer is set here.
    return answerOr(kInternalError, [&] { return channelContext->setChannelContextInfos(list); });
}
} // namespace vst3_guard
