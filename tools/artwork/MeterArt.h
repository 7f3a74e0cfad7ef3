#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artmeter
{
/** The VU meter face, 415 x 228 pixels, with the lamp lit or dark. */
juce::Image renderFace(bool lampLit);
} // namespace artmeter
