// What the panel paints: meter face, needle and fader cap.
#include "EditorTestSupport.h"

#include "KitTestSupport.h"

using namespace editor_test;

namespace
{
// Lets the angle checks be written in degrees.
constexpr float degrees(float radians)
{
    return radians * 180.0f / juce::MathConstants<float>::pi;
}

/** A bare panel at 0.45 with flat meter faces, so the needle is the only detail. */
struct PanelFixture : testing::Test
{
    InnerPanel panel;
    const juce::Colour litFace{0xff30c040};
    const juce::Colour darkFace{0xff2040c0};

    PanelFixture()
    {
        // Both faces are flat and 415 x 228, so on the meter the needle is the only detail that
        // can differ.
        panel.vuOn = solidImage(415, 228, litFace);
        panel.vuOff = solidImage(415, 228, darkFace);
        panel.setBounds(0, 0, 945, 396);
    }

    // Sets the shown level, repaints, and returns just the meter's area of the rendered panel.
    juce::Image meterAt(float db)
    {
        panel.shownVuDb = db;
        panel.repaint();
        return kit_test::render(panel).getClippedImage({625, 8, 186, 102});
    }

    // Compares within a's size, so b must be at least as large.
    static bool sameImage(const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    }
};
} // namespace

TEST(NeedleAngle, IsLinearInDbBetweenMinus30AndPlus3AndParkedWhenBypassed)
{
    // The scale spans 80 degrees over 33 dB. For example, 0 dB gives -130 + 80 x 30 / 33, which is
    // about -57.3 degrees, and -13.5 dB is half-way at -90.
    EXPECT_FLOAT_EQ(degrees(InnerPanel::needleAngle(-30.0f, false)), -130.0f);
    EXPECT_EQ(InnerPanel::needleAngle(-40.0f, false), InnerPanel::needleAngle(-30.0f, false));
    EXPECT_NEAR(degrees(InnerPanel::needleAngle(0.0f, false)), -130.0f + 80.0f * 30.0f / 33.0f, 1e-3);
    EXPECT_NEAR(degrees(InnerPanel::needleAngle(-13.5f, false)), -90.0f, 1e-3);
    EXPECT_EQ(InnerPanel::needleAngle(6.0f, false), InnerPanel::needleAngle(3.0f, false));
    EXPECT_NEAR(degrees(InnerPanel::needleAngle(3.0f, false)), -50.0f, 1e-3);
    // When bypassed, and for NaN, the needle parks at the -30 dB end.
    EXPECT_FLOAT_EQ(degrees(InnerPanel::needleAngle(0.0f, true)), -130.0f);
    EXPECT_FLOAT_EQ(degrees(InnerPanel::needleAngle(std::numeric_limits<float>::quiet_NaN(), false)), -130.0f);
}

TEST_F(PanelFixture, NeedleLevelsBeyondTheScaleDrawLikeItsEnds)
{
    EXPECT_TRUE(sameImage(meterAt(-40.0f), meterAt(-30.0f)));
    EXPECT_TRUE(sameImage(meterAt(6.0f), meterAt(3.0f)));
    // Guards against a needle that never moves, which would make the two checks above pass
    // trivially.
    EXPECT_FALSE(sameImage(meterAt(0.0f), meterAt(-30.0f)));
}

TEST_F(PanelFixture, BypassShowsTheDarkFaceWithTheNeedleParked)
{
    // The reference is the needle at rest on the lit face.
    panel.shownVuDb = -30.0f;
    panel.repaint();
    const auto parked = kit_test::render(panel).getClippedImage({625, 8, 186, 102});

    // Bypass is set on the switch itself, with no notification sent.
    panel.bypassSwitch.setToggleState(true, juce::dontSendNotification);
    const auto bypassedLoud = meterAt(0.0f);

    // A corner far from the needle shows the dark face.
    EXPECT_EQ(bypassedLoud.getPixelAt(5, 5), darkFace);
    // Same needle as at rest: every pixel that is not face-coloured lies in the same place.
    for (int y = 0; y < parked.getHeight(); ++y)
        for (int x = 0; x < parked.getWidth(); ++x)
            ASSERT_EQ(parked.getPixelAt(x, y) == litFace, bypassedLoud.getPixelAt(x, y) == darkFace) << x << "," << y;
}

TEST(FaderCap, SitsOnTheTravelByValue)
{
    InnerPanel panel;
    panel.faderCap = solidImage(200, 200, juce::Colours::white);
    // The cap's 90 x 90 size is the 200 x 200 picture at 0.45.
    panel.setScale(0.45f);

    // Half-way: 112.05 + (369 - 112.05 - 90) x 0.5 = 195.5, drawn at 195.
    EXPECT_EQ(panel.faderCapBounds(0.5f), juce::Rectangle<int>(837, 195, 90, 90));
    // The top of the travel: 112.05 is drawn at 112.
    EXPECT_EQ(panel.faderCapBounds(1.0f).getY(), 112);
    // At the ends the cap touches 249 s (top) and 820 s (bottom).
    EXPECT_NEAR(panel.faderCapBounds(0.0f).getBottom(), 369, 1);
}
