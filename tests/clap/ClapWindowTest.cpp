// The plug-in window through the gui extension, embedded in an X11 window of
// the test host (run under Xvfb): opened, scaled, closed, and opened again;
// moved into another window of the host; a preset saved through the preset
// menu with real clicks and keys; and two instances' windows side by side,
// the keys for one never reaching the other.
#include <gtest/gtest.h>

#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClapTestHost.h"
#include "X11HostWindow.h"
#include "XTestInput.h"

using clap_test::Instance;

namespace
{
class HostWindow : public x_test_input::X11HostWindow
{
public:
    explicit HostWindow(int x = 0, int y = 0, unsigned width = 1600, unsigned height = 1000)
        : X11HostWindow(x, y, width, height)
        , left(x)
        , top(y)
    {
    }

    // Waits, running the plug-in's main-thread work, until its child window is
    // mapped at this size.
    bool waitForChild(Instance& instance, unsigned width, unsigned height)
    {
        return waitFor(
            instance,
            [&]
            {
                unsigned w = 0, h = 0;
                return childSize(w, h) && w == width && h == height;
            },
            "the plug-in's window to show at " + std::to_string(width) + " x " + std::to_string(height));
    }

    bool waitFor(Instance& instance, const std::function<bool()>& condition, const std::string& what)
    {
        const bool met = x_test_input::waitFor(condition, [&] { instance.pumpMainThread(1, 5); }, what);
        if (!met)
            ADD_FAILURE() << "gave up waiting for " << what;
        return met;
    }

    // Embeds the plug-in's window at scale 0.45 (945 x 428) and shows it;
    // true once the strip at its foot is painted.
    bool showPainted(Instance& instance)
    {
        const auto& plugin = instance.get();
        const auto* gui = instance.extension<clap_abi::PluginGui>(clap_abi::extGui);
        clap_abi::Window parent{};
        parent.api = "x11";
        parent.x11 = window;
        return gui->create(&plugin, "x11", false) && gui->setParent(&plugin, &parent) && gui->show(&plugin)
               && waitForChild(instance, 945, 428)
               && waitFor(instance, [&] { return pixel(left + 2, top + 426) == 0x1c1c1e; }, "the strip to be painted");
    }

    // A click with the left button at a point of the screen.
    void click(Instance& instance, int x, int y)
    {
        x_test_input::moveTo(display, x, y);
        instance.pumpMainThread(3);
        x_test_input::leftButton(display, true);
        instance.pumpMainThread(3);
        x_test_input::leftButton(display, false);
    }

    // Runs the plug-in's main-thread work for at least `duration`.
    void keepRunning(Instance& instance, std::chrono::steady_clock::time_point since,
                     std::chrono::milliseconds duration, const std::string& what)
    {
        waitFor(instance, [&] { return std::chrono::steady_clock::now() - since > duration; }, what);
    }

    // Opens the preset menu with a click on the preset name (the plug-in's
    // window at 945 x 428, low enough on the screen for the menu to open
    // above the strip), then clicks the row whose middle lies `fromFoot`
    // pixels above the menu's foot; false when the menu did not open or the
    // row did not light.
    bool choosePresetMenuRow(Instance& instance, int fromFoot)
    {
        const auto before = x_test_input::mappedTopLevelWindows(display);
        const auto isNew = [&](const x_test_input::WindowArea& w)
        { return std::none_of(before.begin(), before.end(), [&](const auto& b) { return b.id == w.id; }); };
        click(instance, left + 100, top + stripMiddle); // the preset name
        x_test_input::WindowArea menu;
        if (!waitFor(
                instance,
                [&]
                {
                    for (const auto& w : x_test_input::mappedTopLevelWindows(display))
                        if (isNew(w))
                            menu = w;
                    return menu.id != 0 && pixel(menu.x + menu.width - 8, menu.y + menu.height - 8) == 0x1c1c1e;
                },
                "the preset menu to open"))
            return false;
        const auto opened = std::chrono::steady_clock::now();

        // The framework ignores a release in the menu's first quarter second
        // (the end of the click that opened it).
        const int x = menu.x + 60, y = menu.y + menu.height - fromFoot;
        x_test_input::moveTo(display, x, y);
        if (!waitFor(instance, [&] { return pixel(menu.x + menu.width - 6, y) == 0xe49631; }, "the menu row to light"))
            return false;
        keepRunning(instance, opened, std::chrono::milliseconds(300), "the menu to take a click");
        click(instance, x, y);
        return true;
    }

    // The plug-in's window: the newest child of this window, 0 while there is none.
    ::Window pluginWindow()
    {
        XSync(display, False);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return 0;
        const ::Window newest = count > 0 ? children[count - 1] : 0;
        if (children != nullptr)
            XFree(children);
        return newest;
    }

    // True when the plug-in's window is inside this one and shows.
    bool showsPluginWindow()
    {
        const auto child = pluginWindow();
        XWindowAttributes attributes{};
        return child != 0 && XGetWindowAttributes(display, child, &attributes) != 0
               && attributes.map_state == IsViewable;
    }

    // The pixels of the strip's left part (the preset's name and its buttons,
    // or the tour's guide line while the tour runs), row by row.
    std::vector<unsigned long> guideLine()
    {
        std::vector<unsigned long> pixels;
        XSync(display, False);
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), left, top + stripTop, 400, stripHeight, AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        for (int y = 0; y < stripHeight; ++y)
            for (int x = 0; x < 400; ++x)
                pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
        XDestroyImage(image);
        return pixels;
    }

    // The guide line once it has stopped changing: the same in two looks
    // some frames apart.
    std::vector<unsigned long> settledGuideLine(Instance& instance)
    {
        auto previous = guideLine();
        waitFor(
            instance,
            [&]
            {
                instance.pumpMainThread(5, 5);
                auto now = guideLine();
                const bool same = now == previous;
                previous = std::move(now);
                return same;
            },
            "the strip to settle");
        return previous;
    }

    // The window system's keyboard: given to this window, as a window
    // manager does after a click into it; true while it is here or in a
    // window inside this one (the plug-in's).
    void giveKeyboard()
    {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }

    bool holdsKeyboard()
    {
        ::Window focused = 0;
        int revertTo = 0;
        XGetInputFocus(display, &focused, &revertTo);
        return x_test_input::isInside(display, focused, window);
    }

    // The strip at the window's foot (945 x 428 at scale 0.45), from the
    // window's top; the guide button ("?") and, while the tour runs, its
    // next-page arrow, and the SAVE button, offered once the preset is
    // modified (its outline starts at saveMarkX), from the window's left.
    static constexpr int stripTop = 396, stripHeight = 32, stripMiddle = 412;
    static constexpr int guideButtonX = 928, nextPageX = 899, saveButtonX = 272, saveMarkX = 252;
    // The DBX switch on the panel.
    static constexpr int dbxSwitchX = 738, dbxSwitchY = 212;
    // The save dialog, centred above the strip; filled with the kit's
    // background just inside its outline.
    static constexpr int dialogLeft = (945 - 260) / 2, dialogTop = 304, dialogWidth = 260;

    bool offersSave() { return pixel(left + saveMarkX, top + stripMiddle) == 0xe49631; }

    bool showsSaveDialog()
    {
        return pixel(left + dialogLeft + 4, top + dialogTop + 60) == 0x1c1c1e
               && pixel(left + dialogLeft + dialogWidth - 4, top + dialogTop + 4) == 0x1c1c1e;
    }

    const int left, top;
};

// Rows of the preset menu without user presets, by the distance of their
// middle from the menu's foot: "Save as..." last, below a separator, and
// above it the factory presets in their order, 30 pixels a row.
constexpr int saveAsFromFoot = 16;
constexpr int factoryRowFromFoot(int index)
{
    constexpr int factoryRows = 18, separator = 8, row = 30;
    return saveAsFromFoot + row + separator + (factoryRows - 1 - index) * row;
}

// The X errors of every connection in the process, the plug-in's included
// (the framework in a module installs no handler of its own), from the moment
// this is made; the handler before it still reports each one. BadAtom is not
// counted: on this server no window manager has made the atoms of its
// properties (WM_STATE, _NET_WM_WINDOW_TYPE...), and the framework reads and
// sets those properties with the atom None whenever a window of its own is
// made or moved. Any use of a window that is gone counts (BadWindow,
// BadDrawable, BadMatch...).
class XErrorCount
{
public:
    XErrorCount()
    {
        seen = 0;
        previous = XSetErrorHandler(&XErrorCount::count);
    }
    ~XErrorCount() { XSetErrorHandler(previous); }

    int errors() const { return seen.load(); }

private:
    static int count(Display* display, XErrorEvent* event)
    {
        if (event->error_code != BadAtom)
            ++seen;
        return previous != nullptr ? previous(display, event) : 0;
    }

    static inline std::atomic<int> seen{0};
    static inline XErrorHandler previous = nullptr;
};

// A home of its own for the life of a test: the preset menu lists no preset
// of the user's, and a saved preset is written there.
struct PrivateHome
{
    PrivateHome()
    {
        std::filesystem::create_directories(path);
        setenv("HOME", path.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    ~PrivateHome() { std::filesystem::remove_all(path); }

    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lumadrift-clap-home-" + std::to_string(getpid()));
};

// An instance whose window opens in a private home, low on the screen so
// that the preset menu opens upwards above the strip; the window is
// destroyed with it.
struct WindowForThePresetMenu
{
    ~WindowForThePresetMenu() { gui->destroy(&plugin); }

    // False without an X server or when the window does not show.
    bool shown() { return host.display != nullptr && host.showPainted(instance); }

    const PrivateHome home;
    HostWindow host{0, 700, 1000, 480};
    Instance instance;
    const clap_abi::Plugin& plugin = instance.get();
    const clap_abi::PluginGui* const gui = instance.extension<clap_abi::PluginGui>(clap_abi::extGui);
};
} // namespace

TEST(ClapWindow, OpensScalesAndClosesAnyNumberOfTimes)
{
    HostWindow host;
    ASSERT_NE(host.display, nullptr) << "needs an X server (tests/fixtures/run-with-xvfb.sh)";

    Instance instance;
    ASSERT_TRUE(instance.valid());
    const auto& plugin = instance.get();
    const auto* gui = instance.extension<clap_abi::PluginGui>(clap_abi::extGui);
    ASSERT_NE(gui, nullptr);

    EXPECT_TRUE(gui->isApiSupported(&plugin, "x11", false));
    EXPECT_FALSE(gui->isApiSupported(&plugin, "x11", true)) << "embedded only";
    EXPECT_FALSE(gui->isApiSupported(&plugin, "wayland", false));
    const char* api = nullptr;
    bool floating = true;
    EXPECT_TRUE(gui->getPreferredApi(&plugin, &api, &floating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(floating);

    // The framework's messages reach the host's loop through descriptors and a timer.
    EXPECT_FALSE(instance.requests.timers.empty());
    EXPECT_FALSE(instance.requests.fds.empty());

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(gui->create(&plugin, "x11", false));
        EXPECT_FALSE(gui->create(&plugin, "x11", false)) << "one window at a time";
        EXPECT_TRUE(gui->setScale(&plugin, 1.0));

        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE(gui->getSize(&plugin, &width, &height));
        EXPECT_GT(width, 100u);
        EXPECT_GT(height, 100u);
        EXPECT_FALSE(gui->canResize(&plugin));
        EXPECT_TRUE(gui->setSize(&plugin, width, height));
        EXPECT_FALSE(gui->setSize(&plugin, width + 10, height));

        clap_abi::Window parent{};
        parent.api = "x11";
        parent.x11 = host.window;
        ASSERT_TRUE(gui->setParent(&plugin, &parent));
        EXPECT_TRUE(gui->show(&plugin));
        ASSERT_TRUE(host.waitForChild(instance, width, height));

        // A host scale of 1.5 makes the window half as large again.
        EXPECT_TRUE(gui->setScale(&plugin, 1.5));
        std::uint32_t scaledWidth = 0, scaledHeight = 0;
        ASSERT_TRUE(gui->getSize(&plugin, &scaledWidth, &scaledHeight));
        EXPECT_NEAR(scaledWidth, width * 1.5, 1.0);
        EXPECT_NEAR(scaledHeight, height * 1.5, 1.0);
        EXPECT_TRUE(host.waitForChild(instance, scaledWidth, scaledHeight));
        EXPECT_FALSE(gui->setScale(&plugin, 0.0));
        EXPECT_FALSE(gui->setScale(&plugin, std::nan("")));

        EXPECT_TRUE(gui->hide(&plugin));
        gui->destroy(&plugin);
        EXPECT_TRUE(host.waitFor(instance, [&] { return host.childCount() == 0; }, "the window to go with destroy"));

        std::uint32_t w = 0, h = 0;
        EXPECT_FALSE(gui->getSize(&plugin, &w, &h));
        gui->setScale(&plugin, 1.0);
    }
}

// A host that moves the plug-in's window into another window of its own
// (set_parent again, as when a host docks or undocks it) and then destroys
// the first: the window moves with what it shows, the tour open or not,
// takes clicks and paints in the second, and no connection sees an X error.
// The same parent set again changes nothing.
TEST(ClapWindow, MovesIntoANewParentAndOutlivesTheOldOne)
{
    struct Case
    {
        const char* name;
        bool tourOpen;
        int clickX;        // in the strip, after the first window is gone
        const char* click; // what the click must do
    };
    for (const Case& c :
         {Case{"tour closed", false, HostWindow::guideButtonX, "the guide button to open the tour"},
          Case{"tour open", true, HostWindow::nextPageX, "the next-page arrow to turn the tour's page"}})
    {
        SCOPED_TRACE(c.name);
        auto first = std::make_unique<HostWindow>(0, 0, 1000, 480);
        ASSERT_NE(first->display, nullptr) << "needs an X server (tests/fixtures/run-with-xvfb.sh)";
        HostWindow second(0, 600, 1000, 480);
        const XErrorCount xErrors;
        Instance instance;
        const auto& plugin = instance.get();
        const auto* gui = instance.extension<clap_abi::PluginGui>(clap_abi::extGui);
        const auto clickStrip = [&](HostWindow& host, int x)
        {
            host.click(instance, host.left + x, host.top + HostWindow::stripMiddle);
            // The pointer leaves both windows: no control shows it hovering.
            x_test_input::moveTo(host.display, 1500, 300);
        };

        ASSERT_TRUE(first->showPainted(instance));
        if (c.tourOpen)
        {
            const auto closed = first->guideLine();
            clickStrip(*first, HostWindow::guideButtonX);
            ASSERT_TRUE(first->waitFor(instance, [&] { return first->guideLine() != closed; }, "the tour to open"));
        }
        const auto shown = first->settledGuideLine(instance);

        clap_abi::Window parent{};
        parent.api = "x11";
        parent.x11 = second.window;
        EXPECT_TRUE(gui->setParent(&plugin, &parent));
        EXPECT_TRUE(second.waitFor(
            instance,
            [&] { return first->childCount() == 0 && second.showsPluginWindow() && second.guideLine() == shown; },
            "the plug-in's window to leave the first host window and show in the second as it did in the first"));

        const auto moved = second.pluginWindow();
        EXPECT_TRUE(gui->setParent(&plugin, &parent));
        instance.pumpMainThread(20, 5);
        EXPECT_EQ(second.pluginWindow(), moved) << "the same parent again made the window anew";
        EXPECT_EQ(second.childCount(), 1);

        first.reset();
        second.keepRunning(instance, std::chrono::steady_clock::now(), std::chrono::milliseconds(500),
                           "the window to run on after the first host window is gone");
        EXPECT_EQ(xErrors.errors(), 0) << "X errors after the first host window was destroyed, reported above";

        const auto before = second.settledGuideLine(instance);
        clickStrip(second, c.clickX);
        EXPECT_TRUE(second.waitFor(instance, [&] { return second.guideLine() != before; }, c.click));
        EXPECT_TRUE(second.showsPluginWindow());

        gui->destroy(&plugin);
        EXPECT_TRUE(second.waitFor(instance, [&] { return second.childCount() == 0; }, "the window to go with destroy"));
        EXPECT_EQ(xErrors.errors(), 0) << "X errors, reported above";
    }
}

TEST(ClapWindow, SizeFollowsTheEditorScaleOfTheState)
{
    Instance instance;
    const auto& plugin = instance.get();
    const auto* gui = instance.extension<clap_abi::PluginGui>(clap_abi::extGui);

    // The window is int(2100 s) by int(880 s) plus the 32-pixel strip, for the
    // scale s the instance holds (restored with the state).
    for (const float scale : {0.45f, 0.6f, 0.3375f})
    {
        SCOPED_TRACE(scale);
        const std::string xml =
            "<OstrelParams stateVersion=\"2\" model=\"MIXER\" editorScale=\"" + std::to_string(scale) + "\"/>";
        ASSERT_TRUE(instance.load(clap_test::blobFromText(xml)));

        ASSERT_TRUE(gui->create(&plugin, "x11", false));
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE(gui->getSize(&plugin, &width, &height));
        EXPECT_EQ(width, (std::uint32_t)(2100.0f * scale));
        EXPECT_EQ(height, (std::uint32_t)(880.0f * scale) + 32u);
        gui->destroy(&plugin);
    }
}

// With the host's transport stopped, a host calls neither process nor flush:
// a knob dragged for a long while, another knob and the power switch after it,
// then the host's own value for the dragged knob in the first block when the
// transport starts. The host ends with the plug-in's value of every parameter
// (its own for the knob it set), and every gesture the window began has ended.
TEST(ClapWindow, ChangesMadeWhileTheHostIsStoppedReachItAndNeverOverrideItsOwnValue)
{
    HostWindow host;
    ASSERT_NE(host.display, nullptr) << "needs an X server (tests/fixtures/run-with-xvfb.sh)";
    Instance instance;
    instance.start(48000.0, 64);
    const auto& plugin = instance.get();
    const auto* gui = instance.extension<clap_abi::PluginGui>(clap_abi::extGui);
    ASSERT_TRUE(host.showPainted(instance));

    const auto ghost = instance.idOf("Ghost"), drive = instance.idOf("Drive"), bypass = instance.idOf("Bypass");

    // A knob turns by 0.004 for each pixel the pointer moves up or down; each
    // step is waited for, so every one is a change of its own.
    const auto dragKnob = [&](clap_abi::Id id, int x, int y, const std::vector<int>& rises)
    {
        x_test_input::moveTo(host.display, x, y);
        instance.pumpMainThread(3);
        x_test_input::leftButton(host.display, true);
        instance.pumpMainThread(3);
        int rise = 0;
        for (const int target : rises)
            while (rise != target)
            {
                rise += target > rise ? 1 : -1;
                x_test_input::moveTo(host.display, x, y - rise);
                if (!host.waitFor(instance, [&] { return std::abs(instance.value(id) - 0.004 * rise) < 1e-6; },
                                  "the knob to follow the pointer"))
                    return;
            }
        x_test_input::leftButton(host.display, false);
    };

    // Ghost (at scale 0.45 centred on 720, 318) up and down three times and
    // up again: 1250 changes before the host calls the plug-in at all. Then
    // Drive (centred on 400, 182), and the power switch, whose click is a
    // whole gesture of its own.
    dragKnob(ghost, 720, 318, {200, 0, 200, 0, 200, 0, 50});
    dragKnob(drive, 400, 182, {25});
    host.click(instance, 880, 45);
    ASSERT_TRUE(host.waitFor(instance, [&] { return instance.value(bypass) == 1.0; }, "the power switch to move"));
    ASSERT_NEAR(instance.value(ghost), 0.2, 1e-6);
    ASSERT_NEAR(instance.value(drive), 0.1, 1e-6);

    // The transport starts; the first block carries the value the host's own
    // panel set for Ghost while it was stopped.
    std::vector<float> left(64, 0.0f), right(64, 0.0f);
    instance.process(left.data(), right.data(), 64, {clap_test::valueEvent(ghost, 0.76)});
    instance.pumpMainThread(3);
    instance.process(left.data(), right.data(), 64);

    EXPECT_NEAR(instance.value(ghost), 0.76, 1e-6) << "the host's value is the last word";
    for (std::uint32_t i = 0; i < instance.params().count(&plugin); ++i)
    {
        clap_abi::ParamInfo info{};
        ASSERT_TRUE(instance.params().getInfo(&plugin, i, &info));
        EXPECT_NEAR(instance.hostSide.values[info.id], instance.value(info.id), 1e-6)
            << info.name << ": the host and the plug-in disagree";
    }
    EXPECT_TRUE(instance.hostSide.gesturesOpen.empty()) << "a gesture the window ended is still open at the host";
    for (const auto& fault : instance.hostSide.gestureFaults)
        ADD_FAILURE() << fault;

    gui->destroy(&plugin);
}

// Through this host's window, the save dialog opened from the preset menu gets
// the typing, after a switch was the last control clicked: the menu's own
// window takes the keyboard, and the plug-in's window gets it back only after
// the dialog has opened.
TEST(ClapWindow, SaveAsFromThePresetMenuTypesTheNameAndLeavesTheSwitchAlone)
{
    WindowForThePresetMenu window;
    ASSERT_TRUE(window.shown()) << "needs an X server (tests/fixtures/run-with-xvfb.sh)";
    auto& host = window.host;
    auto& instance = window.instance;
    const auto preset = window.home.path / ".config/Kestrovan Audio/Lumadrift/Presets/My Mix.kapreset";

    const auto bypass = instance.idOf("Bypass");
    for (const double expected : {1.0, 0.0})
    {
        host.click(instance, 880, host.top + 45); // the power switch
        ASSERT_TRUE(host.waitFor(instance, [&] { return instance.value(bypass) == expected; }, "the power switch to move"));
    }

    ASSERT_TRUE(host.choosePresetMenuRow(instance, saveAsFromFoot));
    ASSERT_TRUE(host.waitFor(instance, [&] { return host.pixel((945 - 260) / 2 + 4, host.top + 304 + 60) == 0x1c1c1e; },
                             "the save dialog to open"));

    x_test_input::typeText(host.display, "My Mix");
    x_test_input::tapKey(host.display, XK_Return);
    EXPECT_TRUE(host.waitFor(instance, [&] { return std::filesystem::exists(preset); }, "\"My Mix\" to be saved"));
    EXPECT_EQ(instance.value(bypass), 0.0) << "Return reached the power switch";
}

// A preset loaded from the menu, then a value the host changes, handed in
// with a block or with a flush while the host is stopped: the strip marks
// the preset modified (SAVE shows right of its name), as it does for a change
// made in the window. The host handing in the values the parameters already
// have changes nothing and marks nothing.
TEST(ClapWindow, AHostsChangeMarksTheLoadedPresetModifiedAndItsOwnValuesAgainDoNot)
{
    WindowForThePresetMenu window;
    ASSERT_TRUE(window.shown()) << "needs an X server (tests/fixtures/run-with-xvfb.sh)";
    auto& host = window.host;
    auto& instance = window.instance;

    const auto drive = instance.idOf("Drive");
    const auto marked = [&] { return host.pixel(host.left + 252, host.top + HostWindow::stripMiddle) == 0xe49631; };
    // Each load is awaited by the Drive it sets, which it never finds already
    // set: "Tape Crush" (0.7) follows "Init" or "Full Destruction" (0.95),
    // which follows a value of the host's. Now and then a click on the lit
    // row of the menu is lost in this display (about one run in ten on a
    // loaded machine); this test is about the mark, not the menu, so a choice
    // that loads nothing is made again. Choosing a preset twice only loads
    // it twice.
    const auto load = [&](int factoryIndex, double driveOfPreset)
    {
        const auto loaded = [&] { return std::abs(instance.value(drive) - driveOfPreset) < 1e-6 && !marked(); };
        for (int attempt = 1; attempt < 3; ++attempt)
        {
            if (!host.choosePresetMenuRow(instance, factoryRowFromFoot(factoryIndex)))
                return false;
            for (int round = 0; round < 200; ++round, instance.pumpMainThread(1, 5))
                if (loaded())
                    return true;
        }
        return host.choosePresetMenuRow(instance, factoryRowFromFoot(factoryIndex))
               && host.waitFor(instance, loaded, "the preset to load unmarked");
    };

    enum class Way
    {
        process,
        flushWhileStopped
    };
    for (const auto way : {Way::process, Way::flushWhileStopped})
    {
        SCOPED_TRACE(way == Way::process ? "values in a block" : "values in a flush while stopped");
        if (way == Way::process)
            instance.start(48000.0, 64);
        else
            instance.stop();
        const auto hostSends = [&](const std::vector<clap_abi::ParamValueEvent>& events)
        {
            if (way == Way::process)
            {
                std::vector<float> left(64, 0.0f), right(64, 0.0f);
                instance.process(left.data(), right.data(), 64, events);
            }
            else
                for (const auto& event : events)
                    instance.setOutsideProcessing(event.paramId, event.value);
        };

        ASSERT_TRUE(load(12, 0.7)); // "Tape Crush"
        hostSends({clap_test::valueEvent(drive, 0.5)});
        EXPECT_TRUE(host.waitFor(instance, marked, "the strip to mark the preset modified"));

        ASSERT_TRUE(load(13, 0.95)); // "Full Destruction"
        std::vector<clap_abi::ParamValueEvent> ownValues;
        for (std::uint32_t i = 0; i < instance.params().count(&window.plugin); ++i)
        {
            clap_abi::ParamInfo info{};
            ASSERT_TRUE(instance.params().getInfo(&window.plugin, i, &info));
            ownValues.push_back(clap_test::valueEvent(info.id, instance.value(info.id)));
        }
        hostSends(ownValues);
        // Many ticks of the window's timer, which shows the mark.
        host.keepRunning(instance, std::chrono::steady_clock::now(), std::chrono::milliseconds(500),
                         "the window to take the values in");
        EXPECT_FALSE(marked()) << "the parameters' own values marked the preset modified";
    }
}

// Two instances from the one module, as producers run them, each window in a
// host window of its own (no window manager: this host does its part). The
// tour or the save dialog is open in A's window; the user clicks a switch in
// B's window, the window manager gives B's host window the keyboard, and the
// user types. The keyboard stays in B's host window: A's window, which holds
// the keyboard for its tour or dialog, lets it go at a press in any other
// window, B's included. Two windows that trade the keyboard do so within a
// check interval of the hold, so it is looked at every few milliseconds for
// a second. The keys never reach A.
TEST(ClapWindow, KeysForAnotherInstancesWindowNeverReachTheTourOrDialogOfThisOne)
{
    struct TwoWindows
    {
        ~TwoWindows()
        {
            guiA->destroy(&a.get());
            guiB->destroy(&b.get());
        }

        // A host's loop: both instances' main-thread work, a frame's time.
        void pump()
        {
            a.pumpMainThread(1, 5);
            b.pumpMainThread(1, 0);
        }

        bool waitFor(const std::function<bool()>& condition, const std::string& what)
        {
            const bool met = x_test_input::waitFor(condition, [&] { pump(); }, what);
            if (!met)
                ADD_FAILURE() << "gave up waiting for " << what;
            return met;
        }

        void click(HostWindow& host, int x, int y)
        {
            x_test_input::moveTo(host.display, host.left + x, host.top + y);
            for (int i = 0; i < 3; ++i)
                pump();
            x_test_input::leftButton(host.display, true);
            for (int i = 0; i < 3; ++i)
                pump();
            x_test_input::leftButton(host.display, false);
        }

        // Clicks the DBX switch and waits for its parameter to move.
        bool clickDbx(HostWindow& host, Instance& instance)
        {
            const auto dbx = instance.idOf("DBX");
            const auto before = instance.value(dbx);
            click(host, HostWindow::dbxSwitchX, HostWindow::dbxSwitchY);
            return waitFor([&] { return instance.value(dbx) != before; }, "the DBX switch to move");
        }

        // Looks where the keyboard is after every frame of both windows, at
        // least 200 times and for a second.
        void keyboardStaysIn(HostWindow& holder, const char* what)
        {
            const auto since = std::chrono::steady_clock::now();
            for (int looks = 0; looks < 200 || std::chrono::steady_clock::now() - since < std::chrono::seconds(1);
                 ++looks)
            {
                pump();
                if (!holder.holdsKeyboard())
                {
                    ADD_FAILURE() << what << " (seen at look " << looks + 1 << " after the click)";
                    return;
                }
            }
        }

        void keepRunning(std::chrono::milliseconds duration)
        {
            const auto since = std::chrono::steady_clock::now();
            waitFor([&] { return std::chrono::steady_clock::now() - since > duration; }, "the windows to run");
        }

        const PrivateHome home;
        HostWindow hostA{0, 620, 1000, 480}, hostB{0, 60, 1000, 480};
        Instance a, b;
        const clap_abi::PluginGui* const guiA = a.extension<clap_abi::PluginGui>(clap_abi::extGui);
        const clap_abi::PluginGui* const guiB = b.extension<clap_abi::PluginGui>(clap_abi::extGui);
    };

    struct Case
    {
        const char* name;
        bool saveDialog; // else the tour
        const char* keysWentToA;
    };
    for (const Case& c :
         {Case{"A's tour open, the right arrow key in B", false, "a key pressed for B's window turned A's tour page"},
          Case{"A's save dialog open, \"zzz\" and Return in B", true, "A's dialog saved what was typed for B's window"}})
    {
        SCOPED_TRACE(c.name);
        TwoWindows w;
        ASSERT_NE(w.hostA.display, nullptr) << "needs an X server (tests/fixtures/run-with-xvfb.sh)";
        ASSERT_TRUE(w.hostA.showPainted(w.a));
        ASSERT_TRUE(w.hostB.showPainted(w.b));
        const auto presets = w.home.path / ".config/Kestrovan Audio/Lumadrift/Presets";

        std::vector<unsigned long> tourPage;
        if (c.saveDialog)
        {
            ASSERT_TRUE(w.clickDbx(w.hostA, w.a));
            ASSERT_TRUE(w.waitFor([&] { return w.hostA.offersSave(); }, "A's strip to offer SAVE"));
            w.click(w.hostA, HostWindow::saveButtonX, HostWindow::stripMiddle);
            ASSERT_TRUE(w.waitFor([&] { return w.hostA.showsSaveDialog(); }, "A's save dialog to open"));
        }
        else
        {
            const auto closed = w.hostA.guideLine();
            w.click(w.hostA, HostWindow::guideButtonX, HostWindow::stripMiddle);
            ASSERT_TRUE(w.waitFor([&] { return w.hostA.guideLine() != closed; }, "A's tour to open"));
            // The pointer leaves A's strip: no control of it shows it hovering.
            x_test_input::moveTo(w.hostA.display, 1500, 300);
            tourPage = w.hostA.settledGuideLine(w.a);
        }

        ASSERT_TRUE(w.clickDbx(w.hostB, w.b));
        w.hostB.giveKeyboard();
        w.keyboardStaysIn(w.hostB, "A's window took the keyboard from B's, where the user clicked");

        if (c.saveDialog)
        {
            x_test_input::typeText(w.hostB.display, "zzz");
            x_test_input::tapKey(w.hostB.display, XK_Return);
        }
        else
        {
            x_test_input::tapKey(w.hostB.display, XK_Right);
        }
        // Many check intervals of the hold: time for A to take keys it should not.
        w.keepRunning(std::chrono::milliseconds(500));

        if (c.saveDialog)
        {
            std::string saved;
            if (std::filesystem::is_directory(presets))
                for (const auto& file : std::filesystem::directory_iterator(presets))
                    saved += " \"" + file.path().filename().string() + "\"";
            EXPECT_TRUE(saved.empty()) << c.keysWentToA << ":" << saved;
            EXPECT_TRUE(w.hostA.showsSaveDialog()) << "A's dialog closed";
        }
        else
        {
            EXPECT_TRUE(w.hostA.settledGuideLine(w.a) == tourPage) << c.keysWentToA;
        }
    }
}
