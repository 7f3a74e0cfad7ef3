/*
 * Checks the shared font holder. Each face slot holds the typeface loaded from its embedded font
 * file, and ka::fonts::get builds a font from that slot at the requested height. When a slot is
 * empty, get asks the system for a named family and style instead. Further tests check that the
 * holder is one shared instance whose fonts outlive it, that the generated resource table finds
 * each embedded file only by its exact name, and that getStripFontName reports the family that was
 * actually resolved.
 */
#include "KAFonts.h"
#include "StripFontName.h"

#include <KACommonFontsData.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct FaceCase
{
    ka::fonts::Face face;
    const char* family;         // family name inside the embedded file
    const char* style;          // style name inside the embedded file
    const char* fallbackFamily; // asked of the system when the slot is empty
    const char* fallbackStyle;
};

// One row per face. The semibold face's fallback asks for a Bold style rather than SemiBold.
const FaceCase faceCases[] = {
    {ka::fonts::MonoRegular, "IBM Plex Mono", "Regular", "IBM Plex Mono", "Regular"},
    {ka::fonts::MonoSemiBold, "IBM Plex Mono", "SemiBold", "IBM Plex Mono", "Bold"},
    {ka::fonts::SansRegular, "Inter", "Regular", "Inter", "Regular"},
    {ka::fonts::DisplayBold, "Space Grotesk", "Bold", "Space Grotesk", "Bold"},
};
} // namespace

TEST(Fonts, EveryFaceComesFromItsEmbeddedFileAtTheAskedHeight)
{
    const juce::SharedResourcePointer<ka::fonts::Holder> holder;

    for (const auto& c : faceCases)
    {
        SCOPED_TRACE(c.family + juce::String(" ") + c.style);
        // A copy of the slot's pointer, compared below with the font's typeface by identity.
        const auto slot = holder->typefaces[(size_t)c.face];
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getName(), c.family);
        EXPECT_EQ(slot->getStyle(), c.style);

        const auto font = ka::fonts::get(c.face, 12.0f);
        // The font must share the slot's typeface object rather than load another one.
        EXPECT_EQ(font.getTypefacePtr(), slot);
        EXPECT_FLOAT_EQ(font.getHeight(), 12.0f);
    }
}

TEST(Fonts, AnEmptySlotFallsBackToTheInstalledFamily)
{
    const juce::SharedResourcePointer<ka::fonts::Holder> holder;

    for (const auto& c : faceCases)
    {
        SCOPED_TRACE(c.fallbackFamily + juce::String(" ") + c.fallbackStyle);
        // Taken by reference, so clearing it empties the slot in the shared holder that get reads.
        auto& slot = holder->typefaces[(size_t)c.face];
        const auto saved = slot;
        slot = nullptr;

        const auto font = ka::fonts::get(c.face, 10.0f);
        EXPECT_EQ(font.getTypefaceName(), c.fallbackFamily);
        EXPECT_EQ(font.getTypefaceStyle(), c.fallbackStyle);
        EXPECT_FLOAT_EQ(font.getHeight(), 10.0f);

        // Put back so that the shared holder is left as it was found for later cases and tests.
        slot = saved;
    }
}

TEST(Fonts, HolderIsSharedAndAFontOutlivesIt)
{
    juce::Font font;

    {
        // Two pointers created together refer to one holder, which is released once both leave the
        // scope and nothing else holds it.
        const juce::SharedResourcePointer<ka::fonts::Holder> first, second;
        EXPECT_EQ(&first.get(), &second.get());
        font = ka::fonts::get(ka::fonts::DisplayBold, 18.0f);
    }

    // No holder is left; the font still owns its typeface by reference count.
    ASSERT_NE(font.getTypefacePtr(), nullptr);
    EXPECT_EQ(font.getTypefacePtr()->getName(), "Space Grotesk");

    // The image is cleared to transparent, so any non-zero alpha at the sampled points comes from
    // the glyphs.
    juce::Image image(juce::Image::ARGB, 80, 30, true);
    juce::Graphics g(image);
    g.setFont(font);
    g.setColour(juce::Colours::white);
    g.drawText("LUMA", image.getBounds(), juce::Justification::centred, false);
    // Three points along the middle row, where text centred at this height is expected to leave
    // ink.
    EXPECT_GT(image.getPixelAt(40, 15).getAlpha() + image.getPixelAt(30, 15).getAlpha()
                  + image.getPixelAt(50, 15).getAlpha(),
              0);
}

TEST(Fonts, ResourceTableLooksUpByNameAndKeepsFilesUnchanged)
{
    struct Resource
    {
        const char* name;
        const char* fileName;
        const char* data;
        int size;
    };

    const Resource resources[] = {
        {"IBMPlexMonoRegular_ttf", "IBMPlexMono-Regular.ttf", KACommonFontsData::IBMPlexMonoRegular_ttf,
         KACommonFontsData::IBMPlexMonoRegular_ttfSize},
        {"IBMPlexMonoSemiBold_ttf", "IBMPlexMono-SemiBold.ttf", KACommonFontsData::IBMPlexMonoSemiBold_ttf,
         KACommonFontsData::IBMPlexMonoSemiBold_ttfSize},
        {"InterRegular_ttf", "Inter-Regular.ttf", KACommonFontsData::InterRegular_ttf,
         KACommonFontsData::InterRegular_ttfSize},
        {"SpaceGroteskBold_ttf", "SpaceGrotesk-Bold.ttf", KACommonFontsData::SpaceGroteskBold_ttf,
         KACommonFontsData::SpaceGroteskBold_ttfSize},
    };

    // The loop below indexes all four entries, so the count is checked first.
    ASSERT_EQ(KACommonFontsData::namedResourceListSize, 4);

    for (int i = 0; i < 4; ++i)
    {
        const auto& r = resources[i];
        SCOPED_TRACE(r.name);

        EXPECT_STREQ(KACommonFontsData::namedResourceList[i], r.name);
        EXPECT_STREQ(KACommonFontsData::originalFilenames[i], r.fileName);
        EXPECT_STREQ(KACommonFontsData::getNamedResourceOriginalFilename(r.name), r.fileName);

        // Starts at -1 so the test can see that the lookup writes the size, including 0 on a miss.
        int size = -1;
        EXPECT_EQ(KACommonFontsData::getNamedResource(r.name, size), r.data);
        EXPECT_EQ(size, r.size);

        // A TrueType file starts with the sfnt version 1.0.
        ASSERT_GT(r.size, 4);
        EXPECT_EQ(std::memcmp(r.data, "\x00\x01\x00\x00", 4), 0);
    }

    // Lookup matches names exactly: an unknown name, a name differing only in case, and the empty
    // string all miss.
    for (const char* unknown : {"NotAFont_ttf", "interregular_ttf", ""})
    {
        SCOPED_TRACE(unknown);
        int size = -1;
        EXPECT_EQ(KACommonFontsData::getNamedResource(unknown, size), nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(KACommonFontsData::getNamedResourceOriginalFilename(unknown), nullptr);
    }

    // A null name misses the same way and still sets size to 0.
    int size = -1;
    EXPECT_EQ(KACommonFontsData::getNamedResource(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST(Fonts, StripFontNameReflectsTheTypefaceActuallyFound)
{
    // The name must come from the resolved typeface: asking for "IBM Plex Mono"
    // always reports that family name back, installed or not.
    const bool plexInstalled = juce::Font::findAllTypefaceNames().contains("IBM Plex Mono");
    const auto expected = plexInstalled ? juce::String("IBM Plex Mono") : juce::Font::getDefaultMonospacedFontName();

    EXPECT_EQ(getStripFontName(), expected);
    // A second call must return the same name as the first.
    EXPECT_EQ(getStripFontName(), expected);
}
