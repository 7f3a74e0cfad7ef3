#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowKeyboardHold.h"

namespace ka
{
/** Gives a dialog or an overlay the keyboard and keeps it there until it closes.

    When a window gets the keyboard back from another window (the preset menu's
    own window takes it with the click that chooses an item; the host's windows
    take it too), the framework hands the focus to the component that had it
    when the window lost it. That hand-back arrives after the click has been
    handled, so it overrides a focus given while handling it: a dialog opened
    from the menu, or the tour opened by the click that brought the window
    back, would lose its keys to the control that had them before (the last
    switch clicked, which Return then toggles).

    While a claim holds, any move of the focus from the claimed component to
    another component of the same window gives the focus back. The newest claim
    of a window wins; releasing it lets the one before it keep its component
    again. While a claim holds, its window also keeps the window system's
    keyboard against the host's and the window manager's moves that follow a
    click (WindowKeyboardHold). Message thread only. */
class KeyboardClaim : private juce::FocusChangeListener
{
public:
    KeyboardClaim() = default;
    ~KeyboardClaim() override;

    /** Keeps the keyboard inside `owner` and gives it to `focusTarget` (a child of
        `owner`, or `owner` itself when null) now and whenever it is taken away.
        Takes the focus only while the component is on screen. */
    void claim(juce::Component& owner, juce::Component* focusTarget = nullptr);

    /** Ends the claim, after its component was hidden. The keyboard goes to the
        newest claim still holding, or else to no component of the window: hiding
        a focused component hands the focus to the first control that takes it,
        and a key press after a dialog closes must move no control the user did
        not choose. */
    void release();

    bool isActive() const noexcept { return listening; }

    /** Gives the keyboard back to the newest claim's component when the focus has
        left it. The claims also notice that themselves, but only after the focus
        change has been reported, which can be after key presses that arrived
        together with the window's keyboard. A container whose controls take the
        focus calls this when one of them was given it by the framework rather
        than by the user, so that those keys reach the claimed component. */
    static void takeBack();

private:
    void globalFocusChanged(juce::Component* focusedComponent) override;
    static KeyboardClaim* newestIn(const juce::Component* window);
    void giveFocus();
    void giveFocusToNewestInWindow();

    juce::Component::SafePointer<juce::Component> owner, target;
    bool listening = false;
    WindowKeyboardHold windowKeyboard{[this] { giveFocusToNewestInWindow(); }};

    JUCE_DECLARE_NON_COPYABLE(KeyboardClaim)
};
} // namespace ka
