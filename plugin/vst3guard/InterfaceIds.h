#pragma once

#include <cstring>

#include <pluginterfaces/base/funknown.h>

namespace vst3_guard
{
// Whether two interface or class identifiers are the same 16 bytes.
inline bool sameInterface(const Steinberg::TUID a, const Steinberg::TUID b)
{
    return std::memcmp(a, b, sizeof(Steinberg::TUID)) == 0;
}
} // namespace vst3_guard
