#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ka
{
/** Tells whether the keyboard of a window of ours was grabbed by another
    program: the sign of a key combination that the window manager takes for
    itself, such as Alt+Tab, which the user presses to go to another window.

    The window manager grabs the whole keyboard when such a combination goes
    down; the window that held the keyboard is told so by the window system
    (a focus-out of the grab kind). When the keys come up, the window manager
    ends the grab, which hands the keyboard back to the window for a moment,
    and only then gives it to the window the user chose; so a grab counts
    until the user uses our window again, not until it ends. A host's or a
    window manager's own move of the keyboard (after a click) comes without a
    grab. The framework does not pass that kind on, so the window's focus
    reports are read through a connection to the window system of our own.

    X11 only; elsewhere nothing is ever reported. Message thread only. */
class KeyboardGrabWatch
{
public:
    KeyboardGrabWatch();
    ~KeyboardGrabWatch();

    /** Watches the native window of `peer` from now on. Called again for the
        same window it changes nothing; a new native window (the editor moved
        to another parent) is watched afresh, forgetting a grab seen before. */
    void watch(juce::ComponentPeer& peer);

    /** Stops watching and closes the connection. */
    void stop();

    /** Reads the window system's reports that arrived since the last call and
        says whether a grab has taken the keyboard from the window since it was
        first watched or since `forget()`. */
    bool keyboardWasGrabbed();

    /** Forgets every grab reported so far: the user has used our window since. */
    void forget();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    void* watchedWindow = nullptr;
    bool grabbed = false;

    JUCE_DECLARE_NON_COPYABLE(KeyboardGrabWatch)
};
} // namespace ka
