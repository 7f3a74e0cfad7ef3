// The engine's compensation ramps step exactly like the framework's linear
// smoothed value, except that a target approximately equal to the present one
// does not restart the ramp.
#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include "blocks/LinearRamp.h"

TEST(CompensationRamp, StepsLikeTheFrameworkSmoother)
{
    const float targets[] = {1.0f, 0.25f, 0.25f, 3.5f, 0.0f, 1.0e-3f, 2.0f};
    for (double sampleRate : {44100.0, 48000.0, 96000.0})
    {
        LinearRamp ours;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> framework;
        ours.reset(sampleRate, 0.05);
        framework.reset(sampleRate, 0.05);
        ours.setCurrentAndTargetValue(1.0f);
        framework.setCurrentAndTargetValue(1.0f);

        for (float target : targets)
        {
            ours.setTargetValue(target);
            framework.setTargetValue(target);
            for (int i = 0; i < 3000; ++i)
                ASSERT_EQ(ours.getNextValue(), framework.getNextValue()) << sampleRate << " " << target << " " << i;
        }
    }
}

TEST(CompensationRamp, NearlyEqualTargetDoesNotRestartTheRamp)
{
    LinearRamp ramp;
    ramp.reset(48000.0, 0.05);
    ramp.setCurrentAndTargetValue(0.0f);
    ramp.setTargetValue(1.0f);
    for (int i = 0; i < 100; ++i)
        ramp.getNextValue();
    const float midway = ramp.getCurrentValue();

    ramp.setTargetValue(std::nextafter(1.0f, 2.0f)); // within FLT_EPSILON relative
    EXPECT_EQ(ramp.getTargetValue(), 1.0f);
    EXPECT_GT(ramp.getNextValue(), midway);

    int steps = 1;
    while (ramp.isSmoothing())
    {
        ramp.getNextValue();
        ++steps;
    }
    EXPECT_EQ(steps, 2400 - 100); // the original ramp ends on schedule
    EXPECT_EQ(ramp.getCurrentValue(), 1.0f);
}
