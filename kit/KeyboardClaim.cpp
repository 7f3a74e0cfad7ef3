#include "KeyboardClaim.h"

#include <algorithm>
#include <vector>

namespace ka
{
namespace
{
// The claims that hold, oldest first.
std::vector<KeyboardClaim*>& activeClaims()
{
    static std::vector<KeyboardClaim*> claims;
    return claims;
}

void forget(KeyboardClaim* claim)
{
    auto& claims = activeClaims();
    claims.erase(std::remove(claims.begin(), claims.end(), claim), claims.end());
}

bool isWithin(const juce::Component* c, const juce::Component& area)
{
    return c == &area || area.isParentOf(c);
}
} // namespace

KeyboardClaim* KeyboardClaim::newestIn(const juce::Component* window)
{
    // Each plug-in window of the process keeps its own dialogs' keyboard.
    auto& claims = activeClaims();
    for (auto it = claims.rbegin(); it != claims.rend(); ++it)
        if ((*it)->owner != nullptr && window != nullptr && (*it)->owner->getTopLevelComponent() == window)
            return *it;
    return nullptr;
}

KeyboardClaim::~KeyboardClaim()
{
    if (isActive())
        juce::Desktop::getInstance().removeFocusChangeListener(this);
    forget(this);
}

void KeyboardClaim::claim(juce::Component& newOwner, juce::Component* focusTarget)
{
    if (!listening)
        juce::Desktop::getInstance().addFocusChangeListener(this);

    listening = true;
    owner = &newOwner;
    target = focusTarget != nullptr ? focusTarget : &newOwner;

    forget(this);
    activeClaims().push_back(this);
    giveFocus();
    windowKeyboard.start(newOwner);
}

void KeyboardClaim::release()
{
    if (!isActive())
        return;

    juce::Desktop::getInstance().removeFocusChangeListener(this);
    listening = false;
    windowKeyboard.stop();
    forget(this);
    auto* window = owner != nullptr ? owner->getTopLevelComponent() : nullptr;
    owner = nullptr;
    target = nullptr;

    // Hiding the component has handed the focus to the first control of its
    // window that takes it, which the user never chose: a dialog still open
    // takes the keyboard back, and otherwise no component keeps it.
    if (auto* stillOpen = newestIn(window))
    {
        stillOpen->giveFocus();
        return;
    }

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && window != nullptr && isWithin(focused, *window))
        focused->giveAwayKeyboardFocus();
}

void KeyboardClaim::giveFocus()
{
    if (target != nullptr && target->isShowing())
        target->grabKeyboardFocus();
}

void KeyboardClaim::giveFocusToNewestInWindow()
{
    if (auto* newest = newestIn(owner != nullptr ? owner->getTopLevelComponent() : nullptr))
        newest->giveFocus();
}

void KeyboardClaim::takeBack()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return;

    if (auto* newest = newestIn(focused->getTopLevelComponent());
        newest != nullptr && newest->owner->isShowing() && !isWithin(focused, *newest->owner))
        newest->giveFocus();
}

void KeyboardClaim::globalFocusChanged(juce::Component* focused)
{
    // No focused component: the window has lost the keyboard to another one;
    // the framework's hand-back comes when it gets it back.
    if (focused == nullptr || owner == nullptr || !owner->isShowing() || isWithin(focused, *owner))
        return;

    // Only the newest claim of the window the focus moved in acts: another
    // plug-in window of the process may have the keyboard rightly.
    if (newestIn(focused->getTopLevelComponent()) == this)
        giveFocus();
}
} // namespace ka
