#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace kit_test
{

/** A left-button mouse event at (x, y) in the component's own coordinates. */
juce::MouseEvent mouseAt(juce::Component& component, float x, float y,
                         juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier);

/** The component and its children painted into a new ARGB image of its size. */
juce::Image render(juce::Component& component);

/** Runs the message loop until the condition holds or the step budget is spent;
    returns whether it held. Each step dispatches for a few milliseconds, so the
    outcome never depends on how fast the machine is, only on the number of steps. */
bool dispatchUntil(const std::function<bool()>& condition, int maxSteps = 200);

/** Delivers whatever is already queued on the message thread. */
void dispatchPending();

/** True when some pixel of the area has exactly this colour. */
bool areaContainsColour(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);

/** True when every pixel of the area has exactly this colour. */
bool areaIsUniform(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);

/** Records callback names in order. */
struct EventLog
{
    std::vector<std::string> events;

    std::function<void()> recorder(const std::string& name)
    {
        return [this, name] { events.push_back(name); };
    }

    void clear() { events.clear(); }
};

} // namespace kit_test
