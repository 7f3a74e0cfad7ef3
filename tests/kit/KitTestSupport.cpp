/*
 * Helpers for the kit tests: synthetic mouse events, off-screen rendering of a component, pumping
 * the message loop in bounded steps, and exact-colour pixel checks over a clipped image area.
 * dispatchPending builds on dispatchUntil, and the two area checks read images such as those from
 * render.
 */
#include "KitTestSupport.h"

#include <gtest/gtest.h>

namespace kit_test
{

juce::MouseEvent mouseAt(juce::Component& component, float x, float y, juce::ModifierKeys modifiers)
{
    const juce::Point<float> position(x, y);
    // The event comes from the main mouse source. The same point serves as both the event and
    // mouse-down position, the component is both event and originator, and the click count is 1.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            juce::Time(), position, juce::Time(), 1, false);
}

juce::Image render(juce::Component& component)
{
    // Each side is at least 1, because an image can't have a zero size, so a 0x0 component yields
    // a cleared 1x1 image.
    juce::Image image(juce::Image::ARGB, std::max(1, component.getWidth()), std::max(1, component.getHeight()), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
    return image;
}

bool dispatchUntil(const std::function<bool()>& condition, int maxSteps)
{
    for (int step = 0; step < maxSteps; ++step)
    {
        if (condition())
            return true;

        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }

    // One last check after the final step, so a condition made true by the last dispatch still
    // counts.
    return condition();
}

void dispatchPending()
{
    // Messages are delivered in order: once a marker posted now has run,
    // everything queued before it has been delivered too.
    auto markerRan = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([markerRan] { *markerRan = true; });
    EXPECT_TRUE(dispatchUntil([markerRan] { return *markerRan; }, 1000));
}

bool areaContainsColour(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // Pixels outside the image are skipped, not read. An area wholly outside clips to empty and
    // gives false.
    const auto clipped = area.getIntersection(image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (image.getPixelAt(x, y) == colour)
                return true;

    return false;
}

bool areaIsUniform(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // Same clipping. An empty clipped area has no pixel that could differ, so it counts as
    // uniform.
    const auto clipped = area.getIntersection(image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (image.getPixelAt(x, y) != colour)
                return false;

    return true;
}

} // namespace kit_test
