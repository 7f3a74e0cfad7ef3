/*
 * Lets the framework read the host's parameter changes for one block through one reusable pair of
 * objects. over points the outer object at the host's changes. getParameterData points the single
 * FiniteQueue at the host's queue of that index, and its getPoint reports a point with a
 * non-finite value as missing. addRef and release do nothing, because both objects live inside
 * their owner.
 */
#include "FiniteParameterChanges.h"

#include <algorithm>
#include <cmath>

#include "InterfaceIds.h"

namespace vst3_guard
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Answers only for the object's own interface and FUnknown, and writes null into obj for any other
// interface.
tresult answer(const TUID iid, const TUID ownIid, void* self, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    const bool known = sameInterface(iid, ownIid) || sameInterface(iid, FUnknown_iid);
    *obj = known ? self : nullptr;
    return known ? kResultOk : kNoInterface;
}
} // namespace

IParameterChanges* FiniteParameterChanges::over(IParameterChanges* hostChanges)
{
    host = hostChanges;
    // Drops the queue from the previous block, so the queue never refers to changes that are no
    // longer current.
    queue.host = nullptr;
    return host != nullptr ? this : nullptr;
}

tresult PLUGIN_API FiniteParameterChanges::queryInterface(const TUID iid, void** obj)
{
    return answer(iid, IParameterChanges_iid, static_cast<IParameterChanges*>(this), obj);
}

int32 PLUGIN_API FiniteParameterChanges::getParameterCount()
{
    // A negative claim from the host counts as 0.
    return std::clamp<int32>(host->getParameterCount(), 0, maxParameterQueues);
}

IParamValueQueue* PLUGIN_API FiniteParameterChanges::getParameterData(int32 index)
{
    queue.host = host->getParameterData(index);
    return queue.host != nullptr ? &queue : nullptr;
}

IParamValueQueue* PLUGIN_API FiniteParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    return host->addParameterData(id, index);
}

tresult PLUGIN_API FiniteParameterChanges::FiniteQueue::queryInterface(const TUID iid, void** obj)
{
    return answer(iid, IParamValueQueue_iid, static_cast<IParamValueQueue*>(this), obj);
}

ParamID PLUGIN_API FiniteParameterChanges::FiniteQueue::getParameterId()
{
    return host->getParameterId();
}

int32 PLUGIN_API FiniteParameterChanges::FiniteQueue::getPointCount()
{
    return host->getPointCount();
}

tresult PLUGIN_API FiniteParameterChanges::FiniteQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    const auto result = host->getPoint(index, sampleOffset, value);
    // A failure from the host passes through unchanged. Only a successful read of a NaN or an
    // infinity becomes kResultFalse.
    return result == kResultOk && !std::isfinite(value) ? kResultFalse : result;
}

tresult PLUGIN_API FiniteParameterChanges::FiniteQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    return host->addPoint(sampleOffset, value, index);
}
} // namespace vst3_guard
