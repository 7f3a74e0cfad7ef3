/*
 * Lays out and draws the tour overlay's card, and turns pointer events into page changes, hover
 * states and link opens. buildOnce lays out the text for the owner's current page and records each
 * row's position and the scrollable height. paint draws from those cached layouts, and on the way
 * it stores the rectangles for the close box, the links and the buttons. The mouse handlers test
 * against those rectangles, moving the pointer into content coordinates by scrollY. The card reads
 * the owner's page, hot row, accent and content, and changes them only through setHot, goTo and
 * hide.
 */
#include "TourOverlay.h"
#include "KitPalette.h"
#include "KitText.h"
#include "WebLink.h"

#include <cmath>

namespace ka
{
namespace
{
constexpr int barHeight = 30;

const juce::String arrowUpRight = juce::String::charToString((juce::juce_wchar)0x2197);
const juce::String middleDot = juce::String::charToString((juce::juce_wchar)0x00b7);
const juce::String ellipsis = juce::String::charToString((juce::juce_wchar)0x2026);

juce::String manualLinkLabel()
{
    return "MANUAL " + arrowUpRight;
}
juce::String productLinkLabel()
{
    return "KESTROVANAUDIO.COM " + arrowUpRight;
}
juce::String backLabel()
{
    return juce::String::charToString((juce::juce_wchar)0x2039) + " BACK";
}
juce::String nextLabel()
{
    return "NEXT " + juce::String::charToString((juce::juce_wchar)0x203a);
}

juce::Font withKerning(fonts::Face face, float height, float kerning)
{
    return fonts::get(face, height).withExtraKerningFactor(kerning);
}

// Rounds up so that integer positions stacked below a layout never cut into its last line.
int ceilHeight(const juce::TextLayout& layout)
{
    return (int)std::ceil(layout.getHeight());
}

void drawLayout(juce::Graphics& g, const juce::TextLayout& layout, float x, float y, float width)
{
    layout.draw(g, {x, y, width, layout.getHeight()});
}
} // namespace

TourOverlay::Card::Card() = default;
TourOverlay::Card::~Card() = default;

// Counts the content pages only, so page indices run from 0 (the intro) to this value; without an
// owner it is 0.
int TourOverlay::Card::numContentPages() const
{
    return owner != nullptr ? (int)owner->content.pages.size() : 0;
}

juce::TextLayout TourOverlay::Card::layoutText(const juce::String& text, juce::Font font, juce::Colour colour,
                                               float width)
{
    juce::AttributedString attributed;
    attributed.append(text, font, colour);
    attributed.setLineSpacing(3.0f);

    juce::TextLayout layout;
    layout.createLayout(attributed, width);
    return layout;
}

// Returns the card height it needs: the content end plus 14 of margin plus the 30-pixel bar. For a
// content page with no text and one non-compact row whose layout is 40 high, y goes from 44 to
// 115, contentHeight is 129 and the result is 159. The offsets used here must match those in
// paintIntroPage and paintContentPage.
int TourOverlay::Card::buildOnce(const TourOverlay& overlay, int width)
{
    // paint fills every pixel with the background, so marking the card opaque stays correct.
    if (!isOpaque())
        setOpaque(true);

    // The text width leaves the 16-pixel margins on both sides that paint uses (x = 16, width W -
    // 32).
    const int tw = width - 32;
    rows.clear();
    stepLayouts.clear();
    introPage = overlay.page == 0;
    const auto& tour = overlay.content;

    int end = 0;

    if (introPage)
    {
        introLayout = layoutText(tour.intro, fonts::get(fonts::SansRegular, 12.5f), palette::primaryText, (float)tw);
        // The steps start 94 below the intro's height, as in paintIntroPage: intro at 62, "START
        // HERE" at 74 plus the intro height, steps 20 below that.
        int y = ceilHeight(introLayout) + 94;

        for (const auto& step : tour.steps)
        {
            // The steps are drawn at x 34 with width W - 50, which is 18 narrower than the text
            // width.
            stepLayouts.push_back(
                layoutText(step, fonts::get(fonts::SansRegular, 12.5f), palette::primaryText, (float)(tw - 18)));
            y += ceilHeight(stepLayouts.back()) + 5;
        }

        footerLayout = layoutText(tour.footer.toUpperCase(), withKerning(fonts::MonoRegular, 10.0f, 0.12f),
                                  palette::mutedText, (float)tw);
        // This is the same value as ly in paintIntroPage, the top of the link row.
        const int linkTop = y + 17 + ceilHeight(footerLayout) + 6;

        juce::StringArray titles;

        for (const auto& p : tour.pages)
            titles.add(p.title.toUpperCase());

        const auto previewFont = fonts::get(fonts::MonoRegular, 10.0f);
        const auto separator = " " + middleDot + " ";
        nextLine = "Next: " + titles.joinIntoString(separator);

        // Drops trailing titles and appends an ellipsis until the preview fits, always keeping at
        // least one title. Titles A, B and C that are too wide become "Next: A · B · …". A single
        // title that is still too wide is cut at paint time by drawTextWithEllipsis.
        while (titles.size() > 1 && textWidth(previewFont, nextLine) > (float)tw)
        {
            titles.remove(titles.size() - 1);
            nextLine = "Next: " + titles.joinIntoString(separator) + separator + ellipsis;
        }

        end = linkTop + 34;
    }
    else
    {
        // Page 0 is the intro, so content page n is pages[n - 1]; the page must be between 1 and
        // the number of pages.
        const auto& p = tour.pages[(size_t)overlay.page - 1];
        title = p.title.toUpperCase();
        int y = 44;

        hasPageText = p.text.isNotEmpty();

        if (hasPageText)
        {
            pageTextLayout =
                layoutText(p.text, fonts::get(fonts::SansRegular, 12.0f), palette::secondaryText, (float)tw);
            // The page text is drawn at y 40, and the rows begin 12 pixels below its bottom.
            y = ceilHeight(pageTextLayout) + 52;
        }

        for (size_t i = 0; i < p.items.size(); ++i)
        {
            const auto& item = p.items[i];
            Row row;
            row.number = juce::String((int)i + 1);
            row.label = item.label.toUpperCase();
            row.y = y;

            // The full layout puts the label on its own line and the text 24 below the row top,
            // hence the extra 30.
            if (!compact)
            {
                row.layout = layoutText(item.text, fonts::get(fonts::SansRegular, 12.5f), palette::secondaryText,
                                        (float)(tw - 28));
                row.height = ceilHeight(row.layout) + 30;
            }
            else
            {
                juce::AttributedString attributed;
                attributed.append(row.label + "  ", fonts::get(fonts::MonoRegular, 11.0f), palette::primaryText);
                attributed.append(item.text, fonts::get(fonts::SansRegular, 12.5f), palette::secondaryText);
                attributed.setLineSpacing(3.0f);
                row.layout.createLayout(attributed, (float)(tw - 28));
                row.height = std::max(ceilHeight(row.layout), 18) + 8;
            }

            // The extra pixel holds the divider that paintContentPage draws at the next row's y -
            // 1.
            y += row.height + 1;
            rows.push_back(std::move(row));
        }

        end = y;
    }

    contentHeight = end + 14;
    // A new layout always starts at the top, because the old offset may lie beyond the new
    // content.
    scrollY = 0;
    return end + 44;
}

//==============================================================================
void TourOverlay::Card::paint(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const auto accent = owner != nullptr ? owner->accent : palette::defaultAccent;

    g.fillAll(palette::background);
    g.setColour(palette::panel);
    g.drawRect(0, 0, W, H, 1);
    g.setColour(accent);
    // A 2-pixel accent line along the top, limited by the height so it never draws outside a very
    // short card.
    g.fillRect(0, 0, W, std::min(H, 2));

    {
        const juce::Graphics::ScopedSaveState saved(g);
        // Clips out the bottom bar and shifts by the scroll offset, so content scrolls under a
        // fixed bar. The bar is drawn after the saved state is restored, so neither the clip nor
        // the shift reaches it.
        g.reduceClipRegion(0, 0, W, H - barHeight);
        g.setOrigin(0, -scrollY);

        // The close box is in content coordinates and scrolls with the page, so mouseUp tests it
        // after adding scrollY.
        closeBounds = {W - 36, 14, 20, 20};
        g.setColour(palette::divider);
        g.drawRect(closeBounds, 1);
        g.setColour(palette::secondaryText);
        const auto cx = (float)closeBounds.getX();
        const auto cy = (float)closeBounds.getY();
        g.drawLine(cx + 6.5f, cy + 6.5f, cx + 13.5f, cy + 13.5f, 1.2f);
        g.drawLine(cx + 13.5f, cy + 6.5f, cx + 6.5f, cy + 13.5f, 1.2f);

        if (introPage)
            paintIntroPage(g, W);
        else
            paintContentPage(g, W);
    }

    paintBottomBar(g, W, H);
}

void TourOverlay::Card::paintIntroPage(juce::Graphics& g, int W)
{
    const auto& tour = owner->content;
    const auto accent = owner->accent;
    const auto left = juce::Justification::centredLeft;

    const auto logoFont = withKerning(fonts::DisplayBold, 18.0f, 0.04f);
    const auto logoFirst = tour.logoFirst.toUpperCase();
    // The second part of the logo starts where the measured first part ends, so the two read as
    // one word in two colours.
    const int w1 = (int)textWidth(logoFont, logoFirst);
    g.setFont(logoFont);
    g.setColour(palette::primaryText);
    g.drawText(logoFirst, juce::Rectangle<int>{16, 14, w1 + 2, 20}, left, false);
    g.setColour(accent);
    g.drawText(tour.logoSecond.toUpperCase(), juce::Rectangle<int>{16 + w1, 14, W, 20}, left, false);

    g.setFont(withKerning(fonts::MonoRegular, 10.0f, 0.15f));
    g.setColour(palette::secondaryText);
    drawTextWithEllipsis(g, tour.subtitle.toUpperCase(), {16, 38, W - 32, 14}, left);

    drawLayout(g, introLayout, 16.0f, 62.0f, (float)(W - 32));

    const int introHeight = ceilHeight(introLayout);
    g.setFont(withKerning(fonts::DisplayBold, 10.0f, 0.2f));
    g.setColour(accent);
    g.drawText("START HERE", juce::Rectangle<int>{16, 74 + introHeight, W - 32, 14}, left, false);

    int y = 94 + introHeight;

    for (size_t i = 0; i < stepLayouts.size(); ++i)
    {
        g.setFont(fonts::get(fonts::MonoSemiBold, 11.0f));
        g.setColour(accent);
        g.drawText(juce::String((int)i + 1), juce::Rectangle<int>{16, y, 18, 18}, left, false);
        drawLayout(g, stepLayouts[i], 34.0f, (float)y, (float)(W - 50));
        y += ceilHeight(stepLayouts[i]) + 5;
    }

    g.setColour(palette::panel);
    g.fillRect(16, y + 7, W - 32, 1);
    drawLayout(g, footerLayout, 16.0f, (float)(y + 17), (float)(W - 32));

    const int ly = y + 17 + ceilHeight(footerLayout) + 6;
    const auto linkFont = withKerning(fonts::MonoRegular, 10.0f, 0.12f);
    const int wm = (int)textWidth(linkFont, manualLinkLabel());
    const int wp = (int)textWidth(linkFont, productLinkLabel());
    // The link rectangles are recorded here in content coordinates for mouseMove and mouseUp; the
    // product link starts 16 pixels after the manual link's measured width.
    manualLinkBounds = {16, ly, wm + 2, 14};
    productLinkBounds = {wm + 32, ly, wp + 2, 14};

    g.setFont(linkFont);
    // hoverLink 1 marks the manual link and 2 the product link, as set in mouseMove.
    g.setColour(hoverLink == 1 ? accent : palette::secondaryText);
    g.drawText(manualLinkLabel(), manualLinkBounds, left, false);
    g.setColour(hoverLink == 2 ? accent : palette::secondaryText);
    g.drawText(productLinkLabel(), productLinkBounds, left, false);

    g.setFont(fonts::get(fonts::MonoRegular, 10.0f));
    g.setColour(palette::mutedText);
    drawTextWithEllipsis(g, nextLine, {16, ly + 20, W - 32, 14}, left);
}

void TourOverlay::Card::paintContentPage(juce::Graphics& g, int W)
{
    const auto accent = owner->accent;
    const auto left = juce::Justification::centredLeft;

    g.setFont(withKerning(fonts::DisplayBold, 11.0f, 0.2f));
    g.setColour(accent);
    drawTextWithEllipsis(g, title, {16, 14, W - 56, 20}, left);

    if (hasPageText)
        drawLayout(g, pageTextLayout, 16.0f, 40.0f, (float)(W - 32));

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const int badgeTop = row.y + (compact ? 4 : 7);
        // The hot row index comes from the owner, which mouseMove updates through setHot.
        const bool isHot = (int)i == owner->hot;

        if (i > 0)
        {
            g.setColour(palette::panel);
            g.fillRect(16, row.y - 1, W - 32, 1);
        }

        if (isHot)
        {
            g.setColour(juce::Colours::white.withAlpha(0.035f));
            g.fillRect(12, row.y, W - 24, row.height);
            g.setColour(accent);
            g.fillEllipse(16.0f, (float)badgeTop, 18.0f, 18.0f);
            // On the filled disk the number is drawn in the background colour; otherwise the
            // colour is still the accent set for the outline.
            g.setColour(palette::background);
        }
        else
        {
            g.setColour(accent);
            g.drawEllipse(16.5f, (float)badgeTop + 0.5f, 17.0f, 17.0f, 1.0f);
        }

        g.setFont(fonts::get(fonts::MonoSemiBold, 10.0f));
        g.drawText(row.number, juce::Rectangle<int>{16, badgeTop, 18, 18}, juce::Justification::centred, false);

        if (!compact)
        {
            g.setFont(fonts::get(fonts::MonoRegular, 11.0f));
            g.setColour(palette::primaryText);
            drawTextWithEllipsis(g, row.label, {44, row.y + 6, W - 60, 18}, left);
            drawLayout(g, row.layout, 44.0f, (float)(row.y + 24), (float)(W - 60));
        }
        else
        {
            drawLayout(g, row.layout, 44.0f, (float)(row.y + 4), (float)(W - 60));
        }
    }
}

void TourOverlay::Card::paintBottomBar(juce::Graphics& g, int W, int H)
{
    const auto accent = owner != nullptr ? owner->accent : palette::defaultAccent;
    const int page = owner != nullptr ? owner->page : 0;
    const int pageCount = numContentPages();

    g.setColour(palette::panel);
    g.fillRect(16, H - barHeight, W - 32, 1);

    const auto buttonFont = withKerning(fonts::MonoSemiBold, 11.0f, 0.12f);
    const auto back = backLabel();
    // On the last content page the right button reads DONE, and mouseUp then hides the overlay
    // instead of moving on.
    const auto next = page < pageCount ? nextLabel() : juce::String("DONE");
    const int wb = (int)textWidth(buttonFont, back);
    const int wn = (int)textWidth(buttonFont, next);
    backBounds = {10, H - 25, wb + 12, 20};
    nextBounds = {W - 10 - (wn + 12), H - 25, wn + 12, 20};

    g.setFont(buttonFont);
    // Back is drawn dimmed on the intro page; hoverButton 1 means back and 2 means next.
    g.setColour(page == 0 ? palette::divider : hoverButton == 1 ? accent : palette::primaryText);
    g.drawText(back, backBounds, juce::Justification::centred, false);
    g.setColour(hoverButton == 2 ? palette::primaryText : accent);
    g.drawText(next, nextBounds, juce::Justification::centred, false);

    g.setFont(fonts::get(fonts::MonoRegular, 10.0f));
    g.setColour(palette::mutedText);
    // The counter counts the intro as a page and starts at 1: the intro with 3 content pages shows
    // "1/4".
    const auto counter = juce::String(page + 1) + "/" + juce::String(pageCount + 1);
    g.drawText(counter,
               juce::Rectangle<int>{backBounds.getRight(), H - barHeight, nextBounds.getX() - backBounds.getRight(),
                                    barHeight},
               juce::Justification::centred, false);
}

//==============================================================================
void TourOverlay::Card::repaintBar()
{
    // Only the bar strip is repainted, because button hover changes nothing above it.
    repaint(0, getHeight() - barHeight, getWidth(), barHeight);
}

void TourOverlay::Card::setHoverButton(int newHover)
{
    if (hoverButton != newHover)
    {
        hoverButton = newHover;
        repaintBar();
    }
}

void TourOverlay::Card::setHoverLink(int newHover)
{
    if (hoverLink != newHover)
    {
        hoverLink = newHover;
        // The links lie in the scrolled content, so the whole card is repainted.
        repaint();
    }
}

// Buttons are tested first, in card coordinates, then the rest of the bar is ignored, and only
// then is the content tested after adding scrollY.
void TourOverlay::Card::mouseMove(const juce::MouseEvent& e)
{
    if (owner == nullptr)
        return;

    const auto p = e.getPosition();

    const auto overButton = [this](int which)
    {
        setHoverButton(which);
        setMouseCursor(juce::MouseCursor::PointingHandCursor);
        owner->setHot(-1);
    };

    // Back counts as hovered only past the intro page, which matches its dimmed look there.
    if (backBounds.contains(p) && owner->page > 0)
    {
        overButton(1);
        return;
    }

    if (nextBounds.contains(p))
    {
        overButton(2);
        return;
    }

    setHoverButton(0);

    if (p.y >= getHeight() - barHeight)
        return;

    const auto content = p.translated(0, scrollY);

    if (introPage)
    {
        const int link = manualLinkBounds.contains(content) ? 1 : productLinkBounds.contains(content) ? 2 : 0;
        setHoverLink(link);
        setMouseCursor(link != 0 ? juce::MouseCursor(juce::MouseCursor::PointingHandCursor) : juce::MouseCursor());
        return;
    }

    int rowIndex = -1;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Rows are tested with a half-open range, so the 1-pixel gap between rows yields -1 and
        // clears the hot row.
        if (rows[i].y <= content.y && content.y < rows[i].y + rows[i].height)
        {
            rowIndex = (int)i;
            break;
        }
    }

    owner->setHot(rowIndex);
    setMouseCursor(juce::MouseCursor());
}

void TourOverlay::Card::mouseExit(const juce::MouseEvent&)
{
    if (owner != nullptr && owner->hot != -1)
        owner->setHot(-1);

    setHoverLink(0);
    setHoverButton(0);
}

void TourOverlay::Card::mouseUp(const juce::MouseEvent& e)
{
    if (owner == nullptr)
        return;

    const auto p = e.getPosition();
    const int page = owner->page;

    if (backBounds.contains(p))
    {
        owner->goTo(page - 1);
        return;
    }

    if (nextBounds.contains(p))
    {
        if (page < numContentPages())
            owner->goTo(page + 1);
        else
            owner->hide();
        return;
    }

    // A click in the bar that misses both buttons does nothing.
    if (p.y >= getHeight() - barHeight)
        return;

    const auto content = p.translated(0, scrollY);

    if (closeBounds.contains(content))
    {
        owner->hide();
        return;
    }

    // The link rectangles keep their values from the last intro paint, so this check stops stale
    // rectangles from matching clicks on content pages.
    if (!introPage)
        return;

    // Only well-formed http(s) addresses reach the system launcher.
    if (manualLinkBounds.contains(content))
        openWebAddress(owner->content.manualUrl);
    else if (productLinkBounds.contains(content))
        openWebAddress(owner->content.productUrl);
}

void TourOverlay::Card::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The visible content area ends above the bar. With contentHeight 500 and height 400 the limit
    // is 130; content that fits gives 0.
    const int maxScroll = std::max(0, contentHeight - (getHeight() - barHeight));
    // Each unit of deltaY scrolls 120 pixels, so 0.25 moves 30. A positive deltaY moves toward the
    // top, and the result is clamped to the range from 0 to maxScroll.
    const int newScroll = juce::jlimit(0, maxScroll, scrollY - juce::roundToInt(120.0f * wheel.deltaY));

    if (newScroll != scrollY)
    {
        scrollY = newScroll;
        repaint();
    }
}

} // namespace ka
