/*
 * ParameterChanges keeps one ParameterValueQueue per parameter id, in the order ids were first
 * added, and each queue keeps its points in the order they were added. The host fills them through
 * set or addParameterData and addPoint, then passes the ParameterChanges with a block and empties
 * it with clear afterwards. addRef and release do nothing and return 1, so the objects live
 * exactly as long as their owner, whatever references the plug-in takes or drops.
 */
#pragma once
// The parameter changes a host hands to the processor with a block: per
// parameter one queue of (sample offset, normalised value) points.
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <vector>

namespace bare_host
{
class ParameterValueQueue : public Steinberg::Vst::IParamValueQueue
{
public:
    // The id is fixed here and never changes. addParameterData matches incoming ids against it to
    // find an existing queue.
    explicit ParameterValueQueue(Steinberg::Vst::ParamID id)
        : parameterId(id)
    {
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return parameterId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32)points.size(); }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

private:
    // The offset is the sample position within the block, and the value is the normalised
    // parameter value at that position.
    struct Point
    {
        Steinberg::int32 offset;
        Steinberg::Vst::ParamValue value;
    };
    Steinberg::Vst::ParamID parameterId;
    std::vector<Point> points;
};

class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32)queues.size(); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    // A value that takes effect at the start of the block.
    void set(Steinberg::Vst::ParamID id, double normalisedValue);
    // Drops every queue, so any pointer obtained from getParameterData or addParameterData becomes
    // invalid. The next block starts with no changes.
    void clear() { queues.clear(); }

private:
    // Held by value, in first-add order. That order is the index space that getParameterData and
    // getParameterCount expose.
    std::vector<ParameterValueQueue> queues;
};
} // namespace bare_host
