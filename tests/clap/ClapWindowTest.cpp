// The plug-in window through the gui extension, embedded in an X11 window of
// the test host (run under Xvfb): opened, scaled, closed, and opened again.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ClapTestHost.h"

using clap_test::Instance;

namespace
{
// Like a real host, the test host reports X errors instead of exiting on the
// first one (Xlib's default); the framework in the module installs no handler
// of its own when it runs as a plug-in.
int reportXError(Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText(display, event->error_code, text, sizeof(text));
    std::fprintf(stderr, "X error: %s (request %d)\n", text, (int)event->request_code);
    return 0;
}

class HostWindow
{
public:
    HostWindow()
    {
        XSetErrorHandler(reportXError);
        display = XOpenDisplay(nullptr);
        if (display != nullptr)
        {
            window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1600, 1000, 0, 0, 0);
            XMapWindow(display, window);
            XSync(display, False);
        }
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    // The size of the plug-in's child window, once the X server knows it.
    bool childSize(unsigned& width, unsigned& height)
    {
        XSync(display, False);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0 || count == 0)
            return false;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, children[count - 1], &attributes);
        XFree(children);
        width = (unsigned)attributes.width;
        height = (unsigned)attributes.height;
        return true;
    }

    int childCount()
    {
        XSync(display, False);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, window, &root, &parent, &children, &count);
        if (children != nullptr)
            XFree(children);
        return (int)count;
    }

    Display* display = nullptr;
    ::Window window = 0;
};
} // namespace

TEST(ClapWindow, OpensScalesAndClosesAnyNumberOfTimes)
{
    HostWindow host;
    ASSERT_NE(host.display, nullptr) << "needs an X server (run under xvfb-run)";

    Instance instance;
    ASSERT_TRUE(instance.valid());
    const auto& plugin = instance.get();
    const auto* gui = instance.extension<clapabi::PluginGui>(clapabi::extGui);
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

        clapabi::Window parent{};
        parent.api = "x11";
        parent.x11 = host.window;
        ASSERT_TRUE(gui->setParent(&plugin, &parent));
        EXPECT_TRUE(gui->show(&plugin));
        instance.pumpMainThread(20);

        unsigned shownWidth = 0, shownHeight = 0;
        ASSERT_TRUE(host.childSize(shownWidth, shownHeight));
        EXPECT_EQ(shownWidth, width);
        EXPECT_EQ(shownHeight, height);

        // A host scale of 1.5 makes the window half as large again.
        EXPECT_TRUE(gui->setScale(&plugin, 1.5));
        std::uint32_t scaledWidth = 0, scaledHeight = 0;
        ASSERT_TRUE(gui->getSize(&plugin, &scaledWidth, &scaledHeight));
        EXPECT_NEAR(scaledWidth, width * 1.5, 1.0);
        EXPECT_NEAR(scaledHeight, height * 1.5, 1.0);
        instance.pumpMainThread(20);
        ASSERT_TRUE(host.childSize(shownWidth, shownHeight));
        EXPECT_EQ(shownWidth, scaledWidth);
        EXPECT_EQ(shownHeight, scaledHeight);
        EXPECT_FALSE(gui->setScale(&plugin, 0.0));
        EXPECT_FALSE(gui->setScale(&plugin, std::nan("")));

        EXPECT_TRUE(gui->hide(&plugin));
        gui->destroy(&plugin);
        instance.pumpMainThread(5);
        EXPECT_EQ(host.childCount(), 0) << "the window is gone with destroy";

        std::uint32_t w = 0, h = 0;
        EXPECT_FALSE(gui->getSize(&plugin, &w, &h));
        gui->setScale(&plugin, 1.0);
    }
}

TEST(ClapWindow, SizeFollowsTheEditorScaleOfTheState)
{
    Instance instance;
    const auto& plugin = instance.get();
    const auto* gui = instance.extension<clapabi::PluginGui>(clapabi::extGui);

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
