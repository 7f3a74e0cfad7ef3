#include "WindowKeyboardHold.h"

namespace ka
{
namespace
{
// A hand that rests on the mouse still moves it by a pixel or two between a
// click and the host's reaction to it.
constexpr float restingHandPixels = 4.0f;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

WindowKeyboardHold::WindowKeyboardHold(std::function<void()> focusInsideWindow)
    : focusInside(std::move(focusInsideWindow))
{
}

WindowKeyboardHold::~WindowKeyboardHold()
{
    stop();
}

void WindowKeyboardHold::start(juce::Component& component)
{
    if (!isHolding())
        juce::Desktop::getInstance().addGlobalMouseListener(this);

    window = component.getTopLevelComponent();
    if (auto* peer = window->getPeer())
        grabWatch.watch(*peer);
    // The click that opened the dialog (or the menu row that did) is where the
    // pointer is now.
    arm(juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    startTimer(checkIntervalMs);
}

void WindowKeyboardHold::stop()
{
    if (!isHolding())
        return;

    stopTimer();
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
    grabWatch.stop();
    window = nullptr;
    armed = false;
}

WindowKeyboardHold::Place WindowKeyboardHold::placeOf(const juce::MouseEvent& e) const
{
    auto* top = e.eventComponent != nullptr ? e.eventComponent->getTopLevelComponent() : nullptr;
    if (top == nullptr)
        return Place::elsewhere;
    if (top == window.getComponent())
        return Place::thisWindow;
    // Menus and other pop-ups are temporary windows; every other window of the
    // process (another plug-in window of ours among them) is somewhere else.
    if (auto* peer = top->getPeer(); peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
        return Place::popUp;
    return Place::elsewhere;
}

void WindowKeyboardHold::mouseDown(const juce::MouseEvent& e)
{
    switch (placeOf(e))
    {
        case Place::thisWindow:
            arm(e.getScreenPosition().toFloat());
            break;
        case Place::popUp:
            // A menu opened from this window goes on with its use; one opened
            // from another window leaves this one where the user left it.
            if (armed)
                arm(e.getScreenPosition().toFloat());
            break;
        case Place::elsewhere:
            armed = false;
            break;
    }
}

void WindowKeyboardHold::arm(juce::Point<float> at)
{
    lastUsedAt = at;
    lastPressMs = nowMs();
    armed = true;
    takeBacksLeft = takeBacksPerPress;
    grabWatch.forget();
}

void WindowKeyboardHold::follow(const juce::MouseEvent& e)
{
    if (armed && placeOf(e) != Place::elsewhere)
        lastUsedAt = e.getScreenPosition().toFloat();
}

bool WindowKeyboardHold::userWentElsewhere(bool keyboardGrabbed) const
{
    // A key combination the window manager took: Alt+Tab and the like.
    if (keyboardGrabbed)
        return true;

    // The pointer has left the place where the user last used our windows: a
    // click in a window of another program.
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    if (pointer.getDistanceFrom(lastUsedAt) > restingHandPixels)
        return true;

    // Long after the last press: no reaction of the host's to it.
    return nowMs() - lastPressMs > reactionSpanMs;
}

void WindowKeyboardHold::timerCallback()
{
    auto* peer = window != nullptr && window->isShowing() ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return;

    grabWatch.watch(*peer);
    // Read on every tick, so that a report is never taken for newer than a
    // press that came after it.
    const bool grabbed = grabWatch.keyboardWasGrabbed();
    if (peer->isFocused() || !armed)
        return;

    if (userWentElsewhere(grabbed))
    {
        armed = false;
        return;
    }

    if (takeBacksLeft <= 0)
        return;

    --takeBacksLeft;
    peer->grabFocus();
    if (peer->isFocused() && focusInside)
        focusInside();
}
} // namespace ka
