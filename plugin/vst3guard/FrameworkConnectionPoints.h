#pragma once

#include <pluginterfaces/vst/ivstmessage.h>

// The framework's connection point behind each guarded component and guarded
// controller alive in this module.
//
// The framework's component and controller link up, when a host connects them
// to each other, by asking the peer they are handed for interfaces private to
// the framework, which lead to the framework's own objects. The guarded
// objects hand out no such interface (a host would reach the unguarded objects
// through it), so when a host connects a guarded component to a guarded
// controller, each guarded object hands its framework object the framework's
// connection point behind its peer instead: the framework links its two halves
// directly, as it always has. A peer that is not a guarded object of this
// module (a host's proxy) goes to the framework as it is, and the framework
// then links the halves through a message, as it always has.
namespace vst3_guard::framework_connection_points
{
// Notes that `framework` stands behind `guarded` (no reference is taken:
// the guarded object keeps its own until it leaves).
void enter(const Steinberg::Vst::IConnectionPoint* guarded, Steinberg::Vst::IConnectionPoint* framework);
void leave(const Steinberg::Vst::IConnectionPoint* guarded);

// The framework's connection point behind `point` when `point` is a guarded
// object's, or else `point` itself.
Steinberg::Vst::IConnectionPoint* behind(Steinberg::Vst::IConnectionPoint* point);
} // namespace vst3_guard::framework_connection_points
