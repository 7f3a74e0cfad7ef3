/*
 * Creates a plain top-level X window on a connection of its own and asks the X server about what
 * has been placed inside it and about screen pixels. The constructor installs a reporting error
 * handler, opens the display and maps the window. Each query first calls XSync, so that this
 * connection's requests are processed and any errors reported before the answer is read. Only the
 * constructor and destructor check for a null display; the queries assume one.
 */
#include "X11HostWindow.h"

#include <X11/Xutil.h>

#include <cstdio>

namespace x_test_input
{
namespace
{
// Like a real host, the test host reports X errors instead of exiting on the
// first one (Xlib's default); the framework in a module installs no handler
// of its own when it runs as a plug-in.
int reportXError(Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText(display, event->error_code, text, sizeof(text));
    std::fprintf(stderr, "X error: %s (request %d)\n", text, (int)event->request_code);
    return 0;
}
} // namespace

X11HostWindow::X11HostWindow(int x, int y, unsigned width, unsigned height)
{
    // The handler is process-wide and is set before the display opens, so it covers every
    // connection in the process.
    XSetErrorHandler(reportXError);
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
}

X11HostWindow::~X11HostWindow()
{
    if (display == nullptr)
        return;
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

bool X11HostWindow::childSize(unsigned& width, unsigned& height)
{
    XSync(display, False);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // On failure or with no children, width and height are left untouched.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0 || count == 0)
        return false;
    XWindowAttributes attributes{};
    // XQueryTree lists children bottom to top, so this is the topmost child.
    XGetWindowAttributes(display, children[count - 1], &attributes);
    XFree(children);
    width = (unsigned)attributes.width;
    height = (unsigned)attributes.height;
    return true;
}

int X11HostWindow::childCount()
{
    XSync(display, False);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // The return value is ignored; count stays 0 when the query fails.
    XQueryTree(display, window, &root, &parent, &children, &count);
    if (children != nullptr)
        XFree(children);
    return (int)count;
}

unsigned long X11HostWindow::pixel(int x, int y)
{
    XSync(display, False);
    // The pixel is read from the root window at screen coordinates, so whatever window is on top
    // at that point is what gets sampled.
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    // Only the low 24 bits are kept. A failed grab also returns 0, the same value as black.
    const auto value = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return value;
}
} // namespace x_test_input
