#pragma once

#include <juce_graphics/juce_graphics.h>

namespace art_meter
{
/** The VU meter face, 415 x 228 pixels, with the lamp lit or dark. */
juce::Image renderFace(bool lampLit);
} // namespace art_meter
