#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

// The test's own connection to the X server: real input events through the
// XTEST extension, and pictures of what the server shows.
namespace x_server
{
/** Moves the pointer to a point of the screen. */
void moveTo(juce::Point<int> screenPoint);

/** Presses or releases the left button where the pointer is. */
void leftButton(bool down);

/** Presses and releases one key, given as an X key symbol (XK_Return...). */
void tapKey(unsigned long keySymbol);

/** Types plain ASCII text, as a person at a US keyboard would. */
void type(const std::string& text);

/** The screen areas of the mapped top-level windows (pop-up menus included). */
std::vector<juce::Rectangle<int>> topLevelWindows();

/** The screen's pixels inside the area, as the server holds them. */
juce::Image grab(juce::Rectangle<int> screenArea);
} // namespace x_server
