// The built VST3 module's editor, embedded in an X window of a host that
// gives the view sizes and scales no display has. Every case runs in a child
// process of its own with a time limit (the module is loaded in the child),
// so a crash or a hang is reported as such; each case's result is printed,
// for the record. Runs under an X server (tests/fixtures/run-with-xvfb.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>

#include "HostPlugFrame.h"
#include "ModuleInChild.h"
#include "X11HostWindow.h"
#include "XTestInput.h"

namespace
{
using namespace hostile;

std::string sizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// The controller's editor attached to a host window and shown at the size it
// asks for, with the frame that serves it: by default a window filling the
// screen and a run loop of its own; or a window `height` pixels tall at
// `top`, served by the host's one run loop `shared`.
class AttachedEditor
{
public:
    explicit AttachedEditor(Instance& instance, HostRunLoop* shared = nullptr, int top = 0, unsigned height = 1400)
        : window(0, top, 1400, height)
        , frame(shared)
    {
        if (window.display == nullptr)
            return;
        view = instance.controller->createView(Vst::ViewType::kEditor);
        if (view == nullptr)
            return;
        scaling = query<IPlugViewContentScaleSupport>(view, IPlugViewContentScaleSupport_iid);
        frame.view = view;
        view->setFrame(&frame);
        attached = view->attached((void*)window.window, kPlatformTypeX11EmbedWindowID) == kResultOk;
    }

    ~AttachedEditor() { close(CloseOrder::removedFirst); }

    AttachedEditor(const AttachedEditor&) = delete;
    AttachedEditor& operator=(const AttachedEditor&) = delete;

    enum class CloseOrder
    {
        removedFirst,    // removed(), then the frame taken back, as most hosts do
        frameTakenFirst, // the frame taken back, then removed()
        withoutRemoved   // released while still attached: a careless host
    };

    // The host closes the window: the view removed and released.
    void close(CloseOrder order)
    {
        if (view == nullptr)
            return;
        if (scaling != nullptr)
            scaling->release();
        if (order == CloseOrder::frameTakenFirst)
            view->setFrame(nullptr);
        if (attached && order != CloseOrder::withoutRemoved)
            view->removed();
        if (order == CloseOrder::removedFirst)
            view->setFrame(nullptr);
        view->release();
        view = nullptr;
        scaling = nullptr;
        frame.view = nullptr;
    }

    // What the view says its size is.
    bool viewSize(int& width, int& height)
    {
        ViewRect size{};
        if (view->getSize(&size) != kResultOk)
            return false;
        width = size.getWidth();
        height = size.getHeight();
        return true;
    }

    // Runs the host's loop until the window on screen has the size the view
    // reports; false, with `message` set, when it never does.
    bool settles(std::string& message)
    {
        int width = 0, height = 0;
        const bool shown = x_test_input::waitFor(
            [&]
            {
                unsigned w = 0, h = 0;
                return viewSize(width, height) && window.childSize(w, h) && (int)w == width && (int)h == height;
            },
            [&] { frame.pump(); }, "the editor's window to take the size of its view");
        if (!shown)
            message = "the window does not show at the view's size of " + sizeText(width, height);
        return shown;
    }

    // Runs a few rounds of the host's loop, for anything the editor does later.
    void pump(int rounds)
    {
        for (int i = 0; i < rounds; ++i)
            frame.pump();
    }

    x_test_input::X11HostWindow window;
    HostPlugFrame frame;
    IPlugView* view = nullptr;
    IPlugViewContentScaleSupport* scaling = nullptr;
    bool attached = false;
};

// After a refused call the view keeps its size and the window stays as it
// was; a display scale of 125 % is then still taken, through the host's
// frame, and the window follows it.
bool keepsItsSizeAndStillScales(AttachedEditor& editor, int width, int height, std::string& message)
{
    int nowWidth = 0, nowHeight = 0;
    unsigned shownWidth = 0, shownHeight = 0;
    if (!editor.viewSize(nowWidth, nowHeight) || nowWidth != width || nowHeight != height)
        message = "the view went from " + sizeText(width, height) + " to " + sizeText(nowWidth, nowHeight);
    else if (!editor.window.childSize(shownWidth, shownHeight) || (int)shownWidth != width
             || (int)shownHeight != height)
        message =
            "the window went from " + sizeText(width, height) + " to " + sizeText((int)shownWidth, (int)shownHeight);
    else if (editor.scaling->setContentScaleFactor(1.25f) != kResultOk || !editor.settles(message))
        message = message.empty() ? "a scale of 1.25 is refused afterwards" : message;
    else if (editor.viewSize(nowWidth, nowHeight)
             && (std::abs(nowWidth - 1.25 * width) > 1.0 || std::abs(nowHeight - 1.25 * height) > 1.0))
        message = "at a scale of 1.25 the view is " + sizeText(nowWidth, nowHeight);
    return message.empty();
}

// Runs `hostile` on an attached editor in a child of its own; it must be
// refused with the window kept as it was.
void runEditorCase(const std::string& what, const std::function<tresult(AttachedEditor&)>& hostile)
{
    const auto result = withInstance(
        [&hostile](IPluginFactory&, Instance& instance, std::string& message)
        {
            AttachedEditor editor(instance);
            if (editor.window.display == nullptr)
                message = "no X server (tests/fixtures/run-with-xvfb.sh)";
            else if (!editor.attached || editor.scaling == nullptr)
                message = "no editor to attach";
            if (!message.empty() || !editor.settles(message))
                return false;

            int width = 0, height = 0;
            editor.viewSize(width, height);
            const auto answer = hostile(editor);
            // Whatever the answer, the editor gets to draw what it took.
            editor.pump(20);
            if (answer == kResultOk)
            {
                message = "taken";
                int nowWidth = 0, nowHeight = 0;
                if (editor.viewSize(nowWidth, nowHeight))
                    message += ", the view reports " + sizeText(nowWidth, nowHeight);
                return false;
            }
            return keepsItsSizeAndStillScales(editor, width, height, message);
        });
    report(what, result);
    EXPECT_EQ(result.outcome, Outcome::passed) << what << ": " << result.message;
}
} // namespace

// The host's display scale: the same range the CLAP window follows (a quarter
// to 500 %); any other scale is refused and the window keeps its size.
TEST(HostileEditor, ContentScalesBeyondAnyDisplayAreRefused)
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        float scale;
    } cases[] = {
        {"0", 0.0f},     {"-1", -1.0f}, {"NaN", notANumber}, {"inf", infinity},
        {"100", 100.0f}, {"1e9", 1e9f}, {"5.01", 5.01f},     {"0.2", 0.2f},
    };

    std::printf("content scale factors:\n");
    for (const auto& c : cases)
        runEditorCase(std::string("setContentScaleFactor: ") + c.what,
                      [&c](AttachedEditor& editor) { return editor.scaling->setContentScaleFactor(c.scale); });
}

// The editor cannot be resized (canResize answers no): a size no window of it
// can have is refused, and the window keeps its size.
TEST(HostileEditor, SizesNoEditorWindowCanHaveAreRefused)
{
    constexpr int32 largest = std::numeric_limits<int32>::max();
    const struct
    {
        const char* what;
        ViewRect size;
    } cases[] = {
        {"23300 x 23300", {0, 0, 23300, 23300}},
        {"2^31 - 1 square", {0, 0, largest, largest}},
        {"6301 x 2800, a pixel past the largest window", {0, 0, 6301, 2800}},
        {"0 x 0", {0, 0, 0, 0}},
        {"-1 x -1", {0, 0, -1, -1}},
    };

    std::printf("editor sizes:\n");
    for (const auto& c : cases)
        runEditorCase(std::string("onSize: ") + c.what,
                      [&c](AttachedEditor& editor)
                      {
                          ViewRect size = c.size;
                          return editor.view->onSize(&size);
                      });
}

namespace
{
// Some hosts serve every plug-in view from their one run loop. Removing a view
// must then leave the framework's descriptors (its X connection and its
// message socket, one each for the whole module) registered for the views
// still open: without them no window of the module sees its input again.
constexpr int stackedWindowHeight = 460;

// Where the top-left corner of the editor's window is on the screen.
bool editorOrigin(AttachedEditor& editor, int& x, int& y)
{
    ::Window child = 0;
    return XTranslateCoordinates(editor.window.display, editor.window.window, DefaultRootWindow(editor.window.display),
                                 0, 0, &x, &y, &child)
           != 0;
}

// A drag with real pointer events across the input gain knob of an editor
// in a window of its own, up when the gain is in its lower half and down
// otherwise, must move the gain its controller shows; the host's loop runs
// all along.
bool reactsToADrag(AttachedEditor& editor, Instance& instance, HostRunLoop& loop, std::string& message)
{
    int width = 0, height = 0, left = 0, top = 0;
    if (!editor.viewSize(width, height) || !editorOrigin(editor, left, top))
    {
        message = "the editor's window has no size or place";
        return false;
    }
    // The knob's centre on the 2100-unit-wide canvas, at the view's scale.
    const double scale = width / 2100.0;
    const int x = left + (int)(175.83 * scale), y = top + (int)(405.0 * scale);
    const auto gain = parameterNumber("inputGain");
    const auto before = instance.controller->getParamNormalized(gain);
    const int rise = before < 0.5 ? 1 : -1;
    const auto pump = [&loop](int rounds)
    {
        for (int i = 0; i < rounds; ++i)
            loop.pump();
    };

    Display* display = editor.window.display;
    x_test_input::moveTo(display, x, y);
    pump(10);
    x_test_input::leftButton(display, true);
    pump(10);
    for (int step = 1; step <= 8; ++step)
    {
        x_test_input::moveTo(display, x, y - rise * (int)(60.0 * width / 945.0) * step / 8);
        pump(5);
    }
    x_test_input::leftButton(display, false);
    const bool moved =
        x_test_input::waitFor([&] { return rise * (instance.controller->getParamNormalized(gain) - before) > 0.05; },
                              [&] { pump(1); }, "a drag on the input gain knob to move the gain");
    if (!moved)
        message = "a drag on its input gain knob left the gain at " + std::to_string(before);
    return moved;
}

// How the host takes one instance away.
enum class Removal
{
    closedWithTheInstance, // the window still open when the instance goes: closed and released at once
    closedThenRemoved,     // the window closed, the host runs on, then the instance goes
    closedOnly,            // the window closed; the instance stays
    closedFrameFirst,      // the window closed, the frame taken back before removed()
    releasedOpen           // the view released without removed(), then the instance goes
};

struct SharedLoopCase
{
    const char* what;
    int instances;
    int removed; // which one, counted from 0 in the order they were made
    Removal removal;
};

// `c.instances` instances, their editors open at once in windows stacked down
// the screen and served by one run loop; after `c.removed` is taken away every
// other window must still take a drag. Once the host has closed every window
// its loop must have no descriptor registered, nor (when every view was
// removed) a reference the module took and kept.
bool othersKeepTheirInput(IPluginFactory& factory, const SharedLoopCase& c, std::string& message)
{
    HostRunLoop loop;
    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<std::unique_ptr<AttachedEditor>> editors;
    for (int i = 0; i < c.instances; ++i)
    {
        instances.push_back(std::make_unique<Instance>(factory));
        if (!instances.back()->valid())
        {
            message = "no instance";
            return false;
        }
        editors.push_back(
            std::make_unique<AttachedEditor>(*instances.back(), &loop, i * stackedWindowHeight, stackedWindowHeight));
        if (editors.back()->window.display == nullptr)
            message = "no X server (tests/fixtures/run-with-xvfb.sh)";
        else if (!editors.back()->attached)
            message = "no editor to attach";
        if (!message.empty() || !editors.back()->settles(message))
            return false;
    }
    for (int i = 0; i < c.instances; ++i)
        if (!reactsToADrag(*editors[i], *instances[i], loop, message))
        {
            message = "before any removal, window " + std::to_string(i) + ": " + message;
            return false;
        }

    const auto pumpAWhile = [&loop]
    {
        for (int i = 0; i < 50; ++i)
            loop.pump();
    };
    // The host's own controls take the window away, as a track's menu does:
    // the pointer is off every plug-in window by then.
    x_test_input::moveTo(editors[0]->window.display, 1390, 1390);
    pumpAWhile();
    auto& removed = *editors[(std::size_t)c.removed];
    switch (c.removal)
    {
        case Removal::closedWithTheInstance:
            removed.close(AttachedEditor::CloseOrder::removedFirst);
            instances[(std::size_t)c.removed]->release();
            break;
        case Removal::closedThenRemoved:
            removed.close(AttachedEditor::CloseOrder::removedFirst);
            pumpAWhile();
            instances[(std::size_t)c.removed]->release();
            break;
        case Removal::closedOnly:
            removed.close(AttachedEditor::CloseOrder::removedFirst);
            break;
        case Removal::closedFrameFirst:
            removed.close(AttachedEditor::CloseOrder::frameTakenFirst);
            pumpAWhile();
            instances[(std::size_t)c.removed]->release();
            break;
        case Removal::releasedOpen:
            removed.close(AttachedEditor::CloseOrder::withoutRemoved);
            pumpAWhile();
            instances[(std::size_t)c.removed]->release();
            break;
    }
    pumpAWhile();

    for (int i = 0; i < c.instances; ++i)
        if (i != c.removed && !reactsToADrag(*editors[i], *instances[i], loop, message))
        {
            message =
                "window " + std::to_string(i) + ", after window " + std::to_string(c.removed) + " went: " + message;
            return false;
        }

    for (auto& editor : editors)
        editor->close(AttachedEditor::CloseOrder::removedFirst);
    if (loop.descriptorCount() != 0)
        message = std::to_string(loop.descriptorCount()) + " descriptors stay registered with no window open";
    else if (c.removal != Removal::releasedOpen && loop.references != 0)
        message = "the module keeps " + std::to_string(loop.references) + " references to the host's run loop";
    return message.empty();
}
} // namespace

// A host that serves every view from one run loop: whichever instance goes, and
// however the host takes it away, the windows still open keep their input.
TEST(HostileEditor, RemovingOneViewLeavesTheOthersOfASharedRunLoopWorking)
{
    const SharedLoopCase cases[] = {
        {"2 instances, the first removed with its window open", 2, 0, Removal::closedWithTheInstance},
        {"2 instances, the second removed with its window open", 2, 1, Removal::closedWithTheInstance},
        {"2 instances, the first's window closed, then it is removed", 2, 0, Removal::closedThenRemoved},
        {"2 instances, the second's window closed, then it is removed", 2, 1, Removal::closedThenRemoved},
        {"2 instances, the first's window closed only", 2, 0, Removal::closedOnly},
        {"2 instances, the first's window closed frame first", 2, 0, Removal::closedFrameFirst},
        {"2 instances, the first's view released open", 2, 0, Removal::releasedOpen},
        {"3 instances, the middle one removed with its window open", 3, 1, Removal::closedWithTheInstance},
    };

    std::printf("one run loop for every view:\n");
    for (const auto& c : cases)
    {
        // Several windows, each dragged twice: more time than a single case.
        const auto result = withModule([&c](IPluginFactory& factory, std::string& message)
                                       { return othersKeepTheirInput(factory, c, message); },
                                       180);
        report(c.what, result);
        EXPECT_EQ(result.outcome, Outcome::passed) << c.what << ": " << result.message;
    }
}

int main(int argc, char** argv)
{
    return raw_vst3::runTestsOnModule(argc, argv, hostile::modulePath, "path of the built module");
}
