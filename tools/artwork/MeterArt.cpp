/*
 * Paints the VU meter face as one transparent ARGB image: a cream card with per-pixel grain inside
 * the needle window, a dB scale drawn along the needle's rays, and a dark bezel with an inner
 * shadow and glare around the window. renderFace paints these in that order. The scale is clipped
 * to the window, and the bezel comes last so its frame covers the card's edges. Every position is
 * given in design units and passed through art_layout's designToMeterPixels and meterPointOnRay.
 * This puts each tick on the same ray that needleAngle gives the needle for that level. The lamp
 * flag changes only the card colours and the strength of the bezel shadow.
 */
#include "MeterArt.h"

#include "ArtDrawing.h"
#include "PanelLayout.h"
#include "SeededNoise.h"

namespace art_meter
{
namespace
{
using art_layout::meterPointOnRay;

// Radii of the scale from the needle pivot, in design units.
constexpr double arcRadius = 222.0;
// Major ticks reach farther out than minor ones. Each tick starts at arcRadius, or at redBandInner
// from 0 dB up, so the red ticks cross the band.
constexpr double majorTickOuter = 240.0, minorTickOuter = 233.0;
// The band lies just inside the 222-unit arc, so it reads as a red lining under the arc from 0 to
// +3 dB.
constexpr double redBandInner = 211.0, redBandOuter = 219.0;
// Figures sit outside the longest tick end, which is 240.
constexpr double figureRadius = 254.0;
constexpr double percentRadius = 196.0;

const juce::Colour ink(0xff1d1a16);
const juce::Colour red(0xffc22b1e);

// needleAngle clamps the level to -30..+3 dB, so any level outside that range lands on an end ray.
juce::Point<float> onRay(double dB, double radius)
{
    return meterPointOnRay(dB, radius).toFloat();
}

/** The window the needle shows through, in face pixels. */
juce::Rectangle<float> windowInPixels()
{
    // Both corners are mapped separately and the rectangle is rebuilt from them; the mapping
    // scales each axis independently. Example: x (1403 - 1390) * 415 / 414 ≈ 13.03 px, y 29 - 18 =
    // 11 px, width ≈ 391.9 px.
    const auto topLeft = art_layout::designToMeterPixels(art_layout::needleWindow.getTopLeft().toDouble());
    const auto bottomRight = art_layout::designToMeterPixels(art_layout::needleWindow.getBottomRight().toDouble());
    return {(float)topLeft.x, (float)topLeft.y, (float)(bottomRight.x - topLeft.x), (float)(bottomRight.y - topLeft.y)};
}

void paintFace(juce::Graphics& g, juce::Rectangle<float> window, bool lit)
{
    // The pivot maps to about (209.5, 319) px, below the 228-pixel face, so only its x is used
    // here.
    const auto pivot = art_layout::designToMeterPixels(art_layout::needlePivot.toDouble()).toFloat();

    // Cream card, lit from below by the meter lamp (or left dark).
    const juce::Colour centreColour = lit ? juce::Colour(0xfffff0c4) : juce::Colour(0xffa59b84);
    const juce::Colour edgeColour = lit ? juce::Colour(0xffe3c98e) : juce::Colour(0xff6f6757);
    // Radial gradient centred just above the window's bottom edge at the pivot's x. It reaches the
    // edge colour at the distance of the window's top-left corner.
    g.setGradientFill(juce::ColourGradient(centreColour, pivot.x, window.getBottom() - 10.0f, edgeColour, window.getX(),
                                           window.getY(), true));
    g.fillRoundedRectangle(window, 5.0f);

    // Paper grain.
    for (int y = (int)window.getY(); y < (int)window.getBottom(); ++y)
        for (int x = (int)window.getX(); x < (int)window.getRight(); ++x)
        {
            // The fixed seed makes the grain identical on every render. The loop bounds truncate,
            // so a window starting at x ≈ 13.03 starts at pixel 13.
            const float n = art_noise::white(0x0dd5eedu, x, y);
            // n lies in [-1, 1]: positive values lighten by up to 5 % white, negative ones darken
            // by up to 5 % black.
            g.setColour(n > 0 ? juce::Colours::white.withAlpha(0.05f * n) : juce::Colours::black.withAlpha(-0.05f * n));
            g.fillRect(x, y, 1, 1);
        }
}

void paintScale(juce::Graphics& g)
{
    // Main arc over the needle's whole swing, -30 to +3 dB; red zone band from 0 dB.
    juce::Path arc;
    // 132 segments over 33 dB give 0.25 dB steps. Example: i = 66 gives -13.5 dB.
    for (int i = 0; i <= 132; ++i)
    {
        const auto p = onRay(-30.0 + 33.0 * i / 132.0, arcRadius);
        if (i == 0)
            arc.startNewSubPath(p);
        else
            arc.lineTo(p);
    }
    g.setColour(ink);
    g.strokePath(arc, juce::PathStrokeType(1.6f));

    juce::Path band;
    // Outer edge from 0 to +3 dB in 0.125 dB steps. The loop below returns along the inner radius,
    // so closing the path gives a ring sector.
    for (int i = 0; i <= 24; ++i)
    {
        const auto p = onRay(3.0 * i / 24.0, redBandOuter);
        if (i == 0)
            band.startNewSubPath(p);
        else
            band.lineTo(p);
    }
    for (int i = 24; i >= 0; --i)
        band.lineTo(onRay(3.0 * i / 24.0, redBandInner));
    band.closeSubPath();
    g.setColour(red);
    g.fillPath(band);

    // Ticks lie exactly on the needle's rays.
    struct Tick
    {
        double dB;
        bool major;
        const char* figure;
    };
    // Only the major entries carry a figure; the minors use nullptr and are skipped at the figure
    // step.
    static const Tick ticks[] = {
        {-30, true, "30"},    {-25, false, nullptr}, {-20, true, "20"},    {-15, false, nullptr}, {-10, true, "10"},
        {-9, false, nullptr}, {-8, false, nullptr},  {-7, true, "7"},      {-6, false, nullptr},  {-5, true, "5"},
        {-4, false, nullptr}, {-3, true, "3"},       {-2, false, nullptr}, {-1, false, nullptr},  {0, true, "0"},
        {1, false, nullptr},  {2, false, nullptr},   {3, true, "3"},
    };

    for (const auto& t : ticks)
    {
        const auto colour = t.dB >= 0.0 ? red : ink;
        g.setColour(colour);
        g.drawLine({onRay(t.dB, t.dB >= 0.0 ? redBandInner : arcRadius),
                    onRay(t.dB, t.major ? majorTickOuter : minorTickOuter)},
                   t.major ? 2.4f : 1.5f);

        if (t.figure != nullptr)
            art_draw::textAt(g, t.figure, onRay(t.dB, figureRadius), art_draw::figureFont(15.0f).boldened(), colour);
    }

    // Signs just beyond the ends of the scale, outside the needle's swing.
    auto beyondTheSwing = [](double degrees, double radius)
    {
        // Unlike onRay, this uses the raw angle without needleAngle's clamp. -136 and -44 degrees
        // are 6 degrees beyond the -130 and -50 ends of the swing.
        const double a = juce::degreesToRadians(degrees);
        return art_layout::designToMeterPixels(
                   {art_layout::needlePivot.x + radius * std::cos(a), art_layout::needlePivot.y + radius * std::sin(a)})
            .toFloat();
    };
    art_draw::textAt(g, juce::String::fromUTF8("\xe2\x88\x92"), beyondTheSwing(-136.0, 236.0),
                    art_draw::figureFont(22.0f), ink);
    art_draw::textAt(g, "+", beyondTheSwing(-44.0, 236.0), art_draw::figureFont(22.0f), red);

    // Percentage scale under the arc, on the same rays (100 % at 0 dB).
    for (const int percent : {20, 40, 60, 80, 100})
    {
        // Amplitude ratio to dB. Example: 40 % gives 20 * log10(0.4) ≈ -7.96 dB, 20 % ≈ -13.98 dB,
        // 100 % gives 0 dB. All fall inside the unclamped range.
        const double dB = 20.0 * std::log10(percent / 100.0);
        g.setColour(ink.withAlpha(0.8f));
        // Ticks run from 202 to 208 units, inside the 211-unit red band; the figure sits at 190.
        g.drawLine({onRay(dB, percentRadius + 6.0), onRay(dB, percentRadius + 12.0)}, 1.2f);
        art_draw::textAt(g, juce::String(percent), onRay(dB, percentRadius - 6.0), art_draw::figureFont(10.0f),
                        ink.withAlpha(0.8f));
    }

    // -13.5 dB is the middle of the swing: needleAngle gives -130 + 80 * 16.5 / 33 = -90 degrees,
    // straight up from the pivot.
    art_draw::textAt(g, "VU", onRay(-13.5, 150.0), art_draw::labelFont(30.0f), ink);
    // The second line sits 28 units nearer the pivot on the same vertical ray, smaller and at 70 %
    // opacity.
    art_draw::textAt(g, "LUMADRIFT", onRay(-13.5, 122.0), art_draw::labelFont(9.5f).withExtraKerningFactor(0.25f),
                    ink.withAlpha(0.7f));
}

void paintBezel(juce::Graphics& g, juce::Rectangle<float> window, bool lit)
{
    // The outer rectangle is the whole face image.
    const juce::Rectangle<float> outer(0.0f, 0.0f, (float)art_layout::meterPixelsWide,
                                       (float)art_layout::meterPixelsHigh);

    juce::Path frame;
    frame.addRoundedRectangle(outer, 9.0f);
    frame.addRoundedRectangle(window, 5.0f);
    // Even-odd filling turns the window into a hole, so the gradient paints only the frame.
    frame.setUsingNonZeroWinding(false);

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3d3b38), 0.0f, 0.0f, juce::Colour(0xff0f0e0d), 0.0f,
                                           outer.getBottom(), false));
    g.fillPath(frame);
    g.setColour(juce::Colour(0x30ffffff));
    g.drawRoundedRectangle(outer.reduced(1.0f), 8.5f, 1.2f);

    // The bezel's shadow on the card, and the glass over it.
    juce::Path inner;
    inner.addRoundedRectangle(window, 5.0f);
    {
        // Clipping to the rounded window lets only the part of the rim's shadow that falls on the
        // card show.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(inner);
        juce::Path rim;
        // The rim is a ring from 30 px outside the window in to the window's edge; even-odd
        // filling leaves the window itself empty.
        rim.addRectangle(window.expanded(30.0f));
        rim.addRoundedRectangle(window, 5.0f);
        rim.setUsingNonZeroWinding(false);
        art_draw::softShadow(g, rim, juce::Colours::black.withAlpha(lit ? 0.45f : 0.6f), 10, 0.0f, 4.0f);

        // Quadrilateral on the left side: its top edge covers 55 % of the width and its bottom
        // edge 30 %, so the right side slants.
        juce::Path glare;
        glare.startNewSubPath(window.getX(), window.getY());
        glare.lineTo(window.getX() + window.getWidth() * 0.55f, window.getY());
        glare.lineTo(window.getX() + window.getWidth() * 0.30f, window.getBottom());
        glare.lineTo(window.getX(), window.getBottom());
        glare.closeSubPath();
        g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.16f), window.getX(), window.getY(),
                                               juce::Colours::white.withAlpha(0.0f),
                                               window.getX() + window.getWidth() * 0.4f, window.getBottom(), false));
        g.fillPath(glare);
    }
}
} // namespace

// The image starts fully transparent because the clear flag is true.
juce::Image renderFace(bool lampLit)
{
    juce::Image face(juce::Image::ARGB, art_layout::meterPixelsWide, art_layout::meterPixelsHigh, true);
    juce::Graphics g(face);
    const auto window = windowInPixels();

    paintFace(g, window, lampLit);
    {
        juce::Graphics::ScopedSaveState state(g);
        // The clip is rounded to whole pixels and cuts off scale parts beyond the window. The
        // saved state restores the full clip before the bezel, which paints outside the window.
        g.reduceClipRegion(window.toNearestInt());
        paintScale(g);
    }
    paintBezel(g, window, lampLit);
    return face;
}
} // namespace art_meter
