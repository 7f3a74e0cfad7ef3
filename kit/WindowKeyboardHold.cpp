#include "WindowKeyboardHold.h"

namespace ka
{
namespace
{
// A hand that rests on the mouse still moves it by a pixel or two between a
// click and the host's reaction to it.
constexpr float restingHandPixels = 4.0f;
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
    window = nullptr;
    armed = false;
}

void WindowKeyboardHold::arm(juce::Point<float> at)
{
    lastUsedAt = at;
    armed = true;
    takeBacksLeft = takeBacksPerPress;
}

void WindowKeyboardHold::follow(const juce::MouseEvent& e)
{
    if (armed)
        lastUsedAt = e.getScreenPosition().toFloat();
}

void WindowKeyboardHold::timerCallback()
{
    auto* peer = window != nullptr && window->isShowing() ? window->getPeer() : nullptr;
    if (peer == nullptr || peer->isFocused() || !armed)
        return;

    // The pointer has left the place where the user last used our windows: the
    // keyboard went where the user went, by a click or a key of the window
    // manager's. Respected until the next press in our windows.
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    if (pointer.getDistanceFrom(lastUsedAt) > restingHandPixels)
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
