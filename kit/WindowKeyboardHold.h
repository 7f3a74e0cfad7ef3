#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "KeyboardGrabWatch.h"

namespace ka
{
/** Keeps the window system's keyboard in one window of ours while a dialog or
    an overlay of it asks for typing.

    A plug-in window lives inside a host's window. After a click in it, the
    window manager focuses the host's window that holds it, and the host's
    toolkit may then move the keyboard to a window of its own around ours; when
    one of our pop-up menus closes, the window manager may give the keyboard to
    any window of the host. The framework asks the window system for the
    keyboard only when its window lacks it at the moment a component takes the
    focus, so a dialog opened by the click (or by the menu) would show without
    the keyboard and the host would take the typing as its shortcuts.

    While held, the window takes the keyboard back whenever it has lost it in
    reaction to the user's last press in it, and lets it go where the user
    sends it:
    - a press in any other window of the process (another plug-in window of
      ours included) is the user going elsewhere; a press in a pop-up (a menu)
      continues what the press that opened it did;
    - a move while the pointer is away from where the user last used the
      window follows a click elsewhere;
    - a move after a key combination the window manager took for itself
      (Alt+Tab; it grabs the keyboard, KeyboardGrabWatch) is the user's switch;
    - a move later than `reactionSpanMs` after the user's last press is no
      reaction to it.
    Each lets the keyboard go until the user presses a button in the window
    again. A few take-backs per press at most, so that a host that insists is
    not fought for ever. Message thread only. */
class WindowKeyboardHold : private juce::Timer, private juce::MouseListener
{
public:
    /** `focusInside` gives the focus to the right component once the window
        has the keyboard again. */
    explicit WindowKeyboardHold(std::function<void()> focusInside);
    ~WindowKeyboardHold() override;

    /** Holds the keyboard in the window of `component` from now on. */
    void start(juce::Component& component);

    /** Lets the keyboard go where the host and the user send it. */
    void stop();

    bool isHolding() const noexcept { return window != nullptr; }

    /** How often the window is checked; how many take-backs one press of the
        user's allows, and for how long after it. Hosts and window managers
        react to a click within a fraction of a second, also on a loaded
        machine; a user who goes elsewhere without a click does it later. */
    static constexpr int checkIntervalMs = 25;
    static constexpr int takeBacksPerPress = 8;
    static constexpr int reactionSpanMs = 2000;

private:
    // Where a mouse event of the process happened, seen from this window.
    enum class Place
    {
        thisWindow,
        popUp,
        elsewhere
    };

    void timerCallback() override;
    bool userWentElsewhere(bool keyboardGrabbed) const;
    Place placeOf(const juce::MouseEvent&) const;
    void arm(juce::Point<float> at);
    void follow(const juce::MouseEvent&);

    void mouseMove(const juce::MouseEvent& e) override { follow(e); }
    void mouseDrag(const juce::MouseEvent& e) override { follow(e); }
    void mouseUp(const juce::MouseEvent& e) override { follow(e); }
    void mouseDown(const juce::MouseEvent&) override;

    std::function<void()> focusInside;
    juce::Component::SafePointer<juce::Component> window;
    KeyboardGrabWatch grabWatch;
    juce::Point<float> lastUsedAt;
    double lastPressMs = 0.0;
    bool armed = false;
    int takeBacksLeft = 0;

    JUCE_DECLARE_NON_COPYABLE(WindowKeyboardHold)
};
} // namespace ka
