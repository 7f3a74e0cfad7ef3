#pragma once

#include <juce_graphics/juce_graphics.h>

namespace art_cassette
{
/** The cassette compartment with a tape inside, seen through its smoked window,
    filling the given rectangle (drawn in the context's units). */
void paintCompartment(juce::Graphics& g, juce::Rectangle<float> area);
} // namespace art_cassette
