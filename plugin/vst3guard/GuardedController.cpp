#include "GuardedController.h"

#include <cmath>
#include <new>

#include "EntryBoundary.h"
#include "GuardedEditorView.h"
#include "InterfaceIds.h"

namespace vst3_guard
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using entry_boundary::answerOr;

GuardedController::GuardedController(IEditController* wrapped)
    : controller(wrapped)
{
    void* found = nullptr;
    if (controller->queryInterface(IConnectionPoint_iid, &found) == kResultOk)
        connection = static_cast<IConnectionPoint*>(found);
}

GuardedController::~GuardedController()
{
    if (connection != nullptr)
        connection->release();
    controller->release();
}

tresult PLUGIN_API GuardedController::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    *obj = nullptr;

    if (sameInterface(iid, FUnknown_iid) || sameInterface(iid, IPluginBase_iid)
        || sameInterface(iid, IEditController_iid))
        *obj = static_cast<IEditController*>(this);
    else if (sameInterface(iid, IConnectionPoint_iid) && connection != nullptr)
        *obj = static_cast<IConnectionPoint*>(this);
    else
        return answerOr(kInternalError, [&] { return controller->queryInterface(iid, obj); });

    addRef();
    return kResultOk;
}

uint32 PLUGIN_API GuardedController::addRef()
{
    return ++references;
}

uint32 PLUGIN_API GuardedController::release()
{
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
                        auto* guarded = new (std::nothrow) GuardedEditorView(view);
                        if (guarded == nullptr)
                            view->release();
                        return guarded;
                    });
}

tresult PLUGIN_API GuardedController::connect(IConnectionPoint* other)
{
    return answerOr(kInternalError, [&] { return connection->connect(other); });
}

tresult PLUGIN_API GuardedController::disconnect(IConnectionPoint* other)
{
    return answerOr(kInternalError, [&] { return connection->disconnect(other); });
}

tresult PLUGIN_API GuardedController::notify(IMessage* message)
{
    // The framework reads the attributes of a text message without looking.
    if (message != nullptr && message->getAttributes() == nullptr)
        return kInvalidArgument;
    return answerOr(kInternalError, [&] { return connection->notify(message); });
}
} // namespace vst3_guard
