// The built module's own window, opened by a host in a real X window: the
// strip's scale buttons, a knob and the fader dragged with real pointer
// events, the power switch and its meter face, closing and reopening.
#include <gtest/gtest.h>

#include "EditorWindowFixture.h"
#include "XServerAccess.h"

using namespace editor_window;

namespace
{
constexpr int inputGainIndex = 0;
constexpr int outputLevelIndex = 12;
constexpr int bypassIndex = 14;
} // namespace

TEST_F(EditorWindow, OpensAtEachScaleFromTheStripAndKeepsItWhenReopened)
{
    struct Scale
    {
        int button;
        const char* name;
        int width, height;
    };
    const Scale scales[] = {{0, "small", 708, 329}, {2, "large", 1260, 560}, {1, "medium", 945, 428}};

    auto window = std::make_unique<OpenWindow>(*plugin);
    ASSERT_NE(window->editor, nullptr);
    ASSERT_TRUE(hasSize(*window, 945, 428));

    for (const auto& scale : scales)
    {
        SCOPED_TRACE(scale.name);
        click(*window, scaleButton(window->editor->getWidth(), window->editor->getHeight(), scale.button));
        ASSERT_TRUE(hasSize(*window, scale.width, scale.height));
        const auto image = screenshot(*window, juce::String("editor-") + scale.name);
        // The panel is painted: not the host window's magenta showing through.
        EXPECT_NE(image.getPixelAt(scale.width / 2, scale.height / 3), juce::Colour(juce::Colours::magenta));
    }

    click(*window, scaleButton(945, 428, 2));
    ASSERT_TRUE(hasSize(*window, 1260, 560));

    for (int reopen = 0; reopen < 2; ++reopen)
    {
        window.reset();
        pump(100);
        window = std::make_unique<OpenWindow>(*plugin);
        EXPECT_TRUE(hasSize(*window, 1260, 560)) << "reopen " << reopen;
    }
}

TEST_F(EditorWindow, DraggingAKnobAndTheFaderMovesTheirParameters)
{
    OpenWindow window(*plugin);
    ASSERT_TRUE(hasSize(window, 945, 428));

    // At scale 0.45 the input gain knob is (32, 135, 94, 94) and the fader (837, 45, 90, 351).
    const auto gainBefore = parameter(inputGainIndex).getValue();
    drag(window, {79, 182}, {79, 122});
    EXPECT_TRUE(waitUntil([&] { return parameter(inputGainIndex).getValue() > gainBefore + 0.05f; },
                          "the input gain to rise"))
        << parameter(inputGainIndex).getValue();

    const auto levelBefore = parameter(outputLevelIndex).getValue();
    drag(window, {882, 150}, {882, 250});
    EXPECT_TRUE(waitUntil([&] { return parameter(outputLevelIndex).getValue() < levelBefore - 0.05f; },
                          "the output level to fall"))
        << parameter(outputLevelIndex).getValue();
}

TEST_F(EditorWindow, PowerSwitchBypassesAndDarkensTheMeter)
{
    OpenWindow window(*plugin);
    ASSERT_TRUE(hasSize(window, 945, 428));
    const auto lit = screenshot(window, "meter-lit");

    // The power switch at scale 0.45: (853, 9, 55, 72). The meter face
    // (625, 8, 186, 102) goes dark at the editor's next tick.
    const juce::Rectangle<int> meter(625, 8, 186, 102);
    click(window, {880, 45});
    ASSERT_TRUE(waitUntil([&] { return parameter(bypassIndex).getValue() >= 0.5f; }, "the power switch to bypass"));
    ASSERT_TRUE(waitUntil(
        [&]
        {
            return differingPixels(lit, x_server::grab(window.screenBounds()), meter)
                   > meter.getWidth() * meter.getHeight() / 4;
        },
        "the meter face to go dark"));
    const auto dark = screenshot(window, "meter-dark");

    // The knob column far from the meter does not change.
    EXPECT_EQ(differingPixels(lit, dark, {20, 130, 110, 100}), 0);

    click(window, {880, 45});
    EXPECT_TRUE(waitUntil([&] { return parameter(bypassIndex).getValue() < 0.5f; }, "the power switch to play"));
}
