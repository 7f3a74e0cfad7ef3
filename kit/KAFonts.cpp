/*
 * Loads the embedded faces once into a process-wide Holder whose slots follow the Face enum. get()
 * returns a loaded face at a pixel height. When a slot is null, get() builds the font by family
 * and style from the same table row. getStripFontName separately caches a mono family name: the
 * named family when the system resolves it, else the default monospaced name.
 */
#include "KAFonts.h"
#include "StripFontName.h"

#include <KACommonFontsData.h>

namespace ka::fonts
{
namespace
{
struct EmbeddedFont
{
    const char* data;
    int size;
    const char* family; // asked of the system when the embedded font is missing
    const char* style;
    bool styleByName; // true: Font (family, style, h); false: Font (family, h, plain)
};

const std::array<EmbeddedFont, numFaces>& embeddedFonts()
{
    // Row order must follow the Face enum values, because Holder and get() both index by that
    // value.
    static const std::array<EmbeddedFont, numFaces> table{{
        {KACommonFontsData::IBMPlexMonoRegular_ttf, KACommonFontsData::IBMPlexMonoRegular_ttfSize, "IBM Plex Mono",
         "Regular", false},
        {KACommonFontsData::IBMPlexMonoSemiBold_ttf, KACommonFontsData::IBMPlexMonoSemiBold_ttfSize, "IBM Plex Mono",
         "Bold", true},
        {KACommonFontsData::InterRegular_ttf, KACommonFontsData::InterRegular_ttfSize, "Inter", "Regular", false},
        {KACommonFontsData::SpaceGroteskBold_ttf, KACommonFontsData::SpaceGroteskBold_ttfSize, "Space Grotesk", "Bold",
         true},
    }};
    return table;
}
} // namespace

Holder::Holder()
{
    for (int i = 0; i < numFaces; ++i)
    {
        const auto& font = embeddedFonts()[(size_t)i];
        juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(font.data, (size_t)font.size);

        // A face the framework could not parse reports no family name.
        if (typeface != nullptr && typeface->getName().isNotEmpty())
            typefaces[(size_t)i] = typeface;
    }
}

Holder::~Holder()
{
    for (int i = numFaces; --i >= 0;)
        typefaces[(size_t)i] = nullptr;
}

juce::Font get(Face face, float height)
{
    const juce::SharedResourcePointer<Holder> holder;
    const auto index = (size_t)face;

    // A null slot means the embedded data could not be turned into a usable typeface, so control
    // falls through to the by-name fallback below.
    if (auto typeface = holder->typefaces[index])
        return juce::Font(typeface).withHeight(height);

    const auto& font = embeddedFonts()[index];

    // The two fallback rows with styleByName ask for the "Bold" style by name; the others request
    // a plain font of the family.
    if (font.styleByName)
        return juce::Font(font.family, font.style, height);

    return juce::Font(font.family, height, juce::Font::plain);
}

} // namespace ka::fonts

juce::String getStripFontName()
{
    static juce::String cached;

    // The check runs on each call, so the probe runs again only while the cache is still empty.
    if (cached.isEmpty())
    {
        const juce::Font probe("IBM Plex Mono", "Regular", 11.0f);
        const auto typeface = probe.getTypefacePtr();
        const auto resolvedName = typeface != nullptr ? typeface->getName() : juce::String();

        // Compares against the name the system actually resolved, so a silently substituted family
        // leads to the default monospaced font instead.
        cached = resolvedName == "IBM Plex Mono" ? juce::String("IBM Plex Mono")
                                                 : juce::Font::getDefaultMonospacedFontName();
    }

    return cached;
}
