#pragma once

#include <pluginterfaces/base/funknown.h>

// The interfaces of the framework's objects that a guarded object holds, one
// reference each, to pass calls on to.
namespace vst3_guard
{
// `object` as `Interface`, with one reference for the caller; null when the
// object does not offer it.
template <typename Interface>
Interface* queryFrom(Steinberg::FUnknown* object, const Steinberg::TUID iid)
{
    void* found = nullptr;
    return object->queryInterface(iid, &found) == Steinberg::kResultOk ? static_cast<Interface*>(found) : nullptr;
}

// Gives back the reference to an interface that may never have been held.
template <typename Interface>
void releaseIfHeld(Interface* object)
{
    if (object != nullptr)
        object->release();
}
} // namespace vst3_guard
