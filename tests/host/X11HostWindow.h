#pragma once

#include <X11/Xlib.h>

// A host's own top-level X window, into which a plug-in embeds its editor, and
// what the X server knows about the plug-in's window inside it. Plain Xlib,
// for test hosts with and without the framework.
namespace x_test_input
{
class X11HostWindow
{
public:
    // Opens a connection of its own and maps a window of the given area; the
    // display stays null without an X server.
    X11HostWindow(int x, int y, unsigned width, unsigned height);
    ~X11HostWindow();

    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    // The size of the plug-in's child window (the newest one), once the X
    // server knows it; false while there is none.
    bool childSize(unsigned& width, unsigned& height);

    int childCount();

    // One pixel of the screen as 0xRRGGBB.
    unsigned long pixel(int x, int y);

    Display* display = nullptr;
    ::Window window = 0;
};
} // namespace x_test_input
