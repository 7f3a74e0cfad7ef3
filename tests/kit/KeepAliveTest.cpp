#include "KitPalette.h"
#include "KitProbe.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct KeepAliveFixture : testing::Test
{
    juce::Component parent, child;
    ka::LogicMouseKeepAlive keepAlive;

    void SetUp() override
    {
        parent.setSize(945, 428);
        child.setBounds(0, 0, 945, 396);
        parent.addAndMakeVisible(child);
    }

    void addAtBottomLeft()
    {
        parent.addAndMakeVisible(keepAlive);
        keepAlive.setBounds(0, parent.getHeight() - 1, 1, 1);
    }

    void mouseActivity() { keepAlive.mouseMove(kit_test::mouseAt(child, 10.0f, 10.0f, {})); }
};
} // namespace

TEST_F(KeepAliveFixture, DisabledItOnlyPaintsItsPixel)
{
    addAtBottomLeft();

    EXPECT_EQ(Probe::watchedParent(keepAlive), nullptr);
    mouseActivity();
    keepAlive.mouseDown(kit_test::mouseAt(child, 10.0f, 10.0f));
    EXPECT_FALSE(Probe::timerRunning(keepAlive));
    EXPECT_EQ(Probe::rateHz(keepAlive), 0);

    // Clicks on its pixel reach the component underneath.
    EXPECT_NE(parent.getComponentAt(0, parent.getHeight() - 1), &keepAlive);
    EXPECT_TRUE(keepAlive.isOpaque());
    EXPECT_EQ(kit_test::render(keepAlive).getPixelAt(0, 0), ka::palette::background);
}

TEST_F(KeepAliveFixture, EnabledBurstsAt30HzThenIdlesAt2Hz)
{
    keepAlive.enabled = true;
    addAtBottomLeft();
    EXPECT_EQ(Probe::watchedParent(keepAlive), &parent);
    EXPECT_FALSE(Probe::timerRunning(keepAlive)) << "idle until the mouse moves";

    const auto before = juce::Time::getMillisecondCounter();
    mouseActivity();
    EXPECT_TRUE(Probe::timerRunning(keepAlive));
    EXPECT_EQ(Probe::rateHz(keepAlive), 30);
    EXPECT_EQ(Probe::timerInterval(keepAlive), 33);
    EXPECT_GE(Probe::fastUntilMs(keepAlive) - before, 1000u);

    // Inside the burst a tick keeps the rate.
    Probe::fastUntilMs(keepAlive) = juce::Time::getMillisecondCounter() + 100000;
    Probe::timerCallback(keepAlive);
    EXPECT_EQ(Probe::timerInterval(keepAlive), 33);

    // Once the burst is over the next tick drops to 2 Hz, and stays there.
    Probe::fastUntilMs(keepAlive) = juce::Time::getMillisecondCounter() - 1;
    Probe::timerCallback(keepAlive);
    EXPECT_EQ(Probe::rateHz(keepAlive), 2);
    EXPECT_EQ(Probe::timerInterval(keepAlive), 500);
    Probe::timerCallback(keepAlive);
    EXPECT_TRUE(Probe::timerRunning(keepAlive));
    EXPECT_EQ(Probe::timerInterval(keepAlive), 500);

    // New activity starts another burst.
    keepAlive.mouseWheelMove(kit_test::mouseAt(child, 1.0f, 1.0f, {}), {});
    EXPECT_EQ(Probe::timerInterval(keepAlive), 33);
}

TEST_F(KeepAliveFixture, BurstEndSurvivesTheCounterWrapping)
{
    keepAlive.enabled = true;
    addAtBottomLeft();
    mouseActivity();

    // The counter wraps at 2^32: an end up to half the range ahead is still
    // ahead, even when its value is numerically smaller than the counter's.
    const auto now = juce::Time::getMillisecondCounter();
    Probe::fastUntilMs(keepAlive) = now + 0x7fff0000u;
    Probe::timerCallback(keepAlive);
    EXPECT_EQ(Probe::rateHz(keepAlive), 30);

    // An end more than half the range behind counts as reached.
    Probe::fastUntilMs(keepAlive) = now - 0x7fff0000u;
    Probe::timerCallback(keepAlive);
    EXPECT_EQ(Probe::rateHz(keepAlive), 2);
}

TEST_F(KeepAliveFixture, FollowsItsParent)
{
    keepAlive.enabled = true;
    addAtBottomLeft();
    ASSERT_EQ(Probe::watchedParent(keepAlive), &parent);

    juce::Component otherParent;
    otherParent.addAndMakeVisible(keepAlive);
    EXPECT_EQ(Probe::watchedParent(keepAlive), &otherParent);

    otherParent.removeChildComponent(&keepAlive);
    EXPECT_EQ(Probe::watchedParent(keepAlive), nullptr);

    // A parent that goes away first leaves nothing dangling.
    {
        juce::Component shortLived;
        shortLived.addAndMakeVisible(keepAlive);
        EXPECT_EQ(Probe::watchedParent(keepAlive), &shortLived);
    }
    EXPECT_EQ(Probe::watchedParent(keepAlive), nullptr);
}
