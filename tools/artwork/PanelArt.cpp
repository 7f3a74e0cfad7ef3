/*
 * Paints the front-panel picture. It lays down a procedural painted-metal texture first, then
 * section frames, the product name, knob shadows and scales, switch seats, the fader slot with its
 * level marks, labels and screws. renderPanel writes the texture pixel by pixel in image pixels.
 * It then draws everything else through a 1.2 scale transform, so positions can be given in
 * art_layout's design units. Knob ticks come from knobAngleForValue, fader marks from
 * faderCapCentreY and the inverse of outputLevelDb, and section and switch positions from the same
 * layout rectangles. This makes the printing agree with the layout geometry.
 */
#include "PanelArt.h"

#include "ArtDrawing.h"
#include "CassetteArt.h"
#include "KnobArt.h"
#include "PanelLayout.h"
#include "SeededNoise.h"

#include <output/OutputLevelLaw.h>

#include <cmath>

namespace art_panel
{
namespace
{
using namespace art_layout;

// printColour is used for main labels and major ticks, figureColour for figures and minor marks,
// and accent for the section titles and the large two-letter mark.
const juce::Colour printColour(0xffe9e3d2);
const juce::Colour figureColour(0xffc9c3b2);
const juce::Colour accent(0xffe49631);

/** Dark painted metal with a faint horizontal brush and a soft light from the upper left. */
void paintMaterial(juce::Image& image)
{
    // Pixels are written directly rather than through a Graphics. This runs before any transform
    // exists, so coordinates here are image pixels.
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    const float w = (float)image.getWidth(), h = (float)image.getHeight();

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const float fx = (float)x, fy = (float)y;
            // Cells 260 and 37 units wide but only 1 unit tall, so every row gets its own values
            // and the noise streaks horizontally.
            const float brush = 0.030f * art_noise::smooth(0xb5a1u, fx, fy, 260.0f, 1.0f)
                                + 0.018f * art_noise::smooth(0xb5a2u, fx, fy, 37.0f, 1.0f);
            // Per-pixel grain.
            const float grain = 0.018f * art_noise::white(0x9a1au, x, y);
            // Large soft blotches 300 x 220 pixels.
            const float cloud = 0.025f * art_noise::smooth(0xc10du, fx, fy, 300.0f, 220.0f);
            // Offset from a light centre at 28 % of the width and 5 % of the height. It is scaled
            // by different spans per axis, so the highlight is an ellipse.
            const float dx = (fx - 0.28f * w) / (1.05f * w), dy = (fy - 0.05f * h) / (1.3f * h);
            // Example: at the light centre light = 0.80 + 0.32 = 1.12. At the bottom-right corner
            // dx ≈ 0.686 and dy ≈ 0.731, so exp(-2.2 * 1.004) ≈ 0.11 and light ≈ 0.835.
            const float light = 0.80f + 0.32f * std::exp(-(dx * dx + dy * dy) * 2.2f);
            // The noise terms add up to at most ±0.091, so k stays below about 1.22. Every channel
            // stays under 0.23, well inside 0..1.
            const float k = light * (1.0f + brush + grain + cloud);
            pixels.setPixelColour(x, y, juce::Colour::fromFloatRGBA(0.188f * k, 0.181f * k, 0.170f * k, 1.0f));
        }
}

/** An engraved line around a section, with its title on a small plate. */
void paintSection(juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title, float titleX)
{
    // Faint 8 % white fill. Then a dark line and a lighter line offset by (0.9, 1.2) give the
    // engraved look.
    const auto frame = r.reduced(4.0f);
    g.setColour(juce::Colour(0x14ffffff));
    g.fillRoundedRectangle(frame, 12.0f);
    g.setColour(juce::Colour(0xb0000000));
    g.drawRoundedRectangle(frame, 12.0f, 1.6f);
    g.setColour(juce::Colour(0x26ffffff));
    g.drawRoundedRectangle(frame.translated(0.9f, 1.2f), 12.0f, 1.0f);

    const auto font = art_draw::labelFont(15.0f).withExtraKerningFactor(0.22f);
    // The plate is the text width plus 13 units on each side. It is 20 units tall and centred on
    // the frame's top edge, so the line runs into the plate.
    const float titleWidth = font.getStringWidthFloat(title) + 26.0f;
    const auto tab = juce::Rectangle<float>(titleX, frame.getY() - 10.0f, titleWidth, 20.0f);
    g.setColour(juce::Colour(0xff1b1a18));
    g.fillRoundedRectangle(tab, 4.0f);
    g.setColour(juce::Colour(0x30ffffff));
    g.drawRoundedRectangle(tab, 4.0f, 0.8f);
    art_draw::textAt(g, title, tab.getCentre(), font, accent);
}

/** The soft shadow a knob casts on the panel. */
void paintKnobShadow(juce::Graphics& g, juce::Point<float> centre)
{
    // 96 frame pixels / 1.2 = 80 design units.
    const float radius = knobArtRadius();
    juce::Path disc;
    disc.addEllipse(juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(centre));
    art_draw::softShadow(g, disc, juce::Colours::black.withAlpha(0.75f), 16, 6.0f, 10.0f);
    art_draw::softShadow(g, disc, juce::Colours::black.withAlpha(0.55f), 5, 1.0f, 2.0f);
}

// zeroToTen prints a figure at every major tick. plusMinus prints figures only at both ends and
// the centre.
enum class Scale
{
    zeroToTen,
    plusMinus
};

/** Scale ticks and figures around a knob, on the knob's travel. */
void paintKnobScale(juce::Graphics& g, const Knob& knob, Scale scale, const juce::String& caption = {})
{
    const auto c = knob.centre;
    // Tick and figure radii grow from the knob's edge. With the 80-unit knob: ticks start at 86,
    // majors end at 98, minors at 93, figures at 111.
    const float tickInner = knobArtRadius() + 6.0f;
    const float majorOuter = tickInner + 12.0f, minorOuter = tickInner + 7.0f;
    const float figureRadius = majorOuter + 13.0f;

    // 21 ticks at values i / 20, which is 13.5 degrees apart over the 270-degree travel. Even i
    // are major. Example: i = 10 gives value 0.5, angle 0, straight up.
    for (int i = 0; i <= 20; ++i)
    {
        const float a = knobAngleForValue((float)i / 20.0f);
        const auto d = directionFromUp(a);
        const bool major = i % 2 == 0;
        g.setColour(major ? printColour : figureColour.withAlpha(0.8f));
        g.drawLine({c + d * tickInner, c + d * (major ? majorOuter : minorOuter)}, major ? 2.2f : 1.3f);

        if (!major)
            continue;

        juce::String figure;
        // Integer division maps the major ticks i = 0, 2, …, 20 to 0..10.
        if (scale == Scale::zeroToTen)
            figure = juce::String(i / 2);
        else if (i == 0)
            figure = juce::String::fromUTF8("\xe2\x88\x92"); // minus sign
        else if (i == 10)
            figure = "0";
        else if (i == 20)
            figure = "+";

        // On a plusMinus scale, majors other than 0, 10 and 20 have an empty figure and are
        // skipped. There the end figures are 19 units and the centre figure 14.
        if (figure.isNotEmpty())
            art_draw::textAt(g, figure, c + d * figureRadius,
                            art_draw::figureFont(scale == Scale::plusMinus && i != 10 ? 19.0f : 14.0f), figureColour);
    }

    // The label sits 135 units above the centre, beyond the figures.
    art_draw::textAt(g, knob.label, {c.x, c.y - figureRadius - 24.0f},
                    art_draw::labelFont(19.0f).withExtraKerningFactor(0.08f), printColour);

    // 109 units below the centre, in the gap at the bottom of the knob's 270-degree travel, where
    // there are no ticks.
    if (caption.isNotEmpty())
        art_draw::textAt(g, caption, {c.x, c.y + figureRadius - 2.0f}, art_draw::figureFont(12.5f), figureColour);
}

/** Soft shadow and a recess line under a switch picture. */
void paintSwitchSeat(juce::Graphics& g, juce::Rectangle<float> r)
{
    // Seat rectangle inset 4 units from the control rectangle.
    juce::Path seat;
    seat.addRoundedRectangle(r.reduced(4.0f), 6.0f);
    art_draw::softShadow(g, seat, juce::Colours::black.withAlpha(0.6f), 10, 3.0f, 6.0f);
}

void paintFaderSlot(juce::Graphics& g)
{
    // The cap's centre travels from 349 (value 1) to 720 (value 0). The slot is 14 units wide and
    // extends 18 units beyond each end of that travel.
    const float top = faderCapCentreY(1.0f), bottom = faderCapCentreY(0.0f);
    const auto slot = juce::Rectangle<float>(faderX - 7.0f, top - 18.0f, 14.0f, bottom - top + 36.0f);

    g.setColour(juce::Colour(0xff070707));
    g.fillRoundedRectangle(slot, 7.0f);
    g.setColour(juce::Colour(0x30ffffff));
    g.drawRoundedRectangle(slot.translated(0.0f, 1.2f).expanded(1.0f), 8.0f, 1.0f);
    g.setColour(juce::Colour(0xc0000000));
    g.drawRoundedRectangle(slot.expanded(1.0f), 8.0f, 1.4f);

    struct Mark
    {
        float dB;
        const char* text;
    };
    static const Mark marks[] = {
        {6.0f, "+6"},   {3.0f, "+3"},   {0.0f, "0"},    {-5.0f, "5"},   {-10.0f, "10"},
        {-20.0f, "20"}, {-30.0f, "30"}, {-40.0f, "40"}, {-50.0f, "50"},
    };

    // Fader positions of the level marks: the inverse of the fader law.
    auto faderValueForDb = [](float dB)
    {
        // Bisection on [0.05, 1]. It relies on outputLevelDb rising with the fader value there; a
        // target beyond the levels of that range converges to the nearer end. Sixty halvings
        // shrink the 0.95 interval far below float precision.
        double lo = 0.05, hi = 1.0;
        for (int i = 0; i < 60; ++i)
        {
            // The conditional picks which bound is assigned: a level below the target moves lo up,
            // otherwise hi comes down.
            const double mid = 0.5 * (lo + hi);
            (outputLevelDb((float)mid) < dB ? lo : hi) = mid;
        }
        return (float)(0.5 * (lo + hi));
    };

    // The ticks sit on both sides of the slot, and the left one is 4 units longer for a major
    // mark. The text is drawn 78 units left of the slot centre.
    auto markAt = [&](float y, const juce::String& text, bool major)
    {
        g.setColour(major ? printColour : figureColour);
        g.drawLine(faderX - 60.0f, y, faderX - (major ? 44.0f : 48.0f), y, major ? 2.0f : 1.4f);
        g.drawLine(faderX + 44.0f, y, faderX + 60.0f, y, major ? 2.0f : 1.4f);
        art_draw::textAt(g, text, {faderX - 78.0f, y}, art_draw::figureFont(14.0f), major ? printColour : figureColour);
    };

    // Only the 0 dB mark is major.
    for (const auto& m : marks)
        markAt(faderCapCentreY(faderValueForDb(m.dB)), m.text, m.dB == 0.0f);

    // The bottom of travel, value 0, gets its own symbol directly instead of going through the
    // search.
    markAt(faderCapCentreY(0.0f), juce::String::fromUTF8("\xe2\x88\x9e"), false);
    // The dB caption sits 34 units and the section word 62 units above the top of the cap's
    // travel.
    art_draw::textAt(g, "dB", {faderX - 78.0f, top - 34.0f}, art_draw::figureFont(12.5f), figureColour);
    art_draw::textAt(g, "OUTPUT", {faderX, top - 62.0f}, art_draw::labelFont(19.0f).withExtraKerningFactor(0.08f),
                    printColour);
}

// Fixed positions in design units. The name's text boxes are left-justified and do not shrink the
// text to fit.
void paintProductName(juce::Graphics& g)
{
    art_draw::textAt(g, "KA", {78.0f, 74.0f}, art_draw::labelFont(54.0f), accent);
    g.setFont(art_draw::labelFont(58.0f).withExtraKerningFactor(0.02f));
    g.setColour(printColour);
    g.drawText("Lumadrift", juce::Rectangle<float>(118.0f, 34.0f, 420.0f, 80.0f), juce::Justification::centredLeft,
               false);
    g.setFont(art_draw::labelFont(14.0f).withExtraKerningFactor(0.32f));
    g.setColour(figureColour);
    g.drawText("FOUR-TRACK CASSETTE RECORDER", juce::Rectangle<float>(42.0f, 104.0f, 520.0f, 24.0f),
               juce::Justification::centredLeft, false);
}

void paintLabels(juce::Graphics& g)
{
    const auto label = art_draw::labelFont(17.0f).withExtraKerningFactor(0.08f);
    const auto small = art_draw::labelFont(13.0f).withExtraKerningFactor(0.1f);

    // Preamp switches.
    art_draw::textAt(g, "DRIVE TYPE", {gainModeSwitch.getCentreX(), gainModeSwitch.getY() - 16.0f}, label, printColour);
    art_draw::textAt(g, "AUTO GAIN", {autoGainSwitch.getCentreX(), autoGainSwitch.getY() - 16.0f}, label, printColour);

    // Tape transport switches: the two positions at the ends, the name between.
    const float belowSwitch = tapeInSwitch.getBottom() + 17.0f;
    // The two position words sit 26 units in from the switch ends, and the switch name is centred
    // between them.
    art_draw::textAt(g, "STOP", {tapeInSwitch.getX() + 26.0f, belowSwitch}, small, figureColour);
    art_draw::textAt(g, "TAPE", {tapeInSwitch.getCentreX(), belowSwitch}, small, printColour);
    art_draw::textAt(g, "REC", {tapeInSwitch.getRight() - 26.0f, belowSwitch}, small, juce::Colour(0xffe0503a));
    // The speed figures sit 24 units in from each end of the speed switch, below it on the same
    // baseline as the tape switch's words.
    art_draw::textAt(g, juce::String::fromUTF8("3\xc2\xbe"), {speedSwitch.getX() + 24.0f, belowSwitch},
                    art_draw::figureFont(15.0f), figureColour);
    art_draw::textAt(g, "SPEED  IPS", {speedSwitch.getCentreX(), belowSwitch}, small, printColour);
    art_draw::textAt(g, juce::String::fromUTF8("1\xe2\x85\x9e"), {speedSwitch.getRight() - 24.0f, belowSwitch},
                    art_draw::figureFont(15.0f), figureColour);

    // Output buttons and power.
    art_draw::textAt(g, juce::String::fromUTF8("TAPE TYPE II \xc2\xb7 CrO2"),
                    {typeButton.getCentreX(), typeButton.getY() - 16.0f}, label, printColour);
    art_draw::textAt(g, "DBX NR", {dbxButton.getCentreX(), dbxButton.getY() - 16.0f}, label, printColour);
    art_draw::textAt(g, "POWER", {powerSwitch.getCentreX(), powerSwitch.getBottom() + 15.0f}, label, printColour);
}
} // namespace

// The knob frames and the panel both use photoScale pixels per unit, so dividing converts the
// frame silhouette to design units: 96 / 1.2 = 80.
float knobArtRadius()
{
    return art_knob::silhouetteRadius / photoScale;
}

juce::Image renderPanel()
{
    // Not cleared, since paintMaterial writes every pixel.
    juce::Image panel(juce::Image::RGB, panelPixelsWide, panelPixelsHigh, false);
    paintMaterial(panel);

    juce::Graphics g(panel);
    // 2100 x 880 design units times 1.2 fill the 2520 x 1056 image exactly.
    g.addTransform(juce::AffineTransform::scale(photoScale));

    paintSection(g, preampSection, "PREAMP", preampSection.getX() + 26.0f);
    paintSection(g, tapeSection, "TAPE", tapeSection.getX() + 26.0f);
    // The meter fills the output section's corner: its title sits beside it.
    paintSection(g, outputSection, "OUTPUT", meterFace.getRight() + 8.0f);
    paintProductName(g);
    art_cassette::paintCompartment(g, {960.0f, 14.0f, 236.0f, 122.0f});

    // All eight knob shadows are painted before the scales, so the ticks and figures print over
    // the shadows.
    for (const auto* knob :
         {&trimKnob, &eqHighKnob, &driveKnob, &flutterKnob, &eqLowKnob, &ageKnob, &biasKnob, &ghostKnob})
        paintKnobShadow(g, knob->centre);

    paintKnobScale(g, trimKnob, Scale::zeroToTen);
    paintKnobScale(g, eqHighKnob, Scale::plusMinus, "10 kHz");
    paintKnobScale(g, eqLowKnob, Scale::plusMinus, "100 Hz");
    paintKnobScale(g, driveKnob, Scale::zeroToTen);
    paintKnobScale(g, flutterKnob, Scale::zeroToTen);
    paintKnobScale(g, ageKnob, Scale::zeroToTen);
    paintKnobScale(g, biasKnob, Scale::plusMinus);
    paintKnobScale(g, ghostKnob, Scale::zeroToTen);

    // The meter face rectangle also gets a seat shadow.
    for (const auto& r :
         {tapeInSwitch, speedSwitch, gainModeSwitch, autoGainSwitch, powerSwitch, typeButton, dbxButton, meterFace})
        paintSwitchSeat(g, r);

    paintFaderSlot(g);
    paintLabels(g);
    art_draw::textAt(g, "KESTROVAN AUDIO", {faderX, 842.0f}, art_draw::labelFont(12.0f).withExtraKerningFactor(0.3f),
                    figureColour.withAlpha(0.7f));

    // The last argument is derived from x, so each screw gets a different value: 0.64, 14.06,
    // 21.08 and 14.5.
    for (const auto p : {juce::Point<float>(24.0f, 24.0f), juce::Point<float>(1366.0f, 24.0f),
                         juce::Point<float>(2068.0f, 852.0f), juce::Point<float>(1410.0f, 852.0f)})
        art_draw::screw(g, p, 9.0f, 0.4f + p.x * 0.01f);

    return panel;
}
} // namespace art_panel
