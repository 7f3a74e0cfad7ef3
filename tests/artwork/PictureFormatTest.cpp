// Every embedded picture: the pixel size it decodes to and the file format
// its bytes declare.
#include "EmbeddedPictures.h"

#include <gtest/gtest.h>

namespace
{
// Picks which header checks apply: JPEG frame header, or PNG IHDR with colour type grey (0) or
// RGBA (6).
enum class Kind
{
    jpeg,
    pngRgba,
    pngGrey
};

struct Expected
{
    const char* name;
    int width, height;
    Kind kind;
};

// Each colour strip (JPEG) and its opacity strip (grey PNG) have the same size, which the pairing
// test below also requires.
const Expected pictures[] = {
    {"pannello_jpg", 2520, 1056, Kind::jpeg},
    {"pot_red_jpg", 25452, 252, Kind::jpeg},
    {"pot_red_a_png", 25452, 252, Kind::pngGrey},
    {"pot_blue_jpg", 25452, 252, Kind::jpeg},
    {"pot_blue_a_png", 25452, 252, Kind::pngGrey},
    {"pot_green_jpg", 25452, 252, Kind::jpeg},
    {"pot_green_a_png", 25452, 252, Kind::pngGrey},
    {"pot_green2_jpg", 25452, 252, Kind::jpeg},
    {"pot_green2_a_png", 25452, 252, Kind::pngGrey},
    {"pot_orange_jpg", 25452, 252, Kind::jpeg},
    {"pot_orange_a_png", 25452, 252, Kind::pngGrey},
    {"fader_cap_png", 200, 200, Kind::pngRgba},
    {"switch_big_off_png", 215, 55, Kind::pngRgba},
    {"switch_big_on_png", 215, 55, Kind::pngRgba},
    {"switch_small_off_png", 155, 46, Kind::pngRgba},
    {"switch_small_on_png", 155, 46, Kind::pngRgba},
    {"switch_drive_clean_png", 120, 235, Kind::pngRgba},
    {"switch_drive_hot_png", 120, 235, Kind::pngRgba},
    {"switch_auto_off_png", 115, 235, Kind::pngRgba},
    {"switch_auto_on_png", 115, 235, Kind::pngRgba},
    {"switch_bypass_off_png", 147, 192, Kind::pngRgba},
    {"switch_bypass_on_png", 147, 192, Kind::pngRgba},
    {"vu_on_png", 415, 228, Kind::pngRgba},
    {"vu_off_png", 415, 228, Kind::pngRgba},
};

struct JpegFrame
{
    // Holds the marker of the last frame header seen; sofCount counts them so the test can demand
    // exactly one.
    int sofMarker = -1; // 0xc0 baseline, 0xc2 progressive, ...
    int sofCount = 0;
    int precision = 0, components = 0;
};

/** Walks the marker segments up to the start of the scan data. */
JpegFrame readJpegFrame(const juce::MemoryBlock& bytes)
{
    JpegFrame frame;
    const auto* b = static_cast<const juce::uint8*>(bytes.getData());
    const size_t n = bytes.getSize();

    // A JPEG must begin with the start-of-image marker FF D8; otherwise the default frame, with no
    // count, is returned.
    if (n < 4 || b[0] != 0xff || b[1] != 0xd8)
        return frame;

    // Each segment is FF, a marker byte and a big-endian length that includes its own two bytes,
    // so the next one starts at pos + 2 + length; a length of 16 at pos 2 puts the next marker at
    // 20.
    for (size_t pos = 2; pos + 4 <= n;)
    {
        if (b[pos] != 0xff)
            break;

        const int marker = b[pos + 1];
        const size_t length = ((size_t)b[pos + 2] << 8) | b[pos + 3];
        // C4, C8 and CC in that range are not frame headers; every other marker from C0 to CF is.
        const bool isFrameHeader =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;

        // In the frame header, sample precision is at offset 4 and the component count at offset
        // 9, after the two-byte height and width.
        if (isFrameHeader && pos + 9 < n)
        {
            ++frame.sofCount;
            frame.sofMarker = marker;
            frame.precision = b[pos + 4];
            frame.components = b[pos + 9];
        }

        // Stops at start of scan, because entropy-coded data follows and is not segmented by
        // lengths.
        if (marker == 0xda) // start of scan: the headers are over
            break;

        pos += 2 + length;
    }

    return frame;
}

TEST(EmbeddedPictures, DecodeToTheirPixelSizesInTheirDeclaredFormats)
{
    for (const auto& p : pictures)
    {
        SCOPED_TRACE(p.name);
        const auto bytes = artwork_test::resourceBytes(p.name);
        ASSERT_GT(bytes.getSize(), 0u);

        // The picture is decoded from its bytes alone, so it must carry a format JUCE recognises.
        const auto image = juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), p.width);
        EXPECT_EQ(image.getHeight(), p.height);

        const auto* b = static_cast<const juce::uint8*>(bytes.getData());

        if (p.kind == Kind::jpeg)
        {
            const auto frame = readJpegFrame(bytes);
            EXPECT_EQ(frame.sofCount, 1);
            // 0xC0 is baseline; progressive (0xC2) and other frame types fail here.
            EXPECT_EQ(frame.sofMarker, 0xc0) << "not baseline";
            EXPECT_EQ(frame.precision, 8);
            EXPECT_EQ(frame.components, 3);
            continue;
        }

        // PNG signature, then the IHDR chunk: depth at byte 24, colour type at
        // 25 (0 grey, 6 RGBA), interlace at 28.
        ASSERT_GT(bytes.getSize(), 33u);
        EXPECT_EQ(juce::String((const char*)b + 12, 4), "IHDR");
        EXPECT_EQ(b[24], 8);
        EXPECT_EQ(b[25], p.kind == Kind::pngGrey ? 0 : 6);
        EXPECT_EQ(b[28], 0);
    }
}

TEST(EmbeddedPictures, EveryColourStripHasAnOpacityStripOfTheSameSize)
{
    for (const char* colour : artwork_test::knobStrips)
    {
        SCOPED_TRACE(colour);
        const auto c = artwork_test::decodeResource(colour);
        const auto a = artwork_test::decodeResource(artwork_test::opacityStripFor(colour).toRawUTF8());
        ASSERT_TRUE(c.isValid() && a.isValid());
        EXPECT_EQ(c.getBounds(), a.getBounds());
        // Each strip must be exactly frameCount frames of frameSize pixels laid side by side.
        EXPECT_EQ(c.getWidth(), artwork_test::frameSize * artwork_test::frameCount);
    }
}

TEST(EmbeddedPictures, EachSwitchStateLooksPlainlyDifferentFromTheOther)
{
    const std::pair<const char*, const char*> pairs[] = {
        {"switch_big_off_png", "switch_big_on_png"},        {"switch_small_off_png", "switch_small_on_png"},
        {"switch_drive_clean_png", "switch_drive_hot_png"}, {"switch_auto_off_png", "switch_auto_on_png"},
        {"switch_bypass_off_png", "switch_bypass_on_png"},  {"vu_off_png", "vu_on_png"},
    };

    for (const auto& [offName, onName] : pairs)
    {
        SCOPED_TRACE(onName);
        const auto off = artwork_test::decodeResource(offName);
        const auto on = artwork_test::decodeResource(onName);
        ASSERT_EQ(off.getBounds(), on.getBounds());

        // Share of the picture whose appearance changes noticeably.
        int changed = 0;
        for (int y = 0; y < off.getHeight(); ++y)
            for (int x = 0; x < off.getWidth(); ++x)
            {
                const auto a = off.getPixelAt(x, y), b = on.getPixelAt(x, y);
                const float alphaA = a.getFloatAlpha(), alphaB = b.getFloatAlpha();
                // Luma weighted by alpha, plus the alpha change, so a pixel transparent in both
                // states counts as unchanged whatever its colour; an opaque pixel going from luma
                // 0.5 to 0.7 scores 0.2 and counts.
                const float difference =
                    std::abs(artwork_test::luma(a) * alphaA - artwork_test::luma(b) * alphaB) + std::abs(alphaA - alphaB);
                changed += difference > 0.12f ? 1 : 0;
            }

        // More than 4 % of the pixels must change: for the 415 x 228 meter faces that is over 3784
        // of 94620.
        EXPECT_GT((double)changed / (off.getWidth() * off.getHeight()), 0.04);
    }
}
} // namespace
