// The 33 ms tick: TYPE and DBX buttons, meter, fader cap and the modified mark.
#include "EditorTestSupport.h"

#include "KitTestSupport.h"

using namespace editor_test;
namespace id = param_id;

using EditorTimer = EditorFixture;

// Host automation reaches the TYPE button only at the next tick. The tick sets the toggle without
// running onClick, so the counting handler stays at zero.
TEST_F(EditorTimer, TypeButtonFollowsTheHostWithinOneTickWithoutRunningItsClick)
{
    auto& type = panel().typeButton;
    ASSERT_TRUE(type.getToggleState());
    ASSERT_EQ(type.getButtonText(), "TYPE II");

    int clicks = 0;
    type.onClick = [&clicks] { ++clicks; };
    automate(id::tapeType, 0.0f);
    tick();
    EXPECT_FALSE(type.getToggleState());
    EXPECT_EQ(type.getButtonText(), "TYPE I");

    automate(id::tapeType, 1.0f);
    tick();
    EXPECT_TRUE(type.getToggleState());
    EXPECT_EQ(type.getButtonText(), "TYPE II");
    EXPECT_EQ(clicks, 0);
}

TEST_F(EditorTimer, ClickingTypeWritesTheParameterAndText)
{
    auto& type = panel().typeButton;
    // After the tick the button is still off, so the timer does not undo a click that has already
    // written the parameter.
    type.setToggleState(false, juce::sendNotificationSync); // what a click does
    EXPECT_EQ(raw(id::tapeType), 0.0f);
    EXPECT_EQ(type.getButtonText(), "TYPE I");
    tick();
    EXPECT_FALSE(type.getToggleState());
}

// Unlike TYPE, the DBX toggle and its text change within the automate call itself, before any
// tick.
TEST_F(EditorTimer, DbxButtonFollowsTheHostAtOnceThroughItsAttachment)
{
    auto& dbx = panel().dbxButton;
    ASSERT_EQ(dbx.getButtonText(), "DBX OFF");

    automate(id::dbxOn, 1.0f);
    EXPECT_TRUE(dbx.getToggleState());
    EXPECT_EQ(dbx.getButtonText(), "DBX ON");
    tick();
    EXPECT_EQ(dbx.getButtonText(), "DBX ON");

    automate(id::dbxOn, 0.0f);
    EXPECT_EQ(dbx.getButtonText(), "DBX OFF");
}

// Parameters changed while no editor exists show on the buttons of a newly opened editor before
// any tick.
TEST_F(EditorTimer, ButtonsShowTheirParametersFromTheFirstMoment)
{
    editor.reset();
    automate(id::dbxOn, 1.0f);
    automate(id::tapeType, 0.0f);
    open();

    EXPECT_TRUE(panel().dbxButton.getToggleState());
    EXPECT_EQ(panel().dbxButton.getButtonText(), "DBX ON");
    EXPECT_FALSE(panel().typeButton.getToggleState());
    EXPECT_EQ(panel().typeButton.getButtonText(), "TYPE I");
}

TEST_F(EditorTimer, MeterRepaintsAtTheNextTickWhenThePowerSwitchToggles)
{
    // Flat faces make the lamp state readable from a single pixel of the cached panel.
    const juce::Colour lit(0xff30c040), dark(0xff2040c0);
    panel().vuOn = solidImage(415, 228, lit);
    panel().vuOff = solidImage(415, 228, dark);
    panel().repaint();
    // The rendered pixel at (628, 10) must show the face colour, lit while powered and dark once
    // bypass is on.
    const juce::Point<int> faceCorner(628, 10);
    ASSERT_EQ(kit_test::render(panel()).getPixelAt(faceCorner.x, faceCorner.y), lit);

    // Two ticks, so the next one has the blink phase that skips moving-needle repaints.
    tick();
    tick();
    // The level is stored before bypass toggles, so the tick that repaints for the switch also
    // takes the new level, even in the blink phase that skips needle repaints.
    processor.dsp.output.meter.levelDb.store(-10.0f);
    automate(id::bypass, 1.0f);
    ASSERT_TRUE(panel().bypassSwitch.getToggleState());
    tick();

    EXPECT_EQ(panel().shownVuDb, -10.0f);
    EXPECT_EQ(kit_test::render(panel()).getPixelAt(faceCorner.x, faceCorner.y), dark);
}

TEST_F(EditorTimer, MovingNeedleIsStoredEveryTickAndRepaintedEverySecond)
{
    tick(); // blink phase now on
    processor.dsp.output.meter.levelDb.store(-5.0f);
    tick(); // off: stored, not repainted
    EXPECT_EQ(panel().shownVuDb, -5.0f);

    // A change of 0.01 dB is under the 0.02 dB threshold, so shownVuDb keeps -5.
    processor.dsp.output.meter.levelDb.store(-5.01f); // within 0.02 dB: kept
    tick();
    EXPECT_EQ(panel().shownVuDb, -5.0f);
}

TEST_F(EditorTimer, FaderCapFollowsTheFaderValue)
{
    tick();
    EXPECT_FLOAT_EQ(panel().shownFader, (float)panel().outputFader.getValue());

    // A normalised 0.25 appears as 0.25 in shownFader, so the cap uses the fader's own value.
    automate(id::outputLevel, 0.25f);
    tick();
    EXPECT_FLOAT_EQ(panel().shownFader, 0.25f);
}

TEST_F(EditorTimer, ModifiedMarkAppearsWithinOneTickOfAParameterChange)
{
    auto& manager = EditorProbe::presetManager(*editor);
    tick();
    ASSERT_FALSE(manager.modified);
    ASSERT_FALSE(StripProbe::modified(strip()));

    // A single parameter change sets both the preset manager's and the strip's modified flags by
    // the next tick.
    automate(id::wear, 0.8f);
    tick();
    EXPECT_TRUE(manager.modified);
    EXPECT_TRUE(StripProbe::modified(strip()));
}
