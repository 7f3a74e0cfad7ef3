// The BinaryData resource module: names, order, bytes and the two lookups.
#include "EmbeddedPictures.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The resource order the window and the other builds rely on.
const char* const expectedFiles[] = {
    "pannello.jpg",
    "pot_red.jpg",
    "pot_red_a.png",
    "pot_blue.jpg",
    "pot_blue_a.png",
    "pot_green.jpg",
    "pot_green_a.png",
    "pot_green2.jpg",
    "pot_green2_a.png",
    "pot_orange.jpg",
    "pot_orange_a.png",
    "fader_cap.png",
    "switch_big_off.png",
    "switch_big_on.png",
    "switch_small_off.png",
    "switch_small_on.png",
    "switch_drive_clean.png",
    "switch_drive_hot.png",
    "switch_auto_off.png",
    "switch_auto_on.png",
    "switch_bypass_off.png",
    "switch_bypass_on.png",
    "vu_on.png",
    "vu_off.png",
};

TEST(ResourceModule, ListsTheTwentyFourPicturesInOrderWithTheCommittedBytes)
{
    ASSERT_EQ(BinaryData::namedResourceListSize, 24);
    const juce::File committed(ARTWORK_COMMITTED_DIR);

    for (int i = 0; i < 24; ++i)
    {
        const juce::String file(expectedFiles[i]);
        const auto name = file.replaceCharacter('.', '_');
        SCOPED_TRACE(file);

        EXPECT_EQ(juce::String(BinaryData::namedResourceList[i]), name);
        EXPECT_EQ(juce::String(BinaryData::originalFilenames[i]), file);

        int size = -1;
        const char* data = BinaryData::getNamedResource(name.toRawUTF8(), size);
        ASSERT_NE(data, nullptr);

        juce::MemoryBlock onDisk;
        ASSERT_TRUE(committed.getChildFile(file).loadFileAsData(onDisk));
        ASSERT_EQ((size_t)size, onDisk.getSize());
        EXPECT_EQ(std::memcmp(data, onDisk.getData(), onDisk.getSize()), 0);
        // Two zero bytes follow every file's bytes.
        EXPECT_EQ(data[size], 0);
        EXPECT_EQ(data[size + 1], 0);

        EXPECT_STREQ(BinaryData::getNamedResourceOriginalFilename(name.toRawUTF8()), file.toRawUTF8());
    }

    int panelSize = 0;
    EXPECT_EQ(BinaryData::getNamedResource("pannello_jpg", panelSize), BinaryData::pannello_jpg);
    EXPECT_EQ(panelSize, BinaryData::pannello_jpgSize);
}

TEST(ResourceModule, NamesThatAreNotResourceNamesFindNothing)
{
    const char* const misses[] = {
        "pannello.jpg", // the file name, not the resource name
        "",
        nullptr,
        "PANNELLO_JPG",
        "pannello_jp",
        "vu_off_png ",
        "pot_red",
    };

    for (const char* name : misses)
    {
        SCOPED_TRACE(name == nullptr ? "null" : name);
        int size = 12345;
        EXPECT_EQ(BinaryData::getNamedResource(name, size), nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(BinaryData::getNamedResourceOriginalFilename(name), nullptr);
    }
}

TEST(ResourceModule, HashLookupTakesEveryByteAsAnUnsignedValue)
{
    // "vu_on_" + 0x6f 0x8c 0x86 has the byte hash of "vu_on_png"
    // (961 * 'p' + 31 * 'n' + 'g' == 961 * 0x6f + 31 * 0x8c + 0x86).
    // getNamedResource compares hashes only, so it finds the lit meter face;
    // the file-name lookup compares names and finds nothing.
    const char crafted[] = {'v', 'u', '_', 'o', 'n', '_', '\x6f', '\x8c', '\x86', 0};
    int size = 0;
    EXPECT_EQ(BinaryData::getNamedResource(crafted, size), BinaryData::vu_on_png);
    EXPECT_EQ(size, BinaryData::vu_on_pngSize);
    EXPECT_EQ(BinaryData::getNamedResourceOriginalFilename(crafted), nullptr);
}
} // namespace
