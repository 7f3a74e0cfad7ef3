#pragma once

#include <pluginterfaces/vst/ivstaudioprocessor.h>

// Some hosts send blocks larger than the maximum they announced in
// setupProcessing; the framework's wrapper sizes its buffers by that maximum
// and would write past them. Such a block is handed over in pieces.
namespace vst3_guard
{
// Most buses and channels per direction a split block can carry (the plug-in
// has one stereo bus each way); a block beyond them is refused.
inline constexpr int maxSplitBuses = 8;
inline constexpr int maxSplitChannels = 32;

// Calls `processor.process` once for `data` when it holds at most maxSamples
// samples, otherwise once per consecutive piece of at most maxSamples, with
// the channel pointers, the transport position (held at the largest sample
// time rather than wrapping) and the silence flags moved along. Parameter changes and events reach the first piece (the framework
// applies parameter changes at the start of a block anyway); output parameter
// changes are collected from every piece. Allocates nothing. A negative
// sample count, or more buses or channels than the limits above in a block
// that needs splitting, is refused with kInvalidArgument.
Steinberg::tresult processInPieces(Steinberg::Vst::IAudioProcessor& processor, Steinberg::Vst::ProcessData& data,
                                   Steinberg::int32 maxSamples);
} // namespace vst3_guard
