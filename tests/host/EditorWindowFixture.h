#pragma once

// The built module's window, opened the way a host opens it, inside a real X
// window under Xvfb, and driven with real pointer and key events (XTEST).

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "LoadedPlugin.h"

namespace editor_window
{
inline constexpr int stripHeight = 32;

/** Runs the message loop for a moment. */
void pump(int milliseconds);

/** Runs the message loop until `condition` holds; gives up (false, with a
    message naming `what`) only after a bound no loaded machine reaches. */
bool waitUntil(const std::function<bool()>& condition, const std::string& what);

/** Saves a picture as <name>.png in the screenshot folder; returns it. */
juce::Image saveScreenshot(const juce::Image& image, const juce::String& name);

// A top-level window that takes the size of the editor it holds, as a host's
// plug-in window does when the plug-in asks to be resized.
class HostWindow : public juce::Component
{
public:
    HostWindow(juce::AudioProcessorEditor& editorToHold, juce::Point<int> topLeft);
    ~HostWindow() override;

    void childBoundsChanged(juce::Component*) override;
    void paint(juce::Graphics& g) override;

    juce::AudioProcessorEditor& editor;
};

// The plug-in's window inside a host window, with the instance that owns it.
struct OpenWindow
{
    explicit OpenWindow(juce::AudioPluginInstance& plugin, juce::Point<int> topLeft = {});
    ~OpenWindow();

    juce::Rectangle<int> screenBounds() const { return editor->getScreenBounds(); }

    juce::AudioProcessorEditor* editor;
    std::unique_ptr<HostWindow> window;
};

struct EditorWindow : testing::Test
{
    void SetUp() override;

    juce::AudioProcessorParameter& parameter(int index) { return *plugin->getParameters()[index]; }

    /** Waits until the editor has this size and its window shows it. */
    bool hasSize(OpenWindow& w, int width, int height);

    /** Presses at one point of the window, moves in steps and releases at another. */
    void drag(OpenWindow& w, juce::Point<int> from, juce::Point<int> to);
    void click(OpenWindow& w, juce::Point<int> at) { drag(w, at, at); }

    /** The scale buttons S, M and L of a strip of this width. */
    static juce::Point<int> scaleButton(int windowWidth, int windowHeight, int index);

    /** The window as the X server shows it, also saved as <name>.png. */
    juce::Image screenshot(OpenWindow& w, const juce::String& name);

    static int differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace editor_window
