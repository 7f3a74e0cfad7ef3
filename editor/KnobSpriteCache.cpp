#include "KnobSpriteCache.h"

#include <map>

namespace
{
// Keyed by the address of a strip's colour data. Entries stay; an expired one is
// refilled the next time its strip is asked for.
struct StripCache
{
    juce::CriticalSection lock;
    std::map<const void*, std::weak_ptr<const juce::Image>> strips;
};

// The colour pixel's red, green and blue with, as opacity, the grey level of the
// greyscale pixel (its red channel).
juce::Colour opaqueColourWithGreyAsOpacity(const juce::Image::BitmapData& colourPixels,
                                           const juce::Image::BitmapData& alphaPixels, int x, int y)
{
    const auto c = colourPixels.getPixelColour(x, y);
    return juce::Colour(c.getRed(), c.getGreen(), c.getBlue(), alphaPixels.getPixelColour(x, y).getRed());
}

// The same for one row of two RGB pictures, stored premultiplied as
// setPixelColour stores it.
void mergeRgbRow(const juce::Image::BitmapData& colourPixels, const juce::Image::BitmapData& alphaPixels,
                 juce::Image::BitmapData& resultPixels, int y)
{
    const auto* colourLine = colourPixels.getLinePointer(y);
    const auto* alphaLine = alphaPixels.getLinePointer(y);
    auto* resultLine = resultPixels.getLinePointer(y);

    for (int x = 0; x < resultPixels.width; ++x)
    {
        const auto& c = *reinterpret_cast<const juce::PixelRGB*>(colourLine + x * colourPixels.pixelStride);
        const auto& grey = *reinterpret_cast<const juce::PixelRGB*>(alphaLine + x * alphaPixels.pixelStride);
        juce::PixelARGB merged;
        merged.setARGB(grey.getRed(), c.getRed(), c.getGreen(), c.getBlue());
        merged.premultiply();
        *reinterpret_cast<juce::PixelARGB*>(resultLine + x * resultPixels.pixelStride) = merged;
    }
}

StripCache& stripCache()
{
    static StripCache cache;
    return cache;
}
} // namespace

std::shared_ptr<const juce::Image> getSharedKnobSprite(const void* colourData, int colourSize, const void* alphaData,
                                                       int alphaSize)
{
    auto& cache = stripCache();
    const juce::ScopedLock held(cache.lock);
    auto& entry = cache.strips[colourData];

    if (auto live = entry.lock())
        return live;

    auto merged =
        std::make_shared<const juce::Image>(mergeColourAndAlpha(colourData, colourSize, alphaData, alphaSize));
    entry = merged;
    return merged;
}

bool isKnobSpriteShared(const void* colourData)
{
    auto& cache = stripCache();
    const juce::ScopedLock held(cache.lock);
    const auto entry = cache.strips.find(colourData);
    return entry != cache.strips.end() && !entry->second.expired();
}

juce::Image mergeColourAndAlpha(const void* colourData, int colourSize, const void* alphaData, int alphaSize)
{
    const auto colour = juce::ImageCache::getFromMemory(colourData, colourSize);
    const auto alpha = juce::ImageCache::getFromMemory(alphaData, alphaSize);

    if (!colour.isValid() || !alpha.isValid() || colour.getWidth() != alpha.getWidth()
        || colour.getHeight() != alpha.getHeight())
        return {};

    juce::Image result(juce::Image::ARGB, colour.getWidth(), colour.getHeight(), false);
    const juce::Image::BitmapData colourPixels(colour, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData alphaPixels(alpha, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData resultPixels(result, juce::Image::BitmapData::writeOnly);

    // The decoders give both pictures as RGB; that case is read pixel by pixel
    // without the generic colour conversions, any other format through them.
    const auto bothRgb = colourPixels.pixelFormat == juce::Image::RGB && alphaPixels.pixelFormat == juce::Image::RGB;

    for (int y = 0; y < result.getHeight(); ++y)
    {
        if (bothRgb)
            mergeRgbRow(colourPixels, alphaPixels, resultPixels, y);
        else
            for (int x = 0; x < result.getWidth(); ++x)
                resultPixels.setPixelColour(x, y, opaqueColourWithGreyAsOpacity(colourPixels, alphaPixels, x, y));
    }

    return result;
}
