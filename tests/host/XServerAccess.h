#pragma once

#include <juce_graphics/juce_graphics.h>

// The test's own connection to the X server: real input events through the
// XTEST extension, and pictures of what the server shows.
namespace xserver
{
/** Moves the pointer to a point of the screen. */
void moveTo(juce::Point<int> screenPoint);

/** Presses or releases the left button where the pointer is. */
void leftButton(bool down);

/** The screen's pixels inside the area, as the server holds them. */
juce::Image grab(juce::Rectangle<int> screenArea);
} // namespace xserver
