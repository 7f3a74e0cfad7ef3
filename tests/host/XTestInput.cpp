#include "XTestInput.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace x_test_input
{
namespace
{
void sendKey(Display* display, KeySym symbol, bool shifted)
{
    const auto shift = XKeysymToKeycode(display, XK_Shift_L);
    const auto code = XKeysymToKeycode(display, symbol);
    if (code == 0)
    {
        std::fprintf(stderr, "no key code for key symbol 0x%lx\n", (unsigned long)symbol);
        return;
    }
    if (shifted)
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XFlush(display);
}

// The key symbol of a character on a US layout and whether it needs shift.
void symbolOf(char c, KeySym& symbol, bool& shifted)
{
    static const char* const shiftedSigns = "~!@#$%^&*()_+{}|:\"<>?";
    static const char* const plainSigns = "`1234567890-=[]\\;',./";
    shifted = false;
    if (c >= 'A' && c <= 'Z')
    {
        shifted = true;
        symbol = XK_a + (c - 'A');
        return;
    }
    if (const char* at = std::strchr(shiftedSigns, c); at != nullptr && c != '\0')
    {
        shifted = true;
        c = plainSigns[at - shiftedSigns];
    }
    // Latin-1 key symbols equal their characters.
    symbol = (KeySym)(unsigned char)c;
}
} // namespace

void moveTo(Display* display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
}

void leftButton(Display* display, bool down)
{
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XFlush(display);
}

void tapKey(Display* display, KeySym symbol)
{
    sendKey(display, symbol, false);
}

void typeText(Display* display, const std::string& text)
{
    for (const char c : text)
    {
        KeySym symbol = 0;
        bool shifted = false;
        symbolOf(c, symbol, shifted);
        sendKey(display, symbol, shifted);
    }
}

bool isInside(Display* display, ::Window window, ::Window ancestor)
{
    for (auto w = window; w != 0 && w != PointerRoot;)
    {
        if (w == ancestor)
            return true;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, w, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        w = parent == root ? 0 : parent;
    }
    return false;
}

std::vector<WindowArea> mappedTopLevelWindows(Display* display)
{
    std::vector<WindowArea> found;
    XSync(display, False);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return found;

    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            found.push_back({children[i], attributes.x, attributes.y, attributes.width, attributes.height});
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

bool waitFor(const std::function<bool()>& condition, const std::function<void()>& pump, const std::string& what)
{
    // The bound counts rounds of `pump`, each a frame's time for the window to
    // do its work, and lasts 30 seconds at least: a loaded machine makes the
    // rounds longer, so the bound grows with the load (with twenty busy
    // processes on two cores no wait here took two seconds). Only a window
    // that never shows what is waited for reaches it.
    constexpr int roundsBound = 1000;
    const auto floor = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int round = 0; !condition(); ++round)
    {
        if (round >= roundsBound && std::chrono::steady_clock::now() > floor)
        {
            std::fprintf(stderr, "gave up waiting for %s\n", what.c_str());
            return condition();
        }
        pump();
    }
    return true;
}
} // namespace x_test_input
