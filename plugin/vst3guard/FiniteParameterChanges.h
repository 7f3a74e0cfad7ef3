#pragma once

#include <pluginterfaces/vst/ivstparameterchanges.h>

#include "ParameterIds.h"

// The host's parameter changes for one block as the framework's wrapper reads
// them, with every point whose value is not a finite number withheld. The
// wrapper hands a value straight to the parameter, so a NaN would stay there,
// be saved as "nan" and come back as the default on the next load. The
// wrapper takes the last point of each queue; when that one is withheld the
// parameter keeps its value.
//
// A host has one queue per parameter it changes. The wrapper asks for every
// queue a host claims, so a claim of 2^31 - 1 queues held one block for
// seconds; a claim beyond the parameters there are is cut to that many.
namespace vst3_guard
{
// Most queues a block can really hold: one per parameter of the processor,
// and one for the wrapper's own bypass.
inline constexpr Steinberg::int32 maxParameterQueues = param_id::count + 1;

class FiniteParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    // What to hand the framework instead of `host` (null stays null). Audio
    // thread; allocates nothing; valid until the next call.
    Steinberg::Vst::IParameterChanges* over(Steinberg::Vst::IParameterChanges* host);

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // The host's count of queues, at most maxParameterQueues.
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    // The host's queue `index` seen through the one filtering queue: the
    // framework reads each queue to its end before it asks for the next.
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

private:
    class FiniteQueue : public Steinberg::Vst::IParamValueQueue
    {
    public:
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override;
        Steinberg::int32 PLUGIN_API getPointCount() override;
        // kResultFalse, as for a point that is not there, when the value is
        // not finite.
        Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                               Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                               Steinberg::int32& index) override;

        Steinberg::Vst::IParamValueQueue* host = nullptr;
    };

    Steinberg::Vst::IParameterChanges* host = nullptr;
    FiniteQueue queue;
};
} // namespace vst3_guard
