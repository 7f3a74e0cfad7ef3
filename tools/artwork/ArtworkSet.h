#pragma once

#include <juce_graphics/juce_graphics.h>

// The 24 embedded pictures, rendered and written under their resource file
// names, in resource order.
namespace art_set
{
enum class Format
{
    jpeg,
    pngRgba,
    pngGrey
};

struct Picture
{
    const char* fileName;
    int width, height;
    Format format;
};

inline constexpr int pictureCount = 24;

/** The pictures in resource order. */
const Picture (&pictures())[pictureCount];

/** Renders every picture and writes it into the folder; false (with a message
    on stderr) when a file could not be written. */
bool renderAll(const juce::File& folder);
} // namespace art_set
