// The built module's own window, opened by a host in a real X window: the
// strip's scale buttons, a knob and the fader dragged with real pointer
// events, the power switch and its meter face, closing and reopening.
#include <gtest/gtest.h>

#include "KitProbe.h"
#include "LoadedPlugin.h"
#include "XServerAccess.h"

namespace
{
constexpr int inputGainIndex = 0;
constexpr int outputLevelIndex = 12;
constexpr int bypassIndex = 14;
constexpr int stripHeight = 32;

const juce::File screenshotFolder{KA_EDITOR_SCREENSHOT_DIR};

void pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

bool pumpUntil(const std::function<bool()>& condition, int maxSteps = 300)
{
    for (int step = 0; step < maxSteps; ++step)
    {
        if (condition())
            return true;
        pump(10);
    }
    return condition();
}

// A top-level window that takes the size of the editor it holds, as a host's
// plug-in window does when the plug-in asks to be resized.
class HostWindow : public juce::Component
{
public:
    explicit HostWindow(juce::AudioProcessorEditor& editorToHold)
        : editor(editorToHold)
    {
        addAndMakeVisible(editor);
        setSize(editor.getWidth(), editor.getHeight());
        setOpaque(true);
        addToDesktop(0);
        setTopLeftPosition(0, 0);
        setVisible(true);
    }

    ~HostWindow() override { removeChildComponent(&editor); }

    void childBoundsChanged(juce::Component*) override { setSize(editor.getWidth(), editor.getHeight()); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::magenta); }

    juce::AudioProcessorEditor& editor;
};

// The plug-in's window inside a host window, with the instance that owns it.
struct OpenWindow
{
    explicit OpenWindow(juce::AudioPluginInstance& plugin)
        : editor(plugin.createEditorIfNeeded())
        , window(editor != nullptr ? std::make_unique<HostWindow>(*editor) : nullptr)
    {
    }

    ~OpenWindow()
    {
        window.reset();
        delete editor;
    }

    juce::Rectangle<int> screenBounds() const { return editor->getScreenBounds(); }

    juce::AudioProcessorEditor* editor;
    std::unique_ptr<HostWindow> window;
};

struct EditorWindow : testing::Test
{
    void SetUp() override
    {
        plugin = host::createInstance();
        ASSERT_NE(plugin, nullptr);
        screenshotFolder.createDirectory();
    }

    juce::AudioProcessorParameter& parameter(int index) { return *plugin->getParameters()[index]; }

    bool hasSize(OpenWindow& w, int width, int height)
    {
        return pumpUntil([&] { return w.editor->getWidth() == width && w.editor->getHeight() == height; });
    }

    // Gives the plug-in's own window time to map and paint.
    static void settle() { pump(400); }

    // Presses at one point of the window, moves in steps and releases at another.
    void drag(OpenWindow& w, juce::Point<int> from, juce::Point<int> to)
    {
        const auto origin = w.screenBounds().getPosition();
        xserver::moveTo(origin + from);
        pump(60);
        xserver::leftButton(true);
        pump(60);
        for (int step = 1; step <= 8; ++step)
        {
            xserver::moveTo(origin + from + (to - from) * step / 8);
            pump(40);
        }
        xserver::leftButton(false);
        pump(100);
    }

    void click(OpenWindow& w, juce::Point<int> at) { drag(w, at, at); }

    // The scale buttons S, M and L of a strip of this width.
    static juce::Point<int> scaleButton(int windowWidth, int windowHeight, int index)
    {
        ka::BottomStrip strip;
        strip.setSize(windowWidth, stripHeight);
        strip.layoutControls();
        return Probe::scaleBounds(strip, index).getCentre() + juce::Point<int>(0, windowHeight - stripHeight);
    }

    juce::Image screenshot(OpenWindow& w, const juce::String& name)
    {
        auto image = xserver::grab(w.screenBounds());
        juce::FileOutputStream out(screenshotFolder.getChildFile(name + ".png"));
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(image, out);
        return image;
    }

    static int differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    ++count;
        return count;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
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
    settle();

    for (const auto& scale : scales)
    {
        SCOPED_TRACE(scale.name);
        click(*window, scaleButton(window->editor->getWidth(), window->editor->getHeight(), scale.button));
        ASSERT_TRUE(hasSize(*window, scale.width, scale.height));
        settle();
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
    settle();

    // At scale 0.45 the input gain knob is (32, 135, 94, 94) and the fader (837, 45, 90, 351).
    const auto gainBefore = parameter(inputGainIndex).getValue();
    drag(window, {79, 182}, {79, 122});
    EXPECT_TRUE(pumpUntil([&] { return parameter(inputGainIndex).getValue() > gainBefore + 0.05f; }))
        << parameter(inputGainIndex).getValue();

    const auto levelBefore = parameter(outputLevelIndex).getValue();
    drag(window, {882, 150}, {882, 250});
    EXPECT_TRUE(pumpUntil([&] { return parameter(outputLevelIndex).getValue() < levelBefore - 0.05f; }))
        << parameter(outputLevelIndex).getValue();
}

TEST_F(EditorWindow, PowerSwitchBypassesAndDarkensTheMeter)
{
    OpenWindow window(*plugin);
    ASSERT_TRUE(hasSize(window, 945, 428));
    settle();
    const auto lit = screenshot(window, "meter-lit");

    // The power switch at scale 0.45: (853, 9, 55, 72).
    click(window, {880, 45});
    ASSERT_TRUE(pumpUntil([&] { return parameter(bypassIndex).getValue() >= 0.5f; }));
    settle();
    const auto dark = screenshot(window, "meter-dark");

    // The meter face (625, 8, 186, 102) changes; the knob column far from it does not.
    const juce::Rectangle<int> meter(625, 8, 186, 102);
    EXPECT_GT(differingPixels(lit, dark, meter), meter.getWidth() * meter.getHeight() / 4);
    EXPECT_EQ(differingPixels(lit, dark, {20, 130, 110, 100}), 0);

    click(window, {880, 45});
    EXPECT_TRUE(pumpUntil([&] { return parameter(bypassIndex).getValue() < 0.5f; }));
}
