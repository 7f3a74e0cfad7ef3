/*
 * Paints a cassette compartment into a rectangle in layers: the dark recess, the tape shell, a
 * label with a coloured band and printed text, a pill-shaped window clipped over two reels, the
 * head opening and two screws, then a dark translucent wash and a glare clipped to the door, and
 * finally a dark outline. paintReel draws one hub from a pack radius, a spool radius and a
 * rotation; the two calls differ in pack radius, so one reel holds more tape. Placement mixes
 * fractions of the area with fixed pixel insets, so the layout assumes an area well above a few
 * dozen pixels. Each clip is set inside a ScopedSaveState so it ends with its layer.
 */
#include "CassetteArt.h"

#include "ArtDrawing.h"

namespace art_cassette
{
namespace
{
/** A tape hub: the brown tape pack wound on it and the white toothed spool. */
void paintReel(juce::Graphics& g, juce::Point<float> centre, float packRadius, float spoolRadius, float turn)
{
    // The pack is a radial gradient from the hub centre out to its right edge, dark at the rim.
    const auto pack = juce::Rectangle<float>(2.0f * packRadius, 2.0f * packRadius).withCentre(centre);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff5a3a22), centre.x, centre.y, juce::Colour(0xff2e1d11),
                                           pack.getRight(), centre.y, true));
    g.fillEllipse(pack);
    // Winding lines of the pack.
    for (float r = spoolRadius + 2.0f; r < packRadius; r += 2.2f)
    {
        g.setColour(juce::Colour(0x18ffffff));
        g.drawEllipse(juce::Rectangle<float>(2.0f * r, 2.0f * r).withCentre(centre), 0.4f);
    }

    const auto spool = juce::Rectangle<float>(2.0f * spoolRadius, 2.0f * spoolRadius).withCentre(centre);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xfff4f1ea), spool.getX(), spool.getY(),
                                           juce::Colour(0xffaaa69c), spool.getRight(), spool.getBottom(), false));
    g.fillEllipse(spool);

    // Hub bore with six teeth.
    const float bore = spoolRadius * 0.55f;
    g.setColour(juce::Colour(0xff141414));
    g.fillEllipse(juce::Rectangle<float>(2.0f * bore, 2.0f * bore).withCentre(centre));
    g.setColour(juce::Colour(0xffe8e4da));
    for (int i = 0; i < 6; ++i)
    {
        const float a = turn + juce::MathConstants<float>::twoPi * (float)i / 6.0f;
        juce::Path tooth;
        // Each tooth is built around the origin, 2.6 px wide and reaching from the bore's edge 45%
        // of the way inward, then rotated and moved to the centre; six of them sit 60° apart from
        // the turn angle.
        tooth.addRectangle(-1.3f, -bore, 2.6f, bore * 0.45f);
        g.fillPath(tooth, juce::AffineTransform::rotation(a).translated(centre));
    }
}
} // namespace

void paintCompartment(juce::Graphics& g, juce::Rectangle<float> area)
{
    // The recess of the compartment door.
    juce::Path door;
    // The door path is kept, because the smoke wash and the glare clip later reuse it.
    door.addRoundedRectangle(area, 8.0f);
    g.setColour(juce::Colour(0xff0d0d0c));
    g.fillPath(door);
    g.setColour(juce::Colour(0x30ffffff));
    // A faint outline 1.2 px lower shows as a light lip under the recess.
    g.drawRoundedRectangle(area.translated(0.0f, 1.2f), 8.0f, 1.0f);

    // The cassette: dark shell, cream label with a coloured band, window in the label.
    const auto shell = area.reduced(12.0f, 10.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3a3d), shell.getX(), shell.getY(),
                                           juce::Colour(0xff1f1f21), shell.getX(), shell.getBottom(), false));
    g.fillRoundedRectangle(shell, 4.0f);

    // The label is inset from the shell and loses 22% of the shell's height at the bottom; a shell
    // 100 high gives 86 - 22 = 64.
    const auto label = shell.reduced(10.0f, 7.0f).withTrimmedBottom(shell.getHeight() * 0.22f);
    g.setColour(juce::Colour(0xffe6dcc3));
    g.fillRoundedRectangle(label, 2.0f);
    // The band spans from 62% to 90% of the label's height; for a 64 px label that is about 39.7
    // to 57.6 px from the top, and the later fill darkens its lower 40%.
    const auto band = label.withTrimmedTop(label.getHeight() * 0.62f).withTrimmedBottom(label.getHeight() * 0.1f);
    g.setColour(juce::Colour(0xffd0642a));
    g.fillRect(band);
    g.setColour(juce::Colour(0xff9b2f1d));
    g.fillRect(band.withTrimmedTop(band.getHeight() * 0.6f));

    g.setColour(juce::Colour(0x80302a20));
    for (int i = 0; i < 2; ++i)
    {
        // Two rules at 9 and 16 px below the label top, starting 26 px in so they clear the large
        // letter.
        const float y = label.getY() + 9.0f + 7.0f * (float)i;
        g.drawLine(label.getX() + 26.0f, y, label.getRight() - 8.0f, y, 0.6f);
    }
    art_draw::textAt(g, "A", {label.getX() + 12.0f, label.getY() + 11.0f}, art_draw::labelFont(13.0f),
                    juce::Colour(0xff302a20));
    art_draw::textAt(g, "C-60  TYPE II", {label.getRight() - 36.0f, band.getCentreY() - 0.5f}, art_draw::labelFont(7.0f),
                    juce::Colour(0xfff4efe4));

    // The window over the two reels.
    const auto window = juce::Rectangle<float>(label.getWidth() * 0.58f, label.getHeight() * 0.36f)
                            .withCentre({label.getCentreX(), label.getY() + label.getHeight() * 0.42f});
    g.setColour(juce::Colour(0xff161412));
    // A dark rim 2 px wider than the window, with corner radius half its height so both ends are
    // round.
    g.fillRoundedRectangle(window.expanded(2.0f), window.getHeight() * 0.5f);
    {
        juce::Graphics::ScopedSaveState state(g);
        juce::Path clip;
        clip.addRoundedRectangle(window, window.getHeight() * 0.5f);
        // Clipping to the window lets the left reel's pack, at 1.05 window heights, overflow and
        // be cut off at the edges; the state object restores the clip afterwards.
        g.reduceClipRegion(clip);
        const float spool = window.getHeight() * 0.34f;
        paintReel(g, {window.getX() + window.getWidth() * 0.2f, window.getCentreY()}, window.getHeight() * 1.05f, spool,
                  0.3f);
        paintReel(g, {window.getRight() - window.getWidth() * 0.2f, window.getCentreY()}, window.getHeight() * 0.62f,
                  spool, 0.9f);
    }

    // The head opening along the bottom of the shell.
    juce::Path opening;
    // The opening is a trapezoid, 20%–80% of the shell width at the bottom and narrowing to
    // 26%–74% at 16% of the shell height above it.
    const float bottom = shell.getBottom();
    opening.startNewSubPath(shell.getX() + shell.getWidth() * 0.2f, bottom);
    opening.lineTo(shell.getX() + shell.getWidth() * 0.26f, bottom - shell.getHeight() * 0.16f);
    opening.lineTo(shell.getRight() - shell.getWidth() * 0.26f, bottom - shell.getHeight() * 0.16f);
    opening.lineTo(shell.getRight() - shell.getWidth() * 0.2f, bottom);
    opening.closeSubPath();
    g.setColour(juce::Colour(0xff29292b));
    g.fillPath(opening);
    g.setColour(juce::Colour(0x30ffffff));
    g.strokePath(opening, juce::PathStrokeType(0.6f));
    // Two screws at 8% and 92% of the shell width, 6 px below its top.
    for (const float fx : {0.08f, 0.92f})
        art_draw::screw(g, {shell.getX() + shell.getWidth() * fx, shell.getY() + 6.0f}, 2.5f, 0.7f);

    // Smoked acrylic over it all, with a reflection.
    g.setColour(juce::Colour(0x48000000));
    // The translucent wash over the whole door darkens everything painted so far.
    g.fillPath(door);
    juce::Path glare;
    // The glare slants down to the left and starts outside the area on that side; the door clip
    // below trims it.
    glare.startNewSubPath(area.getX() + area.getWidth() * 0.05f, area.getY());
    glare.lineTo(area.getX() + area.getWidth() * 0.45f, area.getY());
    glare.lineTo(area.getX() + area.getWidth() * 0.25f, area.getBottom());
    glare.lineTo(area.getX() - area.getWidth() * 0.15f, area.getBottom());
    glare.closeSubPath();
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(door);
        g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.13f), area.getX(), area.getY(),
                                               juce::Colours::white.withAlpha(0.02f), area.getX(), area.getBottom(),
                                               false));
        g.fillPath(glare);
    }
    // The final outline is drawn last so the glare and wash cannot cover it.
    g.setColour(juce::Colour(0xb0000000));
    g.drawRoundedRectangle(area, 8.0f, 1.6f);
}
} // namespace art_cassette
