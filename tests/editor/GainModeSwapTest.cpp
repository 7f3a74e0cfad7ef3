// The LEGACY channel's input-gain swap on clicks of the gain-mode switch.
#include "EditorTestSupport.h"

using namespace editor_test;
namespace id = param_id;

namespace
{
struct GainModeSwap : EditorFixture
{
    void SetUp() override
    {
        useLegacyModel();
        automate(id::inputGain, 0.5f);
        automate(id::gainMode, 0.0f);
        open(); // the clean memory takes the input gain at opening
    }

    bool hot() const { return raw(id::gainMode) >= 0.5f; }
};
} // namespace

TEST_F(GainModeSwap, LegacyClicksSwapBetweenCleanAndHotSettings)
{
    // Each step: what the user does, then gainMode and inputGain afterwards.
    clickGainModeSwitch(); // first HOT: 40 % of the clean setting
    EXPECT_TRUE(hot());
    EXPECT_FLOAT_EQ(raw(id::inputGain), 0.2f);

    automate(id::inputGain, 0.3f); // the user trims while HOT
    clickGainModeSwitch();         // CLEAN: the setting from before HOT
    EXPECT_FALSE(hot());
    EXPECT_FLOAT_EQ(raw(id::inputGain), 0.5f);

    clickGainModeSwitch(); // HOT again: the gain last used in HOT
    EXPECT_TRUE(hot());
    EXPECT_FLOAT_EQ(raw(id::inputGain), 0.3f);

    automate(id::inputGain, 0.9f);
    clickGainModeSwitch();
    EXPECT_FLOAT_EQ(raw(id::inputGain), 0.5f); // the clean memory taken at the last switch to HOT
}

TEST_F(GainModeSwap, MixerModelClicksChangeOnlyTheMode)
{
    processor.apvts.state.setProperty("model", "MIXER", nullptr);
    processor.applyModelFromState();

    clickGainModeSwitch();
    EXPECT_TRUE(hot());
    EXPECT_FLOAT_EQ(raw(id::inputGain), 0.5f);
    clickGainModeSwitch();
    EXPECT_FALSE(hot());
    EXPECT_FLOAT_EQ(raw(id::inputGain), 0.5f);
}

TEST_F(GainModeSwap, AutomationTogglesTheSwitchWithoutTouchingTheInputGain)
{
    automate(id::gainMode, 1.0f);
    EXPECT_TRUE(panel().gainModeSwitch.getToggleState());
    EXPECT_FLOAT_EQ(raw(id::inputGain), 0.5f);
    automate(id::gainMode, 0.0f);
    EXPECT_FLOAT_EQ(raw(id::inputGain), 0.5f);
}

TEST_F(GainModeSwap, APressReleasedOffTheSwitchLeavesNothingArmedForTheNextOutsideToggle)
{
    pressGainModeSwitchWithoutClick();
    automate(id::gainMode, 1.0f); // e.g. a preset load or an A/B switch
    EXPECT_TRUE(hot());
    EXPECT_FLOAT_EQ(raw(id::inputGain), 0.5f);
}

TEST_F(GainModeSwap, OpeningWhileHotThenClickingCleanKeepsTheInputGain)
{
    editor.reset();
    automate(id::gainMode, 1.0f);
    automate(id::inputGain, 0.35f);
    open();

    clickGainModeSwitch();
    EXPECT_FALSE(hot());
    EXPECT_FLOAT_EQ(raw(id::inputGain), 0.35f);
}
