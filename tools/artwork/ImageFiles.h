#pragma once

#include <juce_graphics/juce_graphics.h>

// Writers for the embedded pictures. Each writes the same bytes for the same
// pixels on every run: no time stamps, no text chunks, fixed encoder settings.
namespace art_files
{
/** Baseline JPEG, three 8-bit components (the alpha channel is ignored). */
bool writeJpeg(const juce::Image& image, const juce::File& file, float quality);

/** 8-bit RGBA PNG, not interlaced (straight, not premultiplied, alpha). */
bool writePngRgba(const juce::Image& image, const juce::File& file);

/** 8-bit greyscale PNG, not interlaced, from the red channel of the image. */
bool writePngGrey(const juce::Image& image, const juce::File& file);
} // namespace art_files
