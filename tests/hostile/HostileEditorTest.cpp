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
#include <string>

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
// asks for, with the frame that serves it.
class AttachedEditor
{
public:
    explicit AttachedEditor(Instance& instance)
        : window(0, 0, 1400, 1400)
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

int main(int argc, char** argv)
{
    return raw_vst3::runTestsOnModule(argc, argv, hostile::modulePath, "path of the built module");
}
