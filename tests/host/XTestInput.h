#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

// Real input through the X server's XTEST extension, and what the server knows
// about top-level windows, for tests that drive a plug-in's window the way a
// person does. Plain Xlib, so that hosts with and without the framework share it.
namespace x_test_input
{
/** Moves the pointer to a point of the screen. */
void moveTo(Display*, int x, int y);

/** Presses or releases the left button where the pointer is. */
void leftButton(Display*, bool down);

/** Presses and releases one key, given as an X key symbol (XK_Return, XK_Left...). */
void tapKey(Display*, KeySym);

/** Types plain ASCII text: letters, digits, blanks and the shifted signs of a US layout. */
void typeText(Display*, const std::string& text);

struct WindowArea
{
    ::Window id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

/** True when `window` is `ancestor` or lies inside it. */
bool isInside(Display*, ::Window window, ::Window ancestor);

/** The mapped children of the root window (override-redirect pop-ups included). */
std::vector<WindowArea> mappedTopLevelWindows(Display*);

/** Runs `pump`, which gives the window about a frame's time (a few
    milliseconds) to do its work, until `condition` holds. It gives up only
    after 1000 rounds and 30 seconds both, a bound that grows with the load,
    there so that a window that never shows what is waited for fails with a
    message instead of hanging. On giving up it reports `what` and returns
    false. */
bool waitFor(const std::function<bool()>& condition, const std::function<void()>& pump, const std::string& what);
} // namespace x_test_input
