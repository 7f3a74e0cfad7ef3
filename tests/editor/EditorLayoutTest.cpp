// Window size, dialog places and control rectangles at the editor scales.
#include "EditorTestSupport.h"

using namespace editor_test;

namespace
{
// A scale from the strip's menu and the whole window size it should give, the 32-pixel strip
// included.
struct WindowCase
{
    float scale;
    int width, height;
};

class WindowSize : public EditorFixture, public testing::WithParamInterface<WindowCase>
{
};
} // namespace

// Choosing a scale resizes the editor, stores the scale in the processor, and splits the window
// into the panel on top and the 32-pixel strip below. The 1x1 keepAlive component sits in the
// bottom-left pixel. Resetting and reopening the editor on the same processor must come back at
// that size. At 0.45, for example, the panel is 945 by 396 and the strip starts at y 396.
TEST_P(WindowSize, FollowsTheScaleChosenOnTheStripAndOpensWithItAgain)
{
    const auto c = GetParam();
    strip().onScaleSelected(c.scale);

    EXPECT_EQ(editor->getWidth(), c.width);
    EXPECT_EQ(editor->getHeight(), c.height);
    EXPECT_EQ(processor.editorScale, c.scale);
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(0, 0, c.width, c.height - 32));
    EXPECT_EQ(strip().getBounds(), juce::Rectangle<int>(0, c.height - 32, c.width, 32));
    EXPECT_EQ(EditorProbe::keepAlive(*editor).getBounds(), juce::Rectangle<int>(0, c.height - 1, 1, 1));

    editor.reset();
    open();
    EXPECT_EQ(editor->getWidth(), c.width);
    EXPECT_EQ(editor->getHeight(), c.height);
}

// The panel is 2100 by 880 times the scale, rounded down, and the strip adds 32 to the height. At
// 0.3375, 2100 x 0.3375 = 708.75 gives 708, and 880 x 0.3375 = 297 gives 297 + 32 = 329.
INSTANTIATE_TEST_SUITE_P(Scales, WindowSize,
                         testing::Values(WindowCase{0.3375f, 708, 329}, WindowCase{0.45f, 945, 428},
                                         WindowCase{0.6f, 1260, 560}));

// The inner block destroys the saved processor, so only the blob carries the 0.5 scale into the
// new one. The editor then opens at 2100 x 0.5 by 880 x 0.5 + 32.
TEST(EditorWindow, ARestoredStateWithScaleHalfOpensAt1050By472)
{
    juce::MemoryBlock blob;
    {
        OstrelProcessor saved;
        saved.editorScale = 0.5f;
        saved.getStateInformation(blob);
    }

    OstrelProcessor restored;
    restored.setStateInformation(blob.getData(), (int)blob.getSize());
    OstrelEditor editor(restored);
    EXPECT_EQ(editor.getWidth(), 1050);
    EXPECT_EQ(editor.getHeight(), 472);
    EXPECT_EQ(EditorProbe::inner(editor).getBounds(), juce::Rectangle<int>(0, 0, 1050, 440));
}

using EditorDialogs = EditorFixture;

// The overlays keep 260x88 and 300x96 pixels at every scale. Each is centred across the panel and
// ends 4 pixels above the strip. At the default width of 945, x = (945 - 260) / 2 = 342.5 gives
// 342, and y = 396 - 88 - 4 = 304. At 0.6 the same rule gives 500 and 528 - 88 - 4 = 436.
TEST_F(EditorDialogs, KeepTheirPixelSizeCentredAboveTheStrip)
{
    EXPECT_EQ(EditorProbe::saveOverlay(*editor).getBounds(), juce::Rectangle<int>(342, 304, 260, 88));
    EXPECT_EQ(EditorProbe::deleteOverlay(*editor).getBounds(), juce::Rectangle<int>(322, 296, 300, 96));

    strip().onScaleSelected(0.6f);
    EXPECT_EQ(EditorProbe::saveOverlay(*editor).getBounds(), juce::Rectangle<int>(500, 436, 260, 88));
    EXPECT_EQ(EditorProbe::deleteOverlay(*editor).getBounds(), juce::Rectangle<int>(480, 428, 300, 96));

    EXPECT_FALSE(EditorProbe::saveOverlay(*editor).isVisible());
    EXPECT_FALSE(EditorProbe::deleteOverlay(*editor).isVisible());
    EXPECT_TRUE(EditorProbe::saveOverlay(*editor).isAlwaysOnTop());
    EXPECT_TRUE(EditorProbe::deleteOverlay(*editor).isAlwaysOnTop());
}

namespace
{
// Exactly one of slider and button is set per case, and Match measures whichever is not null.
struct ControlCase
{
    const char* name;
    float scale;
    juce::Slider InnerPanel::*slider;
    juce::TextButton InnerPanel::*button;
    juce::Rectangle<int> expected;
};

class ControlBounds : public EditorFixture, public testing::WithParamInterface<ControlCase>
{
};

// Lets gtest print a parameter as, for example, "ghost knob at 0.45" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const ControlCase& c)
{
    return os << c.name << " at " << c.scale;
}
} // namespace

TEST_P(ControlBounds, Match)
{
    const auto c = GetParam();
    strip().onScaleSelected(c.scale);
    auto& p = panel();
    const auto actual = c.slider != nullptr ? (p.*c.slider).getBounds() : (p.*c.button).getBounds();
    EXPECT_EQ(actual, c.expected);
}

// 210 x 0.45f is just below 94.5, so the knobs are 94 pixels, not 95.
INSTANTIATE_TEST_SUITE_P(
    Scales, ControlBounds,
    testing::Values(ControlCase{"input gain knob", 0.45f, &InnerPanel::inputGainKnob, nullptr, {32, 135, 94, 94}},
                    ControlCase{"ghost knob", 0.45f, &InnerPanel::blendKnob, nullptr, {673, 271, 94, 94}},
                    ControlCase{"output fader", 0.45f, &InnerPanel::outputFader, nullptr, {837, 45, 90, 351}},
                    ControlCase{"power switch", 0.45f, nullptr, &InnerPanel::bypassSwitch, {853, 9, 55, 72}},
                    ControlCase{"gain mode switch", 0.45f, nullptr, &InnerPanel::gainModeSwitch, {20, 278, 54, 106}},
                    ControlCase{"input gain knob", 0.3375f, &InnerPanel::inputGainKnob, nullptr, {24, 102, 71, 71}},
                    ControlCase{"tape type button", 0.3375f, nullptr, &InnerPanel::typeButton, {518, 113, 72, 18}},
                    ControlCase{"input gain knob", 0.6f, &InnerPanel::inputGainKnob, nullptr, {42, 180, 126, 126}},
                    ControlCase{"dbx button", 0.6f, nullptr, &InnerPanel::dbxButton, {921, 267, 129, 33}}));
