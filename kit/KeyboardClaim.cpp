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

KeyboardClaim::~KeyboardClaim()
{
    if (isActive())
        juce::Desktop::getInstance().removeFocusChangeListener(this);
    forget(this);
}

void KeyboardClaim::claim(juce::Component& newOwner, juce::Component* focusTarget)
{
    if (!isActive())
        juce::Desktop::getInstance().addFocusChangeListener(this);

    owner = &newOwner;
    target = focusTarget != nullptr ? focusTarget : &newOwner;

    forget(this);
    activeClaims().push_back(this);
    giveFocus();
}

void KeyboardClaim::release()
{
    if (!isActive())
        return;

    juce::Desktop::getInstance().removeFocusChangeListener(this);
    forget(this);
    auto* window = owner->getTopLevelComponent();
    owner = nullptr;
    target = nullptr;

    // Hiding the component has handed the focus to the first control of its
    // window that takes it, which the user never chose: a dialog still open
    // takes the keyboard back, and otherwise no component keeps it.
    if (!activeClaims().empty())
    {
        activeClaims().back()->giveFocus();
        return;
    }

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && window != nullptr && isWithin(focused, *window))
        focused->giveAwayKeyboardFocus();
}

bool KeyboardClaim::isNewest() const
{
    return !activeClaims().empty() && activeClaims().back() == this;
}

void KeyboardClaim::giveFocus()
{
    if (target != nullptr && target->isShowing())
        target->grabKeyboardFocus();
}

void KeyboardClaim::takeBack()
{
    if (activeClaims().empty())
        return;

    auto* newest = activeClaims().back();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (newest->owner != nullptr && newest->owner->isShowing() && focused != nullptr && !isWithin(focused, *newest->owner))
        newest->giveFocus();
}

void KeyboardClaim::globalFocusChanged(juce::Component* focused)
{
    // No focused component: the window has lost the keyboard to another one;
    // the framework's hand-back comes when it gets it back.
    if (focused == nullptr || owner == nullptr || !isNewest() || !owner->isShowing() || isWithin(focused, *owner))
        return;

    // Another plug-in window of the process may have the keyboard rightly.
    if (focused->getTopLevelComponent() != owner->getTopLevelComponent())
        return;

    giveFocus();
}
} // namespace ka
