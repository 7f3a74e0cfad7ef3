#pragma once

#include <cstddef>
#include <cstdint>

// The framework's VST3 wrapper appends its own data to our state blob: an
// 8-byte zero, its private value tree in the framework's binary form, the
// tree's length as a little-endian 64-bit number and the 15 characters
// "JUCEPrivateData". On load it finds the trailer by those last characters
// and believes the length and the tree it finds: a length beyond the data
// reads out of bounds, a deep tree overflows the stack, a huge child count
// stalls the load. So a state from a project file is checked here first.
namespace vst3_guard
{
// Longest private value tree accepted (the framework's own is about 40 bytes).
inline constexpr std::size_t maxTrailerTreeBytes = 4096;

// True when `data` ends with a trailer the framework can take safely: the
// length fits the data together with the zero marker, which is zero, and the
// bytes it covers are exactly one small, shallow value tree of plain values.
bool hasSoundTrailer(const std::uint8_t* data, std::size_t size);

// How many leading bytes of a component state to hand to the framework: all
// of them when the state has no trailer or a sound one; otherwise the state
// without its closing "JUCEPrivateData" (repeatedly, should that uncover
// another unsound trailer), which the framework then takes as a blob without
// trailer. Our own blob reader finds its end by its own length and zero byte.
std::size_t bytesToPassOn(const std::uint8_t* data, std::size_t size);
} // namespace vst3_guard
