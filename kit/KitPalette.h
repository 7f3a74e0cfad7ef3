#pragma once

#include <juce_graphics/juce_graphics.h>

/** The dark palette shared by every kit component (ARGB). */
namespace ka::palette
{
inline const juce::Colour background{0xff1c1c1eu};
inline const juce::Colour panel{0xff2a2a2cu};
inline const juce::Colour divider{0xff3a3a3cu};
inline const juce::Colour mutedText{0xff6b6965u};
inline const juce::Colour secondaryText{0xffb0aea6u};
inline const juce::Colour primaryText{0xfff2efe8u};
inline const juce::Colour danger{0xffd4654au};
inline const juce::Colour defaultAccent{0xffc8a96eu};

/** The fixed accent of the save and delete dialogs. */
inline const juce::Colour dialogAccent{0xffe49631u};
} // namespace ka::palette
