#include "PresetTestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    // Saved presets go to a scratch home that disappears with the run.
    preset_test::ScratchHome home;
    return RUN_ALL_TESTS();
}
