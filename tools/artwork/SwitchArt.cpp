/*
 * Renders the switch, button and fader-cap pictures, each in one state per call, as fresh
 * transparent ARGB images of fixed size. A few helpers compose them all. plate gives the bevelled
 * backing, slot the shadowed recess, groove the dark line with a lit edge, and sliderBlock the
 * ridged moving part. Each render function draws the plate first, then printed words, recess,
 * moving part and lamp, so later parts overlap earlier ones. The state flag moves the slider or
 * lever, raises or presses the key, and dims the unselected word to 55 %. The lamp's lit flag
 * follows that state. The drive and auto switches share verticalSlide and differ only in size,
 * words and lamp colour.
 */
#include "SwitchArt.h"

#include "ArtDrawing.h"

namespace art_switch
{
namespace
{
const juce::Colour plateLight(0xff4a4844), plateDark(0xff1e1d1b);
const juce::Colour printed(0xffe9e4d6);
const juce::Colour lampRed(0xffff3b22), lampAmber(0xffffa12a), lampGreen(0xff52e05a);

// The clear flag leaves everything outside the drawn parts transparent.
juce::Image blank(int w, int h)
{
    return juce::Image(juce::Image::ARGB, w, h, true);
}

/** A dark metal plate with a bevelled edge. */
void plate(juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    juce::Path outline;
    outline.addRoundedRectangle(r, corner);
    art_draw::softShadow(g, outline, juce::Colours::black.withAlpha(0.7f), 6, 1.0f, 3.0f);
    // A vertical gradient, lighter at the top.
    g.setGradientFill(juce::ColourGradient(plateLight, r.getX(), r.getY(), plateDark, r.getX(), r.getBottom(), false));
    g.fillPath(outline);
    g.setColour(juce::Colour(0x38ffffff));
    g.drawRoundedRectangle(r.reduced(0.75f), corner, 1.2f);
    g.setColour(juce::Colour(0x90000000));
    g.drawRoundedRectangle(r.reduced(2.2f), corner - 1.5f, 1.0f);
}

/** A recessed slot with a dark floor. */
void slot(juce::Graphics& g, juce::Rectangle<float> r)
{
    // Half the short side rounds the ends fully. Example: the 119 x 14 track of the slide switch
    // gets corner 7.
    const float corner = std::min(r.getWidth(), r.getHeight()) * 0.5f;
    g.setColour(juce::Colour(0xff0a0a09));
    g.fillRoundedRectangle(r, corner);
    // A ring from 12 units outside the slot in to its edge, filled even-odd. With the clip to the
    // slot, only its shadow falling inward shows, darkening the recess rim.
    juce::Path rim;
    rim.addRectangle(r.expanded(12.0f));
    rim.addRoundedRectangle(r, corner);
    rim.setUsingNonZeroWinding(false);
    // The saved state restores the clip when the function returns.
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(r.toNearestInt());
    art_draw::softShadow(g, rim, juce::Colours::black, 5, 0.0f, 2.0f);
}

/** A cut groove: a dark line, and the light catching its far edge. */
void groove(juce::Graphics& g, juce::Line<float> line, juce::Point<float> litEdge, float width)
{
    g.setColour(juce::Colour(0x66000000));
    g.drawLine(line, width);
    g.setColour(juce::Colour(0x40ffffff));
    // The light line is offset by litEdge and drawn at 60 % of the width, so it shows as a thin
    // edge beside the dark line.
    g.drawLine({line.getStart() + litEdge, line.getEnd() + litEdge}, width * 0.6f);
}

/** A ridged slider block (the part the finger pushes). */
void sliderBlock(juce::Graphics& g, juce::Rectangle<float> r, bool ridgesAcross)
{
    juce::Path outline;
    outline.addRoundedRectangle(r, 3.0f);
    art_draw::softShadow(g, outline, juce::Colours::black.withAlpha(0.8f), 5, 1.0f, 3.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd9d6cf), r.getX(), r.getY(), juce::Colour(0xff77746d),
                                           r.getRight(), r.getBottom(), false));
    g.fillPath(outline);

    // The loop runs from 1 to 6, so 7 spaces give 6 grooves at t = 1/7..6/7 and none on the
    // block's edges.
    const int ridges = 7;
    for (int i = 1; i < ridges; ++i)
    {
        const float t = (float)i / (float)ridges;

        // Across means vertical grooves lit on the right; otherwise horizontal grooves lit below.
        // The grooves stop 3 units short of the block's edges.
        if (ridgesAcross)
        {
            const float x = r.getX() + r.getWidth() * t;
            groove(g, {x, r.getY() + 3.0f, x, r.getBottom() - 3.0f}, {1.2f, 0.0f}, 1.4f);
        }
        else
        {
            const float y = r.getY() + r.getHeight() * t;
            groove(g, {r.getX() + 3.0f, y, r.getRight() - 3.0f, y}, {0.0f, 1.2f}, 1.4f);
        }
    }

    g.setColour(juce::Colour(0x50ffffff));
    g.drawRoundedRectangle(r.reduced(0.6f), 3.0f, 1.0f);
}

/** Tall slide switch with its two states printed on the plate and a lamp. */
juce::Image verticalSlide(int w, int h, bool up, const char* topWord, const char* bottomWord, juce::Colour lampColour)
{
    auto image = blank(w, h);
    juce::Graphics g(image);
    // Example for the drive switch: 120 x 235 gives a 108 x 225 body at (6, 5).
    const auto body = juce::Rectangle<float>((float)w, (float)h).reduced(6.0f, 5.0f);
    plate(g, body, 7.0f);

    art_draw::textAt(g, topWord, {body.getCentreX(), body.getY() + 17.0f}, art_draw::labelFont(15.0f),
                    printed.withAlpha(up ? 1.0f : 0.55f));
    art_draw::textAt(g, bottomWord, {body.getCentreX(), body.getBottom() - 17.0f}, art_draw::labelFont(15.0f),
                    printed.withAlpha(up ? 0.55f : 1.0f));

    // The track is 26 wide and 96 shorter than the body. It sits 6 below centre, leaving room for
    // the lamp and top word. Drive switch: it spans y 59..188, the lamp spans 39..51 and the words
    // sit at 22 and 213.
    const auto track = juce::Rectangle<float>(26.0f, body.getHeight() - 96.0f)
                           .withCentre({body.getCentreX(), body.getCentreY() + 6.0f});
    slot(g, track);
    const float blockH = 46.0f;
    // The block is 14 wider than the track and overhangs the chosen end of the track by 4 units.
    const auto block = juce::Rectangle<float>(track.getWidth() + 14.0f, blockH)
                           .withCentre({track.getCentreX(), up ? track.getY() + blockH * 0.5f - 4.0f
                                                               : track.getBottom() - blockH * 0.5f + 4.0f});
    sliderBlock(g, block, false);

    art_draw::lamp(g, {body.getCentreX(), body.getY() + 40.0f}, 6.0f, lampColour, up);
    return image;
}
} // namespace

juce::Image renderBigButton(bool on)
{
    auto image = blank(215, 55);
    juce::Graphics g(image);
    // The body is 207 x 47.
    const auto body = juce::Rectangle<float>(215.0f, 55.0f).reduced(4.0f, 4.0f);
    plate(g, body, 6.0f);

    // The key itself: raised when off, pressed in (darker, smaller shadow) when on.
    const auto key = body.reduced(7.0f, 7.0f).withTrimmedLeft(34.0f).translated(on ? 0.0f : -1.0f, on ? 1.0f : -1.0f);
    juce::Path keyShape;
    keyShape.addRoundedRectangle(key, 4.0f);
    art_draw::softShadow(g, keyShape, juce::Colours::black.withAlpha(on ? 0.5f : 0.9f), on ? 2 : 6, 0.0f,
                        on ? 1.0f : 3.0f);
    g.setGradientFill(juce::ColourGradient(on ? juce::Colour(0xff38362f) : juce::Colour(0xff6a675f), key.getX(),
                                           key.getY(), on ? juce::Colour(0xff23221f) : juce::Colour(0xff2e2c28),
                                           key.getX(), key.getBottom(), false));
    g.fillPath(keyShape);
    g.setColour(juce::Colour(on ? 0x20ffffff : 0x50ffffff));
    g.drawRoundedRectangle(key.reduced(0.6f), 4.0f, 1.0f);
    // Grip lines on the key face.
    for (int i = 0; i < 3; ++i)
    {
        const float y = key.getCentreY() - 5.0f + 5.0f * (float)i;
        g.setColour(juce::Colour(0x50000000));
        g.drawLine(key.getX() + 22.0f, y, key.getRight() - 22.0f, y, 1.2f);
    }

    // The lamp at x 24 falls in the strip left free of the key, which starts at x 45.
    art_draw::lamp(g, {body.getX() + 20.0f, body.getCentreY()}, 7.0f, lampAmber, on);
    return image;
}

juce::Image renderSlideSwitch(bool on)
{
    auto image = blank(155, 46);
    juce::Graphics g(image);
    const auto body = juce::Rectangle<float>(155.0f, 46.0f).reduced(4.0f, 4.0f);
    plate(g, body, 6.0f);

    // The body is 147 x 38, and the track is 119 x 14, spanning x 18..137.
    const auto track = body.reduced(14.0f, 12.0f);
    slot(g, track);
    // The slot shows a red stripe where the slider has uncovered it.
    if (on)
    {
        g.setColour(juce::Colour(0xffb8281c));
        // When on, the slider sits at the right end, so the stripe fills the left 40 % of the
        // track, inset 3 and 4 units.
        g.fillRoundedRectangle(track.withWidth(track.getWidth() * 0.4f).reduced(3.0f, 4.0f), 2.0f);
    }

    // The block is 50 wide and 26 tall, centred 22 units in from one end. On spans x 90..140 and
    // off spans 15..65, so the block just passes the track's ends.
    const auto block = juce::Rectangle<float>(50.0f, track.getHeight() + 12.0f)
                           .withCentre({on ? track.getRight() - 22.0f : track.getX() + 22.0f, track.getCentreY()});
    sliderBlock(g, block, true);
    return image;
}

juce::Image renderDriveSwitch(bool hot)
{
    return verticalSlide(120, 235, hot, "HOT", "CLEAN", lampRed);
}

juce::Image renderAutoSwitch(bool on)
{
    return verticalSlide(115, 235, on, "ON", "OFF", lampGreen);
}

juce::Image renderPowerSwitch(bool on)
{
    auto image = blank(147, 192);
    juce::Graphics g(image);
    // The body is 131 x 180, and the pivot sits 4 below its centre at (73.5, 100).
    const auto body = juce::Rectangle<float>(147.0f, 192.0f).reduced(8.0f, 6.0f);
    plate(g, body, 9.0f);

    art_draw::textAt(g, "ON", {body.getCentreX(), body.getY() + 20.0f}, art_draw::labelFont(17.0f),
                    printed.withAlpha(on ? 1.0f : 0.55f));
    art_draw::textAt(g, "OFF", {body.getCentreX(), body.getBottom() - 20.0f}, art_draw::labelFont(17.0f),
                    printed.withAlpha(on ? 0.55f : 1.0f));

    // Bat-handle toggle: a hex nut, a chrome collar and a tapered lever
    // leaning up (on) or down (off), seen a little foreshortened.
    const juce::Point<float> pivot(body.getCentreX(), body.getCentreY() + 4.0f);
    juce::Path nut;
    // A hexagon with radius 30 around the pivot, rotated by a sixth of pi.
    nut.addPolygon(pivot, 6, 30.0f, juce::MathConstants<float>::pi / 6.0f);
    art_draw::softShadow(g, nut, juce::Colours::black, 8, 2.0f, 4.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffc9c6bf), pivot.x - 30.0f, pivot.y - 30.0f,
                                           juce::Colour(0xff3e3c39), pivot.x + 30.0f, pivot.y + 30.0f, false));
    g.fillPath(nut);
    g.setColour(juce::Colour(0x60000000));
    g.strokePath(nut, juce::PathStrokeType(1.0f));

    // A 36-unit collar with a 16-unit dark hole in its middle.
    const auto collar = juce::Rectangle<float>(36.0f, 36.0f).withCentre(pivot);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xfff6f4ef), collar.getX(), collar.getY(),
                                           juce::Colour(0xff55524d), collar.getRight(), collar.getBottom(), false));
    g.fillEllipse(collar);
    g.setColour(juce::Colour(0xff161616));
    g.fillEllipse(collar.reduced(10.0f));

    // Screen y points down, so -1 puts the tip 50 units above the pivot when on and below it when
    // off.
    const float direction = on ? -1.0f : 1.0f;
    const float length = 50.0f;
    const juce::Point<float> tip(pivot.x, pivot.y + direction * length);
    juce::Path lever;
    // The lever tapers from 13 units wide at the pivot to 8 at the tip.
    lever.startNewSubPath(pivot.x - 6.5f, pivot.y);
    lever.lineTo(pivot.x + 6.5f, pivot.y);
    lever.lineTo(tip.x + 4.0f, tip.y);
    lever.lineTo(tip.x - 4.0f, tip.y);
    lever.closeSubPath();
    art_draw::softShadow(g, lever, juce::Colours::black.withAlpha(0.8f), 6, 6.0f, on ? 10.0f : 5.0f);
    // A horizontal gradient across the lever base, with a white highlight at 30 % and a mid grey
    // at 55 %.
    juce::ColourGradient chrome(juce::Colour(0xff8a8781), pivot.x - 6.5f, pivot.y, juce::Colour(0xff5c5a56),
                                pivot.x + 6.5f, pivot.y, false);
    chrome.addColour(0.3, juce::Colours::white);
    chrome.addColour(0.55, juce::Colour(0xffb8b5ae));
    g.setGradientFill(chrome);
    g.fillPath(lever);

    // A 15-unit ball on the tip. Its radial gradient starts near the top-left, so the highlight
    // sits up and to the left.
    const auto ball = juce::Rectangle<float>(15.0f, 15.0f).withCentre(tip);
    juce::Path ballShape;
    ballShape.addEllipse(ball);
    art_draw::softShadow(g, ballShape, juce::Colours::black.withAlpha(0.7f), 5, 5.0f, on ? 9.0f : 4.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white, ball.getX() + 4.0f, ball.getY() + 3.0f,
                                           juce::Colour(0xff5a5854), ball.getRight(), ball.getBottom(), true));
    g.fillEllipse(ball);

    art_draw::lamp(g, {body.getRight() - 20.0f, body.getY() + 20.0f}, 7.0f, lampRed, on);
    return image;
}

juce::Image renderFaderCap()
{
    // The 200 x 200 image matches faderCapSide. The 84 x 58 cap in its centre leaves a margin for
    // the shadow.
    auto image = blank(200, 200);
    juce::Graphics g(image);
    const auto cap = juce::Rectangle<float>(84.0f, 58.0f).withCentre({100.0f, 100.0f});
    juce::Path capShape;
    capShape.addRoundedRectangle(cap, 6.0f);
    art_draw::softShadow(g, capShape, juce::Colours::black.withAlpha(0.9f), 12, 3.0f, 8.0f);

    // Two sloped faces meeting at a ridge: the upper one catches the light,
    // both carry fine grip grooves.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff4a4843), cap.getX(), cap.getCentreY(),
                                           juce::Colour(0xff121211), cap.getX(), cap.getBottom(), false));
    g.fillPath(capShape);
    // Inset 3 and 26 tall, the upper face ends at the cap's centre line, where the ridge is.
    const auto upper = cap.reduced(3.0f).withHeight(cap.getHeight() * 0.5f - 3.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff7a776f), upper.getX(), upper.getY(),
                                           juce::Colour(0xff3a3834), upper.getX(), upper.getBottom(), false));
    g.fillRoundedRectangle(upper, 4.0f);

    for (int i = 1; i <= 4; ++i)
    {
        // Grooves at ±(2 + 4.6 i) from the centre, which is 6.6, 11.2, 15.8 and 20.4. That gives
        // eight grooves and leaves the centre band clear for the index line.
        const float dy = 4.6f * (float)i;
        for (const float y : {cap.getCentreY() - 2.0f - dy, cap.getCentreY() + 2.0f + dy})
            groove(g, {cap.getX() + 6.0f, y, cap.getRight() - 6.0f, y}, {0.0f, 1.1f}, 1.1f);
    }

    g.setColour(juce::Colour(0x50ffffff));
    g.drawRoundedRectangle(cap.reduced(0.6f), 6.0f, 1.0f);

    // White index line at the ridge.
    g.setColour(juce::Colour(0xfff4f0e6));
    // A 76 x 3 line centred on the ridge.
    g.fillRect(juce::Rectangle<float>(cap.getWidth() - 8.0f, 3.0f).withCentre(cap.getCentre()));
    return image;
}
} // namespace art_switch
