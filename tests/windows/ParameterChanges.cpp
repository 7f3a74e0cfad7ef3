/*
 * Implements the two VST3 parameter-change interfaces over plain vectors, so a host can queue
 * values per parameter before a block and the processor can read them back by index. A
 * ParameterChanges object owns its queues by value. Each queue owns its points. Both identify
 * incoming interface ids through the shared answer helper.
 */
#include "ParameterChanges.h"

#include <cstring>

using namespace Steinberg;

namespace bare_host
{
namespace
{
// Shared by both queryInterface methods. It accepts the object's own interface id or FUnknown's
// and hands back self without adding a reference. For any other id it nulls *object and returns
// kNoInterface.
tresult answer(const TUID iid, const TUID ownIid, void* self, void** object)
{
    const bool known = std::memcmp(iid, ownIid, sizeof(TUID)) == 0 || std::memcmp(iid, FUnknown_iid, sizeof(TUID)) == 0;
    *object = known ? self : nullptr;
    return known ? kResultOk : kNoInterface;
}
} // namespace

tresult PLUGIN_API ParameterValueQueue::queryInterface(const TUID iid, void** object)
{
    return answer(iid, Vst::IParamValueQueue_iid, static_cast<Vst::IParamValueQueue*>(this), object);
}

tresult PLUGIN_API ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    // A negative index or one at or past the count gives kInvalidArgument and leaves both outputs
    // untouched.
    if (index < 0 || index >= (int32)points.size())
        return kInvalidArgument;
    sampleOffset = points[(size_t)index].offset;
    value = points[(size_t)index].value;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // Points are appended in call order, not sorted by offset. The returned index is the new
    // point's position, for example 0 for the first point.
    index = (int32)points.size();
    points.push_back({sampleOffset, value});
    return kResultOk;
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** object)
{
    return answer(iid, Vst::IParameterChanges_iid, static_cast<Vst::IParameterChanges*>(this), object);
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    return index >= 0 && index < (int32)queues.size() ? &queues[(size_t)index] : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
    // A linear search keeps one queue per id. A second call with the same id returns the existing
    // queue and its index instead of adding another.
    for (size_t i = 0; i < queues.size(); ++i)
    {
        if (queues[i].getParameterId() == id)
        {
            index = (int32)i;
            return &queues[i];
        }
    }
    index = (int32)queues.size();
    // emplace_back may reallocate and move every queue, so pointers returned earlier stay valid
    // only until a new id is added.
    return &queues.emplace_back(id);
}

void ParameterChanges::set(Vst::ParamID id, double normalisedValue)
{
    int32 index = 0;
    int32 pointIndex = 0;
    // Offset 0 puts the value at the block's first sample. Setting the same id twice before a
    // block gives that queue two points, both at offset 0.
    addParameterData(id, index)->addPoint(0, normalisedValue, pointIndex);
}
} // namespace bare_host
