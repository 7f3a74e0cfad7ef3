/*
 * Opens the plug-in's editor inside a top-level desktop component, waits on the message loop until
 * it reaches a size and shows it painted, and drives it with pointer events through the x_server
 * helpers. OpenWindow asks the instance for its editor and wraps it in a HostWindow that follows
 * the editor's size. The EditorWindow fixture creates the instance in SetUp and offers size waits,
 * drags, clicks, scale-button positions, screen grabs and pixel comparisons. waitUntil gives the
 * loop 5 ms between checks, so resizes and repaints happen while a test waits. Screenshots are
 * written as PNG files to one folder fixed when the tests are built.
 */
#include "EditorWindowFixture.h"

#include "KitProbe.h"
#include "XServerAccess.h"
#include "XTestInput.h"

namespace editor_window
{
namespace
{
// The folder comes from the KA_EDITOR_SCREENSHOT_DIR macro and is created again on each save.
const juce::File screenshotFolder{KA_EDITOR_SCREENSHOT_DIR};
}

void pump(int milliseconds)
{
    // Pointer events and async callbacks reach the editor only while this loop runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

bool waitUntil(const std::function<bool()>& condition, const std::string& what)
{
    // pump is the idle step, so each poll of the condition gives the message loop 5 ms; the time
    // bound belongs to x_test_input::waitFor.
    const bool met = x_test_input::waitFor(condition, [] { pump(5); }, what);
    // Records a non-fatal failure and still returns false, so callers can wrap the call in
    // ASSERT_TRUE to stop the test.
    if (!met)
        ADD_FAILURE() << "gave up waiting for " << what;
    return met;
}

HostWindow::HostWindow(juce::AudioProcessorEditor& editorToHold, juce::Point<int> topLeft)
    : editor(editorToHold)
{
    // The editor becomes a child at 0,0, so copying its size makes the window's area exactly the
    // editor's.
    addAndMakeVisible(editor);
    setSize(editor.getWidth(), editor.getHeight());
    setOpaque(true);
    addToDesktop(0);
    setTopLeftPosition(topLeft);
    setVisible(true);
}

HostWindow::~HostWindow()
{
    // The editor belongs to OpenWindow, which deletes it after this window is gone, so it is
    // detached here rather than left as a child.
    removeChildComponent(&editor);
}

void HostWindow::childBoundsChanged(juce::Component*)
{
    // Fires when the editor resizes itself, for instance after a scale button, so the native
    // window keeps matching it.
    setSize(editor.getWidth(), editor.getHeight());
}

void HostWindow::paint(juce::Graphics& g)
{
    // Magenta shows only where the editor leaves pixels unpainted; hasSize and the tests look for
    // it.
    g.fillAll(juce::Colours::magenta);
}

// createEditorIfNeeded can return null; the window is then null too, and tests assert on editor
// before using it.
OpenWindow::OpenWindow(juce::AudioPluginInstance& plugin, juce::Point<int> topLeft)
    : editor(plugin.createEditorIfNeeded())
    , window(editor != nullptr ? std::make_unique<HostWindow>(*editor, topLeft) : nullptr)
{
}

OpenWindow::~OpenWindow()
{
    // The window goes first because it holds a reference to the editor that is deleted next.
    window.reset();
    delete editor;
}

void EditorWindow::SetUp()
{
    plugin = host::createInstance();
    ASSERT_NE(plugin, nullptr);
}

bool EditorWindow::hasSize(OpenWindow& w, int width, int height)
{
    const auto sized = [&] { return w.editor->getWidth() == width && w.editor->getHeight() == height; };
    if (!waitUntil(sized, "the editor to take the size " + std::to_string(width) + " x " + std::to_string(height)))
        return false;

    // And the X server shows it painted: the strip's own background at its
    // lower left corner, and the panel neither the host window's magenta nor
    // the black of a window not painted yet.
    const auto painted = [&]
    {
        const auto image = x_server::grab(w.screenBounds());
        // Samples the panel at its horizontal centre, a third of the way down the area above the
        // strip; at 945 x 428 that is (472, 132).
        const auto panel = image.getPixelAt(width / 2, (height - stripHeight) / 3);
        // The width check shows the grab already reflects the new size; (2, height - 2) lies
        // inside the strip near its lower left corner.
        return image.getWidth() == width && image.getPixelAt(2, height - 2) == juce::Colour(0xff1c1c1e)
               && panel != juce::Colour(juce::Colours::magenta) && panel != juce::Colour(juce::Colours::black);
    };
    return waitUntil(painted, "the window to show the painted editor");
}

void EditorWindow::drag(OpenWindow& w, juce::Point<int> from, juce::Point<int> to)
{
    // from and to are relative to the editor and are moved onto the screen by its top left corner.
    const auto origin = w.screenBounds().getPosition();
    x_server::moveTo(origin + from);
    // The pauses let the editor handle the move, the press and the release as separate events.
    pump(30);
    x_server::leftButton(true);
    pump(30);
    // A click, with from equal to to, only presses and releases.
    if (from != to)
    {
        for (int step = 1; step <= 8; ++step)
        {
            // Integer steps toward the target: for (79, 182) to (79, 122) the first step is (0,
            // -60) * 1 / 8 = (0, -7), and step 8 lands exactly on the target.
            x_server::moveTo(origin + from + (to - from) * step / 8);
            pump(30);
        }
    }
    x_server::leftButton(false);
    pump(30);
}

juce::Point<int> EditorWindow::scaleButton(int windowWidth, int windowHeight, int index)
{
    // A separate strip of the same width, laid out on its own, gives the button rectangles without
    // reading the live editor.
    ka::BottomStrip strip;
    strip.setSize(windowWidth, stripHeight);
    strip.layoutControls();
    // The rectangle is local to the strip, which sits at the bottom, so y is shifted by
    // windowHeight - stripHeight; 428 high gives 396.
    return Probe::scaleBounds(strip, index).getCentre() + juce::Point<int>(0, windowHeight - stripHeight);
}

juce::Image EditorWindow::screenshot(OpenWindow& w, const juce::String& name)
{
    return saveScreenshot(x_server::grab(w.screenBounds()), name);
}

juce::Image saveScreenshot(const juce::Image& image, const juce::String& name)
{
    screenshotFolder.createDirectory();
    juce::FileOutputStream out(screenshotFolder.getChildFile(name + ".png"));
    // A FileOutputStream on an existing file starts at its end, so rewinding and truncating
    // replaces an older screenshot of the same name.
    out.setPosition(0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream(image, out);
    return image;
}

int EditorWindow::differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    // Counts exact colour mismatches inside area, which must lie within both images.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                ++count;
    return count;
}
} // namespace editor_window
