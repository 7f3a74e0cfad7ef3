/*
 * Writes rendered images to disk: JPEG through the framework's encoder, PNG through libpng.
 * writePngRgba and writePngGrey both call writePng, which copies the pixels into a packed buffer
 * of 4 or 1 bytes per pixel with rows back to back, opens the file with stdio and hands the buffer
 * to encodePng. Any existing file is deleted before writing.
 */
#include "ImageFiles.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace art_files
{
bool writeJpeg(const juce::Image& image, const juce::File& file, float quality)
{
    // The framework's writer is the bundled IJG encoder with its defaults:
    // baseline sequential, optimised Huffman tables, YCbCr 4:2:0, JFIF 72 dpi.
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(quality);

    // A juce FileOutputStream on an existing file appends, so the old file must go first.
    file.deleteFile();
    juce::FileOutputStream out(file);

    if (!out.openedOk())
        return false;

    // Converting to RGB drops any alpha before encoding.
    return jpeg.writeImageToStream(image.convertedToFormat(juce::Image::RGB), out);
}

namespace
{
enum class PngLayout
{
    rgba,
    grey
};

/** libpng reports errors by a long jump back to the setjmp below. */
bool encodePng(FILE* fp, const png_byte* rows, int width, int height, PngLayout layout)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;

    // setjmp returns 0 on the first pass; after a libpng error it returns again non-zero, and the
    // write structures are freed and false returned. This branch also handles a failed create.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }

    const int channels = layout == PngLayout::rgba ? 4 : 1;
    png_init_io(png, fp);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8,
                 layout == PngLayout::rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);

    for (int y = 0; y < height; ++y)
        png_write_row(png, rows + (size_t)y * (size_t)width * (size_t)channels);

    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writePng(const juce::Image& image, const juce::File& file, PngLayout layout)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    const int channels = layout == PngLayout::rgba ? 4 : 1;

    std::vector<png_byte> rows((size_t)width * (size_t)height * (size_t)channels);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < height; ++y)
    {
        auto* row = rows.data() + (size_t)y * (size_t)width * (size_t)channels;

        for (int x = 0; x < width; ++x)
        {
            // The grey layout keeps only the red channel, so grey output suits images with equal
            // R, G and B.
            const auto c = pixels.getPixelColour(x, y); // straight alpha

            if (layout == PngLayout::grey)
            {
                row[x] = c.getRed();
                continue;
            }

            row[4 * x + 0] = c.getRed();
            row[4 * x + 1] = c.getGreen();
            row[4 * x + 2] = c.getBlue();
            row[4 * x + 3] = c.getAlpha();
        }
    }

    file.deleteFile();
    FILE* fp = std::fopen(file.getFullPathName().toRawUTF8(), "wb");

    if (fp == nullptr)
        return false;

    const bool encoded = encodePng(fp, rows.data(), width, height, layout);
    // The file is closed even when encoding failed, and the result is true only if both succeed.
    return std::fclose(fp) == 0 && encoded;
}
} // namespace

bool writePngRgba(const juce::Image& image, const juce::File& file)
{
    return writePng(image, file, PngLayout::rgba);
}

bool writePngGrey(const juce::Image& image, const juce::File& file)
{
    return writePng(image, file, PngLayout::grey);
}
} // namespace art_files
