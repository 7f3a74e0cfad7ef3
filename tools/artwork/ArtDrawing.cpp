/*
 * Stateless painting helpers for the artwork painters: two font lookups, a blurred drop shadow of
 * a path, text centred on a point, and two composite parts (a cross-head screw and a round
 * indicator lamp) built from them. Every function draws straight into the given Graphics and
 * leaves its font, colour or fill changed, so a caller must set its own fill again after any call.
 * The screw and the lamp are painted back to front: shadow or bezel first, then the body, then the
 * slot or glint on top.
 */
#include "ArtDrawing.h"

#include <KAFonts.h>

namespace art_draw
{
juce::Font labelFont(float height)
{
    return ka::fonts::get(ka::fonts::DisplayBold, height);
}

juce::Font figureFont(float height)
{
    return ka::fonts::get(ka::fonts::SansRegular, height);
}

void softShadow(juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int blurRadius, float dx, float dy)
{
    // DropShadow takes a whole-pixel offset, so dx and dy are rounded; a screw of radius 2.5 asks
    // for (0.375, 0.625) and gets (0, 1).
    juce::DropShadow(colour, blurRadius, {juce::roundToInt(dx), juce::roundToInt(dy)}).drawForPath(g, shape);
}

void textAt(juce::Graphics& g, const juce::String& text, juce::Point<float> centre, const juce::Font& font,
            juce::Colour colour)
{
    g.setFont(font);
    g.setColour(colour);
    // The box is 4 px larger than the text each way and ellipsis is turned off, so the string is
    // drawn whole and centred on the point.
    const float w = font.getStringWidthFloat(text) + 4.0f;
    const float h = font.getHeight() + 4.0f;
    g.drawText(text, juce::Rectangle<float>(w, h).withCentre(centre), juce::Justification::centred, false);
}

void screw(juce::Graphics& g, juce::Point<float> centre, float radius, float angle)
{
    const auto head = juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(centre);
    juce::Path outline;
    outline.addEllipse(head);
    // Adding 1 keeps the blur radius at least 1 for tiny screws; radius 2.5 gives (int)2.0 + 1 =
    // 3.
    softShadow(g, outline, juce::Colours::black.withAlpha(0.6f), (int)(radius * 0.8f) + 1, radius * 0.15f,
               radius * 0.25f);

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd8d6d0), head.getX(), head.getY(), juce::Colour(0xff55534e),
                                           head.getRight(), head.getBottom(), false));
    g.fillEllipse(head);
    g.setColour(juce::Colour(0x80000000));
    g.drawEllipse(head.reduced(0.5f), 1.0f);

    // Cross slot, with a light lower edge where the slot wall catches the light.
    for (const float a : {angle, angle + juce::MathConstants<float>::halfPi})
    {
        const juce::Point<float> d(std::cos(a) * radius * 0.72f, std::sin(a) * radius * 0.72f);
        g.setColour(juce::Colour(0x40ffffff));
        g.drawLine({centre - d + juce::Point<float>(0.0f, 0.8f), centre + d + juce::Point<float>(0.0f, 0.8f)},
                   radius * 0.28f);
        g.setColour(juce::Colour(0xff2a2826));
        g.drawLine({centre - d, centre + d}, radius * 0.26f);
    }
}

void lamp(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit)
{
    // The lens is the given radius; the bezel ring reaches 35% of the radius beyond it.
    const auto lens = juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(centre);

    // Chrome bezel.
    const auto bezel = lens.expanded(radius * 0.35f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffe6e4df), bezel.getX(), bezel.getY(),
                                           juce::Colour(0xff3c3a37), bezel.getRight(), bezel.getBottom(), false));
    g.fillEllipse(bezel);

    if (lit)
    {
        // The glow is drawn before the lens, reaching 1.6 radii past it and fading to full
        // transparency at its right edge, so the lens later covers its bright middle.
        const auto glow = lens.expanded(radius * 1.6f);
        g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.55f), centre.x, centre.y, colour.withAlpha(0.0f),
                                               glow.getRight(), centre.y, true));
        g.fillEllipse(glow);
        // Both branches only set the fill; the single fillEllipse after them paints the lens with
        // whichever gradient was chosen.
        g.setGradientFill(juce::ColourGradient(colour.brighter(0.9f), centre.x - radius * 0.25f,
                                               centre.y - radius * 0.3f, colour.darker(0.2f), lens.getRight(),
                                               lens.getBottom(), true));
    }
    else
    {
        g.setGradientFill(juce::ColourGradient(
            colour.darker(1.6f).withMultipliedSaturation(0.6f), centre.x - radius * 0.25f, centre.y - radius * 0.3f,
            colour.darker(3.5f).withMultipliedSaturation(0.5f), lens.getRight(), lens.getBottom(), true));
    }

    g.fillEllipse(lens);

    // Specular glint on the lens.
    g.setColour(juce::Colours::white.withAlpha(lit ? 0.75f : 0.35f));
    // The glint is a small ellipse shifted up and left of centre, fainter when the lamp is dark.
    g.fillEllipse(juce::Rectangle<float>(radius * 0.7f, radius * 0.45f)
                      .withCentre(centre + juce::Point<float>(-radius * 0.3f, -radius * 0.45f)));
}
} // namespace art_draw
