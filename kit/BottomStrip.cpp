/*
 * Lays out, paints and hit-tests the strip under the editor panel. resized calls layoutControls,
 * which derives every rectangle from the current width and height; paint and mouseDown read those
 * rectangles and lay out first if that has not happened yet. The owner pushes state in through the
 * setters, which repaint, and through public fields, and each click goes out through a
 * std::function callback, a scale choice asynchronously. While the tour is active and guide
 * controls exist, the guide line replaces the preset controls in both painting and hit testing,
 * and the scale buttons stay live.
 */
#include "BottomStrip.h"
#include "KitPalette.h"
#include "KitText.h"

#include <cmath>

namespace ka
{
namespace
{
// Equal to scaleValues[0]; at that scale the guide controls are neither drawn nor clickable.
constexpr float smallestScale = 0.3375f;
const juce::String makerName("KESTROVAN AUDIO");

// Scales are floats, so they are matched within 0.001 rather than exactly.
bool sameScale(float a, float b)
{
    return std::abs(a - b) < 0.001f;
}

// Truncates toward zero, so a text width of 37.9 becomes 37; callers add a pixel or two of slack
// to the boxes they size with it.
int truncated(float value)
{
    return (int)value;
}
} // namespace

BottomStrip::BottomStrip() = default;

BottomStrip::~BottomStrip()
{
    // No open menu may outlive menuLnf.
    juce::PopupMenu::dismissAllActiveMenus();
}

// The menu's look-and-feel follows the theme: highlighted items use the accent as background with
// background-coloured text.
void BottomStrip::setTheme(const StripTheme& newTheme)
{
    theme = newTheme;
    menuLnf.accent = theme.accent;
    menuLnf.setColour(juce::PopupMenu::backgroundColourId, palette::background);
    menuLnf.setColour(juce::PopupMenu::textColourId, palette::primaryText);
    menuLnf.setColour(juce::PopupMenu::highlightedBackgroundColourId, theme.accent);
    menuLnf.setColour(juce::PopupMenu::highlightedTextColourId, palette::background);
    menuLnf.setColour(juce::PopupMenu::headerTextColourId, palette::secondaryText);
    repaint();
}

void BottomStrip::setPresetName(const juce::String& name, bool isModified)
{
    presetName = name;
    modified = isModified;
    repaint();
}

void BottomStrip::setScale(float newScale)
{
    scale = newScale;
    repaint();
}

void BottomStrip::setGuideState(bool active, int page, int pageCount, const juce::String& title)
{
    guideActive = active;
    guidePage = page;
    guidePageCount = pageCount;
    guideTitle = title;
    repaint();
}

bool BottomStrip::guideControlsExist() const
{
    // False at the smallest scale even when the owner has enabled the guide.
    return guideAvailable && !sameScale(scale, smallestScale);
}

bool BottomStrip::inGuideMode() const
{
    return guideActive && guideControlsExist();
}

void BottomStrip::resized()
{
    layoutControls();
}

// Example: w 900, h 30 gives d 240 (w - 242 clamped to 60..240), the name 226 wide, SAVE at 252,
// A/B at 314, INIT at 354, the scale group at 410, and c 6 to centre the 18-pixel-high controls.
void BottomStrip::layoutControls()
{
    const int w = getWidth();
    const int h = getHeight();

    const int d = juce::jlimit(60, 240, w - 242);
    const int c = (h - 18) / 2;

    int nameWidth = d - 14;
    int arrowX = d - 4;
    int saveX = d + 12;
    separatorX1 = d + 64;
    int abX = d + 74;
    int initX = d + 114;
    separatorX2 = d + 160;
    int g = d + 170;

    // Narrow strips: the left group moves left and the name gives up the room.
    if (int shift = d - w + 246; shift > 0)
    {
        shift = std::min(shift, d + 162);
        saveX -= shift;
        separatorX1 -= shift;
        abX -= shift;
        initX -= shift;
        separatorX2 -= shift;
        g -= shift;
        nameWidth = std::max(0, d - 14 - shift);
        arrowX = nameWidth + 10;
    }

    nameBounds = {8, 0, nameWidth, h};
    arrowBounds = {arrowX, 0, 12, h};
    saveBounds = {saveX, c, 40, 18};
    abBounds = {abX, c, 32, 18};
    initBounds = {initX, c, 34, 18};

    // Hit areas are 2 pixels wider on each side and full height, so a click in the gap between two
    // 20-pixel boxes still picks a scale.
    for (int i = 0; i < 3; ++i)
    {
        scaleBounds[(size_t)i] = {g + 24 * i, c, 20, 18};
        scaleHitBounds[(size_t)i] = {g + 24 * i - 2, 0, 24, h};
    }

    // The guide button sits at the right edge; prev and next to its left are drawn and hit-tested
    // only in guide mode.
    guideBounds = {w - 26, c, 18, 18};
    guidePrevBounds = {w - 86, c, 24, 18};
    guideNextBounds = {w - 58, c, 24, 18};
}

//==============================================================================
void BottomStrip::paint(juce::Graphics& g)
{
    // A paint that comes before any layout would draw at empty rectangles, so an empty last scale
    // box triggers the layout here.
    if (scaleBounds[2].getWidth() < 1 || scaleBounds[2].getHeight() < 1)
        layoutControls();

    g.setFont(fonts::get(fonts::MonoRegular, 12.0f));
    g.fillAll(palette::background);
    g.setColour(theme.accent.withAlpha(0.6f));
    g.fillRect(0, 0, getWidth(), 1);

    if (inGuideMode())
        paintGuideMode(g);
    else
        paintNormalMode(g);
}

void BottomStrip::paintNormalMode(juce::Graphics& g)
{
    const int h = getHeight();
    const auto baseFont = g.getCurrentFont();

    // A modified preset shows in the accent with " *" appended; SAVE is drawn only then, matching
    // mouseDown, which takes SAVE clicks only while modified.
    g.setColour(modified ? theme.accent : palette::primaryText);
    drawTextWithEllipsis(g, modified ? presetName + " *" : presetName, nameBounds, juce::Justification::centredLeft);

    {
        g.setColour(palette::secondaryText);
        const float cx = (float)(arrowBounds.getX() + arrowBounds.getWidth() / 2);
        const float cy = (float)(arrowBounds.getY() + arrowBounds.getHeight() / 2);
        juce::Path arrow;
        arrow.addTriangle(cx - 3.5f, cy - 1.5f, cx + 3.5f, cy - 1.5f, cx, cy + 2.5f);
        g.fillPath(arrow);
    }

    if (modified)
    {
        g.setColour(theme.accent);
        g.drawRect(saveBounds, 1);
        g.setFont(fonts::get(fonts::MonoRegular, 10.0f));
        drawTextWithEllipsis(g, "SAVE", saveBounds, juce::Justification::centred);
        g.setFont(baseFont);
    }

    const auto drawSeparator = [&g, h](int x)
    {
        g.setColour(palette::divider);

        // On a strip 12 pixels high or less the separators are skipped, as the line's start would
        // not lie above its end.
        if (h - 6 > 6)
            g.drawVerticalLine(x, 6.0f, (float)(h - 6));
    };

    drawSeparator(separatorX1);

    g.setColour(theme.accent);
    g.drawRect(abBounds, 1);
    g.setFont(fonts::get(fonts::MonoSemiBold, 10.0f));
    // The current half of A/B is in the accent and the other half muted.
    g.setColour(abIsA ? theme.accent : palette::mutedText);
    drawTextWithEllipsis(g, "A", {abBounds.getX(), abBounds.getY(), 16, abBounds.getHeight()},
                         juce::Justification::centred);
    g.setColour(abIsA ? palette::mutedText : theme.accent);
    drawTextWithEllipsis(g, "B", {abBounds.getX() + 16, abBounds.getY(), 16, abBounds.getHeight()},
                         juce::Justification::centred);

    g.setColour(palette::mutedText);
    g.drawRect(initBounds, 1);
    g.setFont(fonts::get(fonts::MonoRegular, 10.0f));
    drawTextWithEllipsis(g, "INIT", initBounds, juce::Justification::centred);

    drawSeparator(separatorX2);

    paintScaleButtons(g);

    // With the guide button shown, the right-end text must end 8 pixels before it.
    int right = getWidth();

    if (guideControlsExist())
    {
        paintGuideButton(g, false);
        right = getWidth() - guideBounds.getWidth() - 8;
    }

    paintRightEndText(g, right);
}

void BottomStrip::paintScaleButtons(juce::Graphics& g)
{
    static const char* const labels[] = {"S", "M", "L"};
    g.setFont(fonts::get(fonts::MonoRegular, 11.0f));

    for (size_t i = 0; i < 3; ++i)
    {
        // Only the button matching the current scale gets the accent outline; the others are muted
        // text with no box.
        if (sameScale(scale, scaleValues[i]))
        {
            g.setColour(theme.accent);
            g.drawRect(scaleBounds[i], 1);
        }
        else
        {
            g.setColour(palette::mutedText);
        }

        drawTextWithEllipsis(g, labels[i], scaleBounds[i], juce::Justification::centred);
    }
}

void BottomStrip::paintGuideButton(juce::Graphics& g, bool activeLook)
{
    g.setFont(fonts::get(fonts::MonoRegular, 11.0f));

    // The active look, used in guide mode, fills and outlines the button in a readable form of the
    // accent.
    if (activeLook)
    {
        const auto readable = StripTheme::readableOnDark(theme.accent);
        g.setColour(readable.withAlpha(0.14f));
        g.fillRect(guideBounds);
        g.setColour(readable);
        g.drawRect(guideBounds, 1);
    }
    else
    {
        g.setColour(palette::mutedText);
        g.drawRect(guideBounds, 1);
        g.setColour(palette::secondaryText);
    }

    g.drawText("?", guideBounds, juce::Justification::centred, false);
}

void BottomStrip::paintRightEndText(juce::Graphics& g, int right)
{
    const int h = getHeight();
    const auto font = fonts::get(fonts::MonoRegular, 9.0f);
    g.setFont(font);

    const float vw = textWidth(font, theme.version);
    const float pw = textWidth(font, theme.productName);
    // room is the space between the scale buttons and right, less 12: above 250 shows maker, gap,
    // product and version; above 120 product and version; otherwise the version alone if it fits;
    // otherwise nothing.
    const int room = right - scaleBounds[2].getRight() - 12;

    const auto drawVersion = [&]
    {
        g.setColour(palette::mutedText);
        drawTextWithEllipsis(g, theme.version, {right - truncated(vw) - 6, 0, truncated(vw) + 4, h},
                             juce::Justification::centredRight);
    };

    if (room > 250)
    {
        const float mw = textWidth(font, makerName);
        const float gw = textWidth(font, "  ");
        // The widths are summed before one truncation so the group ends 6 pixels before right: mw
        // 90.4, gw 10.2, pw 60.7, vw 40.1 plus 10 gives 211.4, so at right 800 x0 is 583.
        const int x0 = right - truncated(mw + gw + pw + 10.0f + vw) - 6;

        g.setColour(palette::mutedText);
        drawTextWithEllipsis(g, makerName, {x0, 0, truncated(mw) + 2, h}, juce::Justification::centredLeft);
        drawTextWithEllipsis(g, "  ", {x0 + truncated(mw), 0, truncated(gw) + 2, h}, juce::Justification::centredLeft);
        g.setColour(theme.accent);
        drawTextWithEllipsis(g, theme.productName, {x0 + truncated(mw + gw), 0, truncated(pw) + 2, h},
                             juce::Justification::centredLeft);
        drawVersion();
    }
    else if (room > 120)
    {
        g.setColour(theme.accent);
        // With pw 60.7 and vw 40.1, 60.7 + 40.1 + 16 = 116.8 truncates to 116, so the product
        // starts at right - 116.
        drawTextWithEllipsis(g, theme.productName, {right - truncated(pw + vw + 16.0f), 0, truncated(pw) + 2, h},
                             juce::Justification::centredLeft);
        drawVersion();
    }
    else if (room >= truncated(vw) + 6)
    {
        drawVersion();
    }
}

void BottomStrip::paintGuideMode(juce::Graphics& g)
{
    const int h = getHeight();
    const auto font = fonts::get(fonts::MonoRegular, 10.0f).withExtraKerningFactor(0.12f);
    g.setFont(font);

    // The guide line must end before the scale buttons, with at least 48 pixels allowed.
    const int avail = std::max(scaleBounds[0].getX() - 12, 48);

    const int lw = std::min(truncated(textWidth(font, "GUIDE")) + 2, 100000);
    g.setColour(palette::mutedText);
    g.drawText("GUIDE", juce::Rectangle<int>{12, 0, lw, h}, juce::Justification::centredLeft, false);
    int x = lw + 24;

    // The counter is one-based: page 0 of 6 reads "1/6".
    const auto counter = juce::String(guidePage + 1) + "/" + juce::String(guidePageCount);
    const int counterWidth = truncated(textWidth(font, counter));

    // The title gets what is left after the label, counter and 12 pixels, never below zero and
    // never more than its own width plus 2: avail 400, x 70 and a counter 24 wide leave 294, and a
    // wider title is cut with an ellipsis.
    const int tw = std::min(std::max(avail - x - counterWidth - 12, 0), truncated(textWidth(font, guideTitle)) + 2);
    g.setColour(palette::primaryText);
    drawTextWithEllipsis(g, guideTitle, {x, 0, tw, h}, juce::Justification::centredLeft);
    x += tw + 10;

    const int cw = std::min(counterWidth + 2, 100000);
    g.setColour(palette::mutedText);
    g.drawText(counter, juce::Rectangle<int>{x, 0, cw, h}, juce::Justification::centredLeft, false);
    x += cw;

    const juce::String hint = juce::String::fromUTF8("\xe2\x86\x90 \xe2\x86\x92  ESC");
    const int hintWidth = truncated(textWidth(font, hint));

    // The key hint is drawn only when it fits whole before avail; it is never shortened.
    if (avail >= x + 16 + hintWidth + 2)
        g.drawText(hint, juce::Rectangle<int>{x + 16, 0, hintWidth + 2, h}, juce::Justification::centredLeft, false);

    const auto drawArrow = [&g, this](juce::Rectangle<int> area, const juce::String& glyph, bool enabled)
    {
        if (enabled)
        {
            const auto readable = StripTheme::readableOnDark(theme.accent);
            g.setColour(readable.withAlpha(0.14f));
            g.fillRect(area);
            g.setColour(readable);
        }
        else
        {
            g.setColour(palette::divider);
        }

        g.drawRect(area, 1);
        g.setFont(fonts::get(fonts::MonoSemiBold, 14.0f));
        g.drawText(glyph, area, juce::Justification::centred, false);
    };

    // Prev is enabled above page 0 and next below the last page; a disabled arrow is outlined in
    // the divider colour with no fill.
    drawArrow(guidePrevBounds, juce::String::charToString((juce::juce_wchar)0x2039), guidePage > 0);
    drawArrow(guideNextBounds, juce::String::charToString((juce::juce_wchar)0x203a), guidePage < guidePageCount - 1);

    // Guide mode keeps the scale buttons visible, as mouseDown keeps them clickable.
    paintGuideButton(g, true);
    paintScaleButtons(g);
}

//==============================================================================
void BottomStrip::mouseDown(const juce::MouseEvent& e)
{
    // Same guard as in paint: a click before any layout would test empty rectangles.
    if (scaleHitBounds[2].getWidth() < 1 || scaleHitBounds[2].getHeight() < 1)
        layoutControls();

    const auto p = e.getPosition();
    bool presetControlsLive = true;

    // Guide targets accept clicks up to 3 pixels outside their drawn box.
    if (guideControlsExist())
    {
        if (guideBounds.expanded(3).contains(p))
        {
            if (onGuide)
                onGuide();
            return;
        }

        // While the tour is active, a click that misses both arrows skips the preset controls and
        // can only hit a scale button.
        if (guideActive)
        {
            if (guidePrevBounds.expanded(3).contains(p))
            {
                if (onGuidePrev)
                    onGuidePrev();
                return;
            }

            if (guideNextBounds.expanded(3).contains(p))
            {
                if (onGuideNext)
                    onGuideNext();
                return;
            }

            presetControlsLive = false; // the guide line replaces them
        }
    }

    if (presetControlsLive)
    {
        // Any click left of SAVE's x opens the preset menu, whether on the name or on the arrow,
        // even while SAVE is hidden.
        if (p.x < saveBounds.getX())
        {
            showPresetMenu();
            return;
        }

        if (modified && saveBounds.contains(p))
        {
            if (onSave)
                onSave();
            return;
        }

        if (abBounds.contains(p))
        {
            if (onToggleAB)
                onToggleAB();
            return;
        }

        if (initBounds.contains(p))
        {
            if (onInit)
                onInit();
            return;
        }
    }

    // Scale buttons are tested last and in every mode.
    for (size_t i = 0; i < 3; ++i)
    {
        if (scaleHitBounds[i].contains(p))
        {
            postScaleChoice(scaleValues[i]);
            return;
        }
    }
}

void BottomStrip::postScaleChoice(float value)
{
    // Delivered later: the owner resizes the window in response, which must not
    // happen inside this mouse event.
    juce::MessageManager::callAsync(
        [safeThis = juce::Component::SafePointer<BottomStrip>(this), value]
        {
            // If the strip is deleted before the message runs, the SafePointer is null and the
            // choice is dropped.
            if (auto* strip = safeThis.getComponent())
                if (strip->onScaleSelected)
                    strip->onScaleSelected(value);
        });
}

} // namespace ka
