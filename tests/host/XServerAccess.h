#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

// The test's own connection to the X server: real input events through the
// XTEST extension, and pictures of what the server shows.
namespace x_server
{
/** Moves the pointer to a point of the screen. */
void moveTo(juce::Point<int> screenPoint);

/** Presses or releases the left button where the pointer is. */
void leftButton(bool down);

/** Presses and releases one key, given as an X key symbol (XK_Return...). */
void tapKey(unsigned long keySymbol);

/** Types plain ASCII text, as a person at a US keyboard would. */
void type(const std::string& text);

/** The screen areas of the mapped top-level windows (pop-up menus included). */
std::vector<juce::Rectangle<int>> topLevelWindows();

/** The screen's pixels inside the area, as the server holds them. */
juce::Image grab(juce::Rectangle<int> screenArea);

/** The window that holds the keyboard (the X input focus), or 0. */
unsigned long focusedWindow();

/** Gives the keyboard to a window, as a window manager does with a click in it. */
void giveKeyboardTo(unsigned long window);

/** True when `window` is `ancestor` or lies inside it. */
bool isInside(unsigned long window, unsigned long ancestor);

/** A window of the host's own toolkit, made through this connection, that the
    host gives the keyboard to on its own: an input-only window inside the
    host's plug-in window (as a toolkit keeps around an embedded window), or,
    without a parent, a visible top-level window such as the host's main
    window. */
class HostOwnWindow
{
public:
    HostOwnWindow(unsigned long parent, juce::Rectangle<int> area);
    ~HostOwnWindow();

    HostOwnWindow(const HostOwnWindow&) = delete;
    HostOwnWindow& operator=(const HostOwnWindow&) = delete;

    /** Moves the keyboard here, as the host's toolkit or a window manager does. */
    void takeKeyboard();

    /** Moves the keyboard here as a window manager does for Alt+Tab: Alt goes
        down in the window that has the keyboard, the window manager grabs the
        keyboard for the combination, Alt comes up, the window manager lets the
        grab go and gives the keyboard to this window. */
    void takeKeyboardWithAltTab();

    unsigned long id = 0;
};
} // namespace x_server
