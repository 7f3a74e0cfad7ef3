#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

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

    While held, the window takes the keyboard back whenever it has lost it,
    unless the user went elsewhere on purpose: a move is taken as the host's or
    the window manager's own as long as the pointer is where the user last used
    it in our windows. Once the pointer has gone elsewhere, a lost keyboard is
    left where it went until the user presses a button in one of our windows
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

    /** How often the window is checked, and how many take-backs one press of
        the user's allows. */
    static constexpr int checkIntervalMs = 25;
    static constexpr int takeBacksPerPress = 8;

private:
    void timerCallback() override;
    void arm(juce::Point<float> at);
    void follow(const juce::MouseEvent&);

    void mouseMove(const juce::MouseEvent& e) override { follow(e); }
    void mouseDrag(const juce::MouseEvent& e) override { follow(e); }
    void mouseUp(const juce::MouseEvent& e) override { follow(e); }
    void mouseDown(const juce::MouseEvent& e) override { arm(e.getScreenPosition().toFloat()); }

    std::function<void()> focusInside;
    juce::Component::SafePointer<juce::Component> window;
    juce::Point<float> lastUsedAt;
    bool armed = false;
    int takeBacksLeft = 0;

    JUCE_DECLARE_NON_COPYABLE(WindowKeyboardHold)
};
} // namespace ka
