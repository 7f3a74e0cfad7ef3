// The audio callback allocates nothing: every form of operator new in this
// binary is counted, and processBlock must leave the count unchanged.
#include <gtest/gtest.h>

#include <cmath>

#include "AllocationCounter.h"
#include "OstrelProcessor.h"

// Settings build on one another and are never undone, so each later entry runs with every earlier
// one still applied; "bypass" goes on and then off, so both paths are covered at two sample rates.
TEST(AllocationFreeCallback, EveryControlSettingAndBlockSize)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    auto processor = std::make_unique<OstrelProcessor>();
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer(2, 1024);

    struct Setting
    {
        const char* id;
        float value;
    };
    const Setting settings[] = {{"tapeDrive", 1.0f}, {"wowFlutter", 1.0f}, {"wear", 1.0f},     {"dbxOn", 1.0f},
                                {"blend", 1.0f},     {"gainMode", 1.0f},   {"autoGain", 1.0f}, {"speed", 1.0f},
                                {"tapeIn", 0.0f},    {"bypass", 1.0f},     {"bypass", 0.0f},   {"inputGain", 1.0f}};

    for (double rate : {44100.0, 96000.0})
    {
        // The prepared size is 1024, the largest block used, so every view below fits within it.
        processor->prepareToPlay(rate, 1024);
        for (const auto& s : settings)
        {
            processor->apvts.getParameter(s.id)->setValueNotifyingHost(s.value);
            // Sizes include a zero-sample block and 333, which is not a power of two, so
            // size-specific paths are counted too.
            for (int size : {1024, 1, 0, 333})
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < size; ++i)
                        buffer.setSample(ch, i, 0.5f * (float)std::sin(0.05 * i));
                // The view reuses the buffer's channel pointers with only `size` samples, so
                // building it here, outside the scope, keeps its own setup out of the count.
                juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), 2, size);

                // Only operator new calls made while this scope lives are counted, so reset, both
                // processBlock forms and the block served after reset must all add nothing.
                const allocation_counter::Scope scope;
                processor->processBlock(view, midi);
                processor->reset();
                processor->processBlock(view, midi);
                processor->processBlockBypassed(view, midi);
                EXPECT_EQ(scope.count(), 0) << s.id << " block " << size << " at " << rate;
            }
        }
    }
}
