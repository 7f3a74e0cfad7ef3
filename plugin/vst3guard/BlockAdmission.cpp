/*
 * Keeps, for each direction, the component's audio bus count and each bus's channel count, plus
 * the set-up's sample size, in atomics, and checks every block against them. The learn calls run
 * on the set-up thread and admits runs on the audio thread. Channel counts are stored before the
 * bus count, which is stored with release; a reader that acquires the count therefore sees the
 * channels that go with it.
 */
#include "BlockAdmission.h"

#include <algorithm>

namespace vst3_guard
{
using namespace Steinberg;
using namespace Steinberg::Vst;

void BlockAdmission::Direction::learn(IComponent& component, BusDirection direction)
{
    // A negative bus count is recorded as 0, and more than maxSplitBuses as maxSplitBuses.
    const int32 count = std::clamp<int32>(component.getBusCount(kAudio, direction), 0, maxSplitBuses);

    for (int32 b = 0; b < count; ++b)
    {
        BusInfo info{};
        channels[b].store(component.getBusInfo(kAudio, direction, b, info) == kResultOk
                              ? std::max<int32>(0, info.channelCount)
                              : 0,
                          std::memory_order_relaxed);
    }
    buses.store(count, std::memory_order_release);
}

bool BlockAdmission::Direction::admits(const AudioBusBuffers* arrays, int32 count) const
{
    if (count < 0 || count > maxSplitBuses || (count > 0 && arrays == nullptr))
        return false;

    const int32 known = buses.load(std::memory_order_acquire);
    for (int32 b = 0; b < count; ++b)
    {
        // A bus index past the known buses has capacity 0, so any channel on it refuses the block.
        const int32 capacity = b < known ? channels[b].load(std::memory_order_relaxed) : 0;
        if (arrays[b].numChannels < 0 || arrays[b].numChannels > capacity)
            return false;
    }
    return true;
}

void BlockAdmission::learnBuses(IComponent& component)
{
    inputs.learn(component, kInput);
    outputs.learn(component, kOutput);
}

void BlockAdmission::learnSampleSize(int32 symbolicSampleSize)
{
    sampleSize.store(symbolicSampleSize, std::memory_order_release);
}

bool BlockAdmission::admits(const ProcessData& data) const
{
    return data.symbolicSampleSize == sampleSize.load(std::memory_order_acquire)
           && inputs.admits(data.inputs, data.numInputs) && outputs.admits(data.outputs, data.numOutputs);
}
} // namespace vst3_guard
