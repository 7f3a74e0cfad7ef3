#pragma once

#include <atomic>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include "BlockSplitter.h"

// What a block must look like before the framework's wrapper sees it. The
// wrapper trusts the host's bus arrays: it counts buses through a null array,
// walks a negative channel count and reads the channel pointers by the sample
// size of the set-up, whatever the block says. A block that does not fit the
// component as it is set up is refused whole, before any of it is read.
namespace vst3_guard
{
class BlockAdmission
{
public:
    // Takes the component's audio buses and their channel counts as the
    // framework has them now. Called on the set-up thread after every call
    // that may change them.
    void learnBuses(Steinberg::Vst::IComponent& component);

    // The sample size the framework last accepted in setupProcessing.
    void learnSampleSize(Steinberg::int32 symbolicSampleSize);

    // True when every bus array the block announces is there (and announces
    // no more than maxSplitBuses buses), no bus has a negative channel count
    // or more channels than the component's bus of that index (none beyond
    // its buses), and the block's sample size is the set-up's. Fewer
    // channels are left to the framework, which gives the processor silence
    // for them. A block of 0 samples with no buses and null arrays (the
    // parameter flush) is admitted. Audio thread; reads only atomics.
    bool admits(const Steinberg::Vst::ProcessData& data) const;

private:
    struct Direction
    {
        std::atomic<Steinberg::int32> buses{0};
        std::atomic<Steinberg::int32> channels[maxSplitBuses]{};

        void learn(Steinberg::Vst::IComponent& component, Steinberg::Vst::BusDirection direction);
        bool admits(const Steinberg::Vst::AudioBusBuffers* arrays, Steinberg::int32 count) const;
    };

    Direction inputs, outputs;
    // The framework prepares for 32-bit samples until a set-up says otherwise.
    std::atomic<Steinberg::int32> sampleSize{Steinberg::Vst::kSample32};
};
} // namespace vst3_guard
