#include "XServerAccess.h"
#include "XTestInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>

namespace x_server
{
namespace
{
// Opened before the framework starts and kept open for the whole run: a bare X
// server (Xvfb without a window manager) lacks the ICCCM atoms a window manager
// would have registered, and the framework's X code only looks them up.
struct Connection
{
    Connection()
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;

        for (const char* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING"})
            XInternAtom(display, name, False);
        XSync(display, False);
    }

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    Display* display = nullptr;
};

Connection connection;

Display* display()
{
    if (connection.display == nullptr)
    {
        std::fprintf(stderr, "No X display: run these tests under an X server (tests/fixtures/run-with-xvfb.sh).\n");
        std::abort();
    }
    return connection.display;
}
} // namespace

void moveTo(juce::Point<int> screenPoint)
{
    x_test_input::moveTo(display(), screenPoint.x, screenPoint.y);
}

void leftButton(bool down)
{
    x_test_input::leftButton(display(), down);
}

void tapKey(unsigned long keySymbol)
{
    x_test_input::tapKey(display(), (KeySym)keySymbol);
}

void type(const std::string& text)
{
    x_test_input::typeText(display(), text);
}

std::vector<juce::Rectangle<int>> topLevelWindows()
{
    std::vector<juce::Rectangle<int>> areas;
    for (const auto& w : x_test_input::mappedTopLevelWindows(display()))
        areas.push_back({w.x, w.y, w.width, w.height});
    return areas;
}

juce::Image grab(juce::Rectangle<int> area)
{
    auto* d = display();
    XSync(d, False);
    XImage* pixels = XGetImage(d, DefaultRootWindow(d), area.getX(), area.getY(), (unsigned)area.getWidth(),
                               (unsigned)area.getHeight(), AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};

    // One bitmap access for the whole picture: the waits grab the window in
    // every round, and the time they take is time the window's loop waits.
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        const juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // A 24-bit TrueColor screen: 0xRRGGBB.
                const auto value = XGetPixel(pixels, x, y);
                out.setPixelColour(x, y,
                                   juce::Colour((juce::uint8)((value >> 16) & 0xff), (juce::uint8)((value >> 8) & 0xff),
                                                (juce::uint8)(value & 0xff)));
            }
        }
    }
    XDestroyImage(pixels);
    return image;
}
unsigned long focusedWindow()
{
    ::Window focused = 0;
    int revertTo = 0;
    XGetInputFocus(display(), &focused, &revertTo);
    return focused == PointerRoot ? 0 : focused;
}

void giveKeyboardTo(unsigned long window)
{
    XSetInputFocus(display(), (::Window)window, RevertToParent, CurrentTime);
    XSync(display(), False);
}

bool isInside(unsigned long window, unsigned long ancestor)
{
    return x_test_input::isInside(display(), (::Window)window, (::Window)ancestor);
}

HostOwnWindow::HostOwnWindow(unsigned long parent, juce::Rectangle<int> area)
{
    auto* d = display();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x3060a0;
    if (parent != 0)
        id = XCreateWindow(d, (::Window)parent, area.getX(), area.getY(), (unsigned)area.getWidth(),
                           (unsigned)area.getHeight(), 0, 0, InputOnly, CopyFromParent, 0, &attributes);
    else
        id = XCreateWindow(d, DefaultRootWindow(d), area.getX(), area.getY(), (unsigned)area.getWidth(),
                           (unsigned)area.getHeight(), 0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel,
                           &attributes);
    XMapWindow(d, id);
    XSync(d, False);
}

HostOwnWindow::~HostOwnWindow()
{
    XDestroyWindow(display(), id);
    XSync(display(), False);
}

void HostOwnWindow::takeKeyboard()
{
    giveKeyboardTo(id);
}

void HostOwnWindow::takeKeyboardWithAltTab()
{
    auto* d = display();
    const auto alt = XKeysymToKeycode(d, XK_Alt_L);
    XTestFakeKeyEvent(d, alt, True, CurrentTime);
    XSync(d, False);
    // Tab goes down: the window manager's passive grab of Alt+Tab takes the
    // whole keyboard, and the window that had it is told so. Alt comes up
    // while grabbed; the window manager ends the grab (the window that had
    // the keyboard is told it has it again), then gives the keyboard to the
    // window chosen.
    XGrabKeyboard(d, id, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XTestFakeKeyEvent(d, alt, False, CurrentTime);
    XSync(d, False);
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    XSetInputFocus(d, id, RevertToParent, CurrentTime);
    XSync(d, False);
}
} // namespace x_server
