// A contact sheet of the panel for review: every control's picture composited
// where the window draws it, at the default scale 0.45, in three rows (knobs at
// frames 0, 50 and 100; switches off, on, off; the meter lit, lit, dark).
// Also reports the time to decode and merge the five knob strips.
#include "EmbeddedPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <map>

namespace
{
// Not const: every helper reads it at call time, and the test sets it to 1.0 for a while to draw
// at full size.
float scale = 0.45f;

// A knob centre in panel design units (the panel is 2100 by 880).
struct KnobPlace
{
    const char* strip;
    float cx, cy;
};
// Eight knobs from the five strips: orange, green and green2 each appear twice.
const KnobPlace knobs[] = {
    {"pot_red_jpg", 175.83f, 405.0f},    {"pot_orange_jpg", 527.5f, 403.33f}, {"pot_green_jpg", 888.33f, 405.0f},
    {"pot_green2_jpg", 1220.0f, 405.0f}, {"pot_orange_jpg", 527.5f, 705.83f}, {"pot_green2_jpg", 890.0f, 705.83f},
    {"pot_green_jpg", 1220.0f, 705.83f}, {"pot_blue_jpg", 1600.0f, 705.83f},
};

// The area is in design units: left, top, width, height.
struct SwitchPlace
{
    const char* off;
    const char* on;
    juce::Rectangle<float> area;
};
const SwitchPlace switches[] = {
    {"switch_small_off_png", "switch_small_on_png", {879, 165, 155, 46}},
    {"switch_small_off_png", "switch_small_on_png", {1193, 165, 155, 46}},
    {"switch_drive_clean_png", "switch_drive_hot_png", {45, 618.3f, 120, 235}},
    {"switch_auto_off_png", "switch_auto_on_png", {190, 618.3f, 115, 235}},
    {"switch_big_off_png", "switch_big_on_png", {1535, 336, 215, 55}},
    {"switch_big_off_png", "switch_big_on_png", {1535, 445, 215, 55}},
};

// Each edge is truncated on its own: at 0.45, {879, 165, 155, 46} gives {395, 74, 69, 20}.
juce::Rectangle<int> scaled(juce::Rectangle<float> r)
{
    return {(int)(r.getX() * scale), (int)(r.getY() * scale), (int)(r.getWidth() * scale),
            (int)(r.getHeight() * scale)};
}

// Rounds instead of truncating: at 0.45, 1895 gives 853 (852.75) and 20.8 gives 9 (9.36).
int roundedProduct(float designUnits)
{
    return (int)std::round((double)designUnits * (double)scale);
}

// An empty source means the whole image; the source rectangle is stretched to fill the area.
void drawStretched(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                   juce::Rectangle<int> source = {})
{
    if (source.isEmpty())
        source = image.getBounds();
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), source.getX(), source.getY(),
                source.getWidth(), source.getHeight());
}

/** One panel: knob frame, switch states (alternate: the "on" pictures), fader value, meter level. */
void drawPanel(juce::Graphics& g, const std::map<juce::String, juce::Image>& strips, int frame, bool alternate,
               float fader, double meterDb, bool bypassed)
{
    drawStretched(g, artwork_test::decodeResource("pannello_jpg"), {0, 0, (int)(2100 * scale), (int)(880 * scale)});
    drawStretched(g, artwork_test::decodeResource(bypassed ? "vu_off_png" : "vu_on_png"), scaled({1390, 18, 414, 228}));

    {
        juce::Graphics::ScopedSaveState state(g);
        // Keeps the needle inside the meter window; the pivot lies below it, so only the upper
        // part of the line shows.
        g.reduceClipRegion(scaled({1403, 29, 391, 202}));
        // The level is clamped to -30..3 dB and mapped onto -130..-50 degrees, with y pointing
        // down so -90 is straight up: -20 dB gives about -105.8 degrees, 0 dB about -57.3. When
        // bypassed, the needle rests at -130.
        const double a = juce::degreesToRadians(
            bypassed ? -130.0 : -130.0 + 80.0 * (juce::jlimit(-30.0, 3.0, meterDb) + 30.0) / 33.0);
        const juce::Point<float> pivot(1599 * scale, 337 * scale), u((float)std::cos(a), (float)std::sin(a));
        g.setColour(juce::Colour(0xff1a1208));
        g.drawLine({pivot - u * (15 * scale), pivot + u * (260 * scale)}, 1.5f * scale);
    }

    const int side = (int)std::round(210.0 * scale);
    // Every knob is a square of the same side, centred on its rounded, scaled centre.
    for (const auto& k : knobs)
        drawStretched(g, strips.at(k.strip),
                      {(int)std::round(k.cx * scale) - side / 2, (int)std::round(k.cy * scale) - side / 2, side, side},
                      {frame * artwork_test::frameSize, 0, artwork_test::frameSize, artwork_test::frameSize});

    for (const auto& s : switches)
        drawStretched(g, artwork_test::decodeResource(alternate ? s.on : s.off), scaled(s.area));

    // The power switch shows its "on" position while the plug-in is not bypassed.
    drawStretched(g, artwork_test::decodeResource(bypassed ? "switch_bypass_off_png" : "switch_bypass_on_png"),
                  {roundedProduct(1895), roundedProduct(20.8f), roundedProduct(122.5f), roundedProduct(160)});

    const auto cap = artwork_test::decodeResource("fader_cap_png");
    const float h = 200 * scale, top = 249 * scale, bottom = 820 * scale;
    // A fader of 1 puts the cap at top and 0 at bottom minus its height, so the cap never leaves
    // the slot.
    const float y = top + (bottom - top - h) * (1.0f - fader);
    // The cap is centred horizontally on design x 1962.
    drawStretched(g, cap, {(int)(1962 * scale - 0.5f * h), (int)y, (int)h, (int)h});
}

void writePng(const juce::Image& image, const char* fileName)
{
    const auto file = artwork_test::testOutputFolder().getChildFile(fileName);
    // FileOutputStream appends to an existing file, so the old picture is deleted first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    // A failed ASSERT here returns only from this helper, not from the test.
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    std::cout << "for review: " << file.getFullPathName() << "\n";
}

/** Decodes and merges the five knob strips, reporting how long each step took. */
std::map<juce::String, juce::Image> decodeAndMergeStrips()
{
    using Clock = std::chrono::steady_clock;
    // Totals over all five strips, kept separate for decoding and merging.
    Clock::duration decoding{}, merging{};
    std::map<juce::String, juce::Image> strips;

    for (const char* name : artwork_test::knobStrips)
    {
        const auto t0 = Clock::now();
        const auto colour = artwork_test::decodeResource(name);
        const auto opacity = artwork_test::decodeResource(artwork_test::opacityStripFor(name).toRawUTF8());
        // t1 splits the time spent decoding from the time spent merging.
        const auto t1 = Clock::now();
        strips[name] = artwork_test::mergeColourAndOpacity(colour, opacity);
        decoding += t1 - t0;
        merging += Clock::now() - t1;
    }

    // Milliseconds with no decimal places.
    auto ms = [](Clock::duration d) { return juce::String(std::chrono::duration<double, std::milli>(d).count(), 0); };
    std::cout << "[ figure ] five knob strips: decode " << ms(decoding) << " ms + merge " << ms(merging)
              << " ms = " << ms(decoding + merging) << " ms\n";
    return strips;
}

TEST(ContactSheet, PanelWithEveryControlAtItsPlace)
{
    const auto strips = decodeAndMergeStrips();

    // A strip that failed to decode or merge is invalid, so the test stops before drawing it.
    for (const auto& [name, strip] : strips)
        ASSERT_TRUE(strip.isValid()) << name;

    const int w = (int)(2100 * scale), h = (int)(880 * scale), gap = 8;
    // Three panel rows separated by two 8-pixel gaps.
    juce::Image sheet(juce::Image::RGB, w, 3 * h + 2 * gap, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xff101010));

    struct Row
    {
        int frame;
        bool alternate;
        float fader;
        double dB;
        bool bypassed;
    };
    // Rows: knob frame, "on" switches, fader position, meter level in dB, bypassed.
    const Row rows[] = {{0, false, 0.0f, -20.0, false}, {50, true, 0.715f, 0.0, false}, {100, false, 1.0f, 3.0, true}};

    for (int i = 0; i < 3; ++i)
    {
        juce::Graphics::ScopedSaveState state(g);
        // Moves each panel into its row; the clip keeps it from spilling into the next row.
        g.setOrigin(0, i * (h + gap));
        g.reduceClipRegion(0, 0, w, h);
        drawPanel(g, strips, rows[i].frame, rows[i].alternate, rows[i].fader, rows[i].dB, rows[i].bypassed);
    }

    writePng(sheet, "contact-sheet.png");

    // The middle row once more at full size, for a close look.
    const juce::ScopedValueSetter<float> fullSize(scale, 1.0f);
    juce::Image full(juce::Image::RGB, 2100, 880, true);
    juce::Graphics fullGraphics(full);
    drawPanel(fullGraphics, strips, rows[1].frame, rows[1].alternate, rows[1].fader, rows[1].dB, rows[1].bypassed);
    writePng(full, "contact-sheet-full-size.png");
}
} // namespace
