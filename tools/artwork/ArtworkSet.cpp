/*
 * Holds the table of expected output pictures and the routine that renders each one and writes it
 * under its name. renderAll makes the folder, then renders the panel, five knob strips (each
 * giving a colour JPEG and a grey opacity PNG), the fader cap, and an off and on version of each
 * switch and the meter. Every image goes through write, which looks its name up in the table,
 * rejects unknown names and images whose size differs from the entry, and picks the encoder by the
 * entry's format. A failure is reported on stderr but does not stop the run, so every file is
 * still attempted.
 */
#include "ArtworkSet.h"

#include "ImageFiles.h"
#include "KnobArt.h"
#include "MeterArt.h"
#include "PanelArt.h"
#include "SwitchArt.h"

#include <iostream>

namespace art_set
{
// The table is a function-local static built on first call; 25452 = 101 × 252, so a knob strip
// passes write's size check only when renderStrip's frame size and frame count multiply to those
// numbers.
const Picture (&pictures())[pictureCount]
{
    static const Picture list[pictureCount] = {
        {"pannello.jpg", 2520, 1056, Format::jpeg},
        {"pot_red.jpg", 25452, 252, Format::jpeg},
        {"pot_red_a.png", 25452, 252, Format::pngGrey},
        {"pot_blue.jpg", 25452, 252, Format::jpeg},
        {"pot_blue_a.png", 25452, 252, Format::pngGrey},
        {"pot_green.jpg", 25452, 252, Format::jpeg},
        {"pot_green_a.png", 25452, 252, Format::pngGrey},
        {"pot_green2.jpg", 25452, 252, Format::jpeg},
        {"pot_green2_a.png", 25452, 252, Format::pngGrey},
        {"pot_orange.jpg", 25452, 252, Format::jpeg},
        {"pot_orange_a.png", 25452, 252, Format::pngGrey},
        {"fader_cap.png", 200, 200, Format::pngRgba},
        {"switch_big_off.png", 215, 55, Format::pngRgba},
        {"switch_big_on.png", 215, 55, Format::pngRgba},
        {"switch_small_off.png", 155, 46, Format::pngRgba},
        {"switch_small_on.png", 155, 46, Format::pngRgba},
        {"switch_drive_clean.png", 120, 235, Format::pngRgba},
        {"switch_drive_hot.png", 120, 235, Format::pngRgba},
        {"switch_auto_off.png", 115, 235, Format::pngRgba},
        {"switch_auto_on.png", 115, 235, Format::pngRgba},
        {"switch_bypass_off.png", 147, 192, Format::pngRgba},
        {"switch_bypass_on.png", 147, 192, Format::pngRgba},
        {"vu_on.png", 415, 228, Format::pngRgba},
        {"vu_off.png", 415, 228, Format::pngRgba},
    };
    return list;
}

namespace
{
// JPEG qualities: the panel carries fine grain, the knob frames large smooth areas.
constexpr float panelQuality = 0.90f;
constexpr float knobQuality = 0.88f;

// Linear search over the table by exact name; an unknown name gives nullptr and a duplicated name
// would always match its first entry.
const Picture* find(const char* fileName)
{
    for (const auto& p : pictures())
        if (juce::String(p.fileName) == fileName)
            return &p;

    return nullptr;
}

// The default quality of 0 is meant only for PNG entries, where it is ignored; each JPEG call
// passes its quality explicitly.
bool write(const juce::File& folder, const char* fileName, const juce::Image& image, float jpegQuality = 0.0f)
{
    const auto* picture = find(fileName);

    if (picture == nullptr)
    {
        std::cerr << fileName << ": not one of the embedded pictures\n";
        return false;
    }

    // Catches a painter whose output size no longer agrees with the table before anything is
    // written.
    if (image.getWidth() != picture->width || image.getHeight() != picture->height)
    {
        std::cerr << fileName << ": rendered " << image.getWidth() << " x " << image.getHeight() << ", expected "
                  << picture->width << " x " << picture->height << "\n";
        return false;
    }

    const auto file = folder.getChildFile(fileName);
    bool ok = false;

    // ok stays false unless one of the three format cases runs its encoder.
    switch (picture->format)
    {
        case Format::jpeg:
            ok = art_files::writeJpeg(image, file, jpegQuality);
            break;
        case Format::pngRgba:
            ok = art_files::writePngRgba(image, file);
            break;
        case Format::pngGrey:
            ok = art_files::writePngGrey(image, file);
            break;
    }

    if (!ok)
        std::cerr << "cannot write " << file.getFullPathName() << "\n";

    return ok;
}

// Ties a knob's two output names to its cap colour, given as a 32-bit ARGB value for juce::Colour.
struct KnobColour
{
    const char* colourFile;
    const char* opacityFile;
    juce::uint32 cap;
};
} // namespace

bool renderAll(const juce::File& folder)
{
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return false;
    }

    // ok starts from the panel's result and is then combined with every later write.
    bool ok = write(folder, "pannello.jpg", art_panel::renderPanel(), panelQuality);

    static const KnobColour knobs[] = {
        {"pot_red.jpg", "pot_red_a.png", 0xffc8352bu},       {"pot_blue.jpg", "pot_blue_a.png", 0xff2f6fc4u},
        {"pot_green.jpg", "pot_green_a.png", 0xff2f9a4cu},   {"pot_green2.jpg", "pot_green2_a.png", 0xff8fb03au},
        {"pot_orange.jpg", "pot_orange_a.png", 0xffe98a22u},
    };

    for (const auto& knob : knobs)
    {
        const auto strip = art_knob::renderStrip(juce::Colour(knob.cap));
        // write comes before && ok so it always runs; ok && write would short-circuit and skip
        // every later file after the first failure.
        ok = write(folder, knob.colourFile, strip.colour, knobQuality) && ok;
        ok = write(folder, knob.opacityFile, strip.opacity) && ok;
    }

    ok = write(folder, "fader_cap.png", art_switch::renderFaderCap()) && ok;

    // One pass each for off and on; each call chooses its file name from the same flag as its
    // render.
    for (const bool on : {false, true})
    {
        ok = write(folder, on ? "switch_big_on.png" : "switch_big_off.png", art_switch::renderBigButton(on)) && ok;
        ok = write(folder, on ? "switch_small_on.png" : "switch_small_off.png", art_switch::renderSlideSwitch(on)) && ok;
        ok = write(folder, on ? "switch_drive_hot.png" : "switch_drive_clean.png", art_switch::renderDriveSwitch(on))
             && ok;
        ok = write(folder, on ? "switch_auto_on.png" : "switch_auto_off.png", art_switch::renderAutoSwitch(on)) && ok;
        ok = write(folder, on ? "switch_bypass_on.png" : "switch_bypass_off.png", art_switch::renderPowerSwitch(on))
             && ok;
        ok = write(folder, on ? "vu_on.png" : "vu_off.png", art_meter::renderFace(on)) && ok;
    }

    return ok;
}
} // namespace art_set
