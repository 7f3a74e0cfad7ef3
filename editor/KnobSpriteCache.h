#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** The knob strip for this colour data: the one already held by some editor of
    the process, else a freshly merged one (invalid when the images cannot be
    merged). Thread-safe; the lock is held through decoding and merging. */
std::shared_ptr<const juce::Image> getSharedKnobSprite(const void* colourData, int colourSize, const void* alphaData,
                                                       int alphaSize);

/** True while some holder keeps the strip of this colour data alive. */
bool isKnobSpriteShared(const void* colourData);

/** One transparent image from a colour image and a greyscale image whose grey
    level is the opacity; invalid when either does not decode or their sizes differ. */
juce::Image mergeColourAndAlpha(const void* colourData, int colourSize, const void* alphaData, int alphaSize);
