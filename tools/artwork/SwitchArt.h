#pragma once

#include <juce_graphics/juce_graphics.h>

// The switch pictures (one pixel per design unit, except the power switch at
// 1.2) and the output fader's cap. Each pair differs plainly between its states.
namespace art_switch
{
/** TYPE and DBX push button, 215 x 55: off dark, on pressed in with its lamp lit. */
juce::Image renderBigButton(bool on);
/** Horizontal slide switch, 155 x 46: off to the left, on to the right. */
juce::Image renderSlideSwitch(bool on);
/** Gain mode slide switch, 120 x 235: CLEAN down, HOT up. */
juce::Image renderDriveSwitch(bool hot);
/** Auto gain slide switch, 115 x 235: OFF down, ON up. */
juce::Image renderAutoSwitch(bool on);
/** Power toggle, 147 x 192: lever up with its lamp lit when on. */
juce::Image renderPowerSwitch(bool on);
/** Output fader cap, 200 x 200. */
juce::Image renderFaderCap();
} // namespace art_switch
