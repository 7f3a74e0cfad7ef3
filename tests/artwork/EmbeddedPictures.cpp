/*
 * Loads the embedded pictures by resource name, decodes them with the framework's image formats,
 * and turns a knob's colour strip and its separate opacity strip into one ARGB strip. A caller
 * decodes the colour strip, decodes the strip named by opacityStripFor, then passes both to
 * mergeColourAndOpacity. The file also holds the brightness measure and the output folder that the
 * artwork tests share.
 */
#include "EmbeddedPictures.h"

#include <BinaryData.h>

namespace artwork_test
{
juce::MemoryBlock resourceBytes(const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName, size);
    // An unknown name gives a null pointer, and then an empty block rather than a copy of nothing.
    return data != nullptr ? juce::MemoryBlock(data, (size_t)size) : juce::MemoryBlock();
}

juce::Image decodeResource(const char* resourceName)
{
    const auto bytes = resourceBytes(resourceName);
    // An empty block decodes to an invalid image, so an unknown name ends up as an invalid
    // picture.
    return juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
}

juce::Image mergeColourAndOpacity(const juce::Image& colour, const juce::Image& opacity)
{
    // A missing strip or a pair of different sizes gives an invalid image, which the contact sheet
    // test catches with isValid.
    if (!colour.isValid() || !opacity.isValid() || colour.getBounds() != opacity.getBounds())
        return {};

    juce::Image merged(juce::Image::ARGB, colour.getWidth(), colour.getHeight(), false);
    const juce::Image::BitmapData from(colour, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData alpha(opacity, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to(merged, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < merged.getHeight(); ++y)
        for (int x = 0; x < merged.getWidth(); ++x)
            to.setPixelColour(x, y, from.getPixelColour(x, y).withAlpha(alpha.getPixelColour(x, y).getRed()));

    return merged;
}

juce::String opacityStripFor(const juce::String& colourStrip)
{
    return colourStrip.upToLastOccurrenceOf("_jpg", false, false) + "_a_png";
}

float luma(juce::Colour c)
{
    // The weights add up to 1, so pure white (255, 255, 255) gives 1.0 and black gives 0.
    return (0.299f * c.getRed() + 0.587f * c.getGreen() + 0.114f * c.getBlue()) / 255.0f;
}

juce::File testOutputFolder()
{
    const juce::File folder(ARTWORK_TEST_OUTPUT_DIR);
    // The folder is created on every call if it does not exist yet, so writers can open files in
    // it at once.
    folder.createDirectory();
    return folder;
}
} // namespace artwork_test
