/*
 * Dims the whole overlay except rounded windows around the lit panel sections, outlines each
 * explained control of the current page with a numbered badge, and places the text card beside the
 * lit area. show, goTo, setContent and resized all lead to rebuild, which recomputes panelRects
 * and holes first and then places the card, whose position depends on panelRects. paint and the
 * card read the same page, hot, panelRects and holes. onChanged fires after show, hide and a page
 * change, but not after setContent.
 */
#include "TourOverlay.h"
#include "KitPalette.h"

#include <cmath>

namespace ka
{
namespace
{
constexpr float cornerSize = 6.0f;
constexpr int edgeMargin = 12;

// Zero or negative width or height counts as no place, so such targets are neither lit nor
// outlined.
bool isValid(juce::Rectangle<int> r)
{
    return r.getWidth() > 0 && r.getHeight() > 0;
}

bool isValid(juce::Rectangle<float> r)
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f;
}

/** Area shared by two rectangles, 0 when they do not overlap. */
double overlapArea(juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    // Width and height of the intersection, negative when the rectangles are apart: a spanning
    // 0..10 and b spanning 5..20 give w = 10 - 5 = 5.
    const double w = std::min(a.getRight(), b.getRight()) - std::max(a.getX(), b.getX());
    const double h = std::min(a.getBottom(), b.getBottom()) - std::max(a.getY(), b.getY());
    return (w < 0.0 || h < 0.0) ? 0.0 : w * h;
}
} // namespace

TourOverlay::TourOverlay()
{
    setVisible(false);
    setWantsKeyboardFocus(true);
    setTitle("Guide");
    setOpaque(false);
    // The card reads page, content and hot through this pointer.
    card.owner = this;
    addAndMakeVisible(card);
}

TourOverlay::~TourOverlay() = default;

void TourOverlay::mouseDown(const juce::MouseEvent&)
{
    // Takes the click so that the controls underneath stay dead while the tour is open.
}

//==============================================================================
void TourOverlay::show()
{
    // Every opening starts at the intro page with nothing highlighted.
    page = 0;
    hot = -1;
    setVisible(true);
    toFront(false);
    rebuild();
    keyboard.claim(*this);

    if (onChanged)
        onChanged();
}

void TourOverlay::hide()
{
    // Returning early keeps onChanged from firing for a tour that is already closed.
    if (!isVisible())
        return;

    setVisible(false);
    keyboard.release();

    if (onChanged)
        onChanged();
}

void TourOverlay::goTo(int index)
{
    // Page 0 is the intro, so the range is 0 .. pages.size(): with 3 content pages, 5 becomes 3
    // and -1 becomes 0.
    const int target = juce::jlimit(0, (int)content.pages.size(), index);

    // A request that clamps to the current page, such as Left on the intro, changes nothing and
    // fires no onChanged.
    if (target == page || !isVisible())
        return;

    page = target;
    hot = -1;
    rebuild();

    if (onChanged)
        onChanged();
}

void TourOverlay::setContent(TourContent newContent)
{
    content = std::move(newContent);
    // Keeps page in range for rebuildTargets, which indexes pages[page - 1]: page 4 with new
    // content of 2 pages becomes page 2.
    page = juce::jlimit(0, (int)content.pages.size(), page);

    // A hidden overlay is rebuilt by show() when it next opens.
    if (isVisible())
        rebuild();
}

void TourOverlay::setAccent(juce::Colour newAccent)
{
    accent = newAccent;
    repaint();
    card.repaint();
}

void TourOverlay::resized()
{
    if (isVisible())
        rebuild();
}

bool TourOverlay::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Combinations with modifiers are left to other key listeners.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
    {
        hide();
        return true;
    }

    // Left and Right report the key as used even on the first or last page, where goTo changes
    // nothing.
    if (code == juce::KeyPress::leftKey)
    {
        goTo(page - 1);
        return true;
    }

    if (code == juce::KeyPress::rightKey)
    {
        goTo(page + 1);
        return true;
    }

    return false;
}

//==============================================================================
void TourOverlay::rebuild()
{
    // Targets first: placeCard reads panelRects to find where the card fits.
    rebuildTargets();
    placeCard();
}

juce::Rectangle<int> TourOverlay::targetRect(const juce::String& id) const
{
    if (!targetBounds)
        return {};

    // targetBounds answers in the parent's coordinates; subtracting the overlay's position makes
    // the rectangle local to it.
    return targetBounds(id).translated(-getX(), -getY());
}

void TourOverlay::rebuildTargets()
{
    panelRects.clear();
    holes.clear();

    // The intro page lights its sections with an 8 px margin and has no numbered holes.
    if (page == 0)
    {
        for (const auto& id : content.introTargets)
            if (const auto r = targetRect(id); isValid(r))
                panelRects.push_back(r.toFloat().expanded(8.0f));

        return;
    }

    const auto& current = content.pages[(size_t)page - 1];
    juce::Rectangle<int> itemUnion;

    for (const auto& item : current.items)
    {
        const auto r = targetRect(item.id);

        if (!isValid(r))
        {
            // An empty hole keeps index i matched to item i, so badge numbers and setHot indices
            // stay aligned; paint skips it.
            holes.push_back({{}, {}, true});
            continue;
        }

        const float w8 = std::max((float)r.getWidth() + 8.0f, 0.0f);
        const float h8 = std::max((float)r.getHeight() + 8.0f, 0.0f);
        const float ratio = h8 > 1.0f ? w8 / h8 : w8;

        Hole hole;
        // Nearly square targets get a circle: 40x41 grows to 48x49, ratio about 0.98, within 0.04
        // of 1; 40x44 gives 48/52, about 0.92, and a rounded rectangle.
        hole.circular = std::abs(ratio - 1.0f) < 0.04f;

        if (hole.circular)
        {
            // The diameter is the longer grown side, centred on the target grown by 4 px each way.
            const float d = std::max(w8, h8);
            const float radius = d / 2.0f;
            const juce::Point<float> centre((float)r.getX() - 4.0f + w8 / 2.0f, (float)r.getY() - 4.0f + h8 / 2.0f);
            hole.bounds = {centre.x - radius, centre.y - radius, d, d};
            // An offset of 0.72 radius on both axes puts the badge 0.72 times the square root of
            // 2, about 1.02 radii, from the centre: on the circle at its upper left.
            hole.badgeCentre = {centre.x - 0.72f * radius, centre.y - 0.72f * radius};
        }
        else
        {
            hole.bounds = {(float)r.getX() - 4.0f, (float)r.getY() - 4.0f, w8, h8};
            // The badge sits on the target's own top-left corner, 4 px inside the outline's
            // corner.
            hole.badgeCentre = r.getPosition().toFloat();
        }

        holes.push_back(hole);
        itemUnion = itemUnion.isEmpty() ? r : itemUnion.getUnion(r);
    }

    for (const auto& id : current.targets)
        if (const auto r = targetRect(id); isValid(r))
            panelRects.push_back(r.toFloat());

    // When none of the page's sections resolve, the items themselves are lit: items at
    // (100,50,40,40) and (200,60,30,30) give the union (100,50,130,40), grown by 12 to
    // (88,38,154,64) and clipped to the overlay.
    if (panelRects.empty() && isValid(itemUnion))
    {
        const auto around = itemUnion.expanded(12).getIntersection({0, 0, getWidth(), getHeight()});
        panelRects.push_back(around.toFloat());
    }
}

void TourOverlay::placeCard()
{
    const int W = getWidth();
    const int H = getHeight();
    const int cw = W >= 1000 ? 320 : 288;

    // Lays the text out in full and, past the limit, again in compact form; the intro page is
    // never compacted. The card keeps whichever layout was built last.
    const auto measure = [this, cw](int limit)
    {
        card.compact = false;
        int h = card.buildOnce(*this, cw);

        if (h > limit && page != 0)
        {
            card.compact = true;
            h = card.buildOnce(*this, cw);
        }

        return h;
    };

    int ch = std::min(H - 24, measure(H - 24));

    // Largest positions that keep the margin to the right and bottom; when the card is wider or
    // taller than the room, they fall back to the margin, pinning the card to the top or left
    // edge.
    const int xmax = std::max(W - cw - edgeMargin, edgeMargin);
    int ymax = std::max(H - ch - edgeMargin, edgeMargin);

    const auto clampPosition = [&xmax, &ymax](juce::Point<int> p)
    {
        return juce::Point<int>(p.x < edgeMargin ? edgeMargin : std::min(p.x, xmax),
                                p.y < edgeMargin ? edgeMargin : std::min(p.y, ymax));
    };

    // Centred at the top when nothing is lit.
    juce::Point<int> chosen((W - cw) / 2, edgeMargin);

    if (!panelRects.empty())
    {
        juce::Rectangle<float> lit;

        for (const auto& r : panelRects)
            if (isValid(r))
                lit = lit.isEmpty() ? r : lit.getUnion(r);

        const int left = (int)lit.getX();
        const int top = (int)lit.getY();
        const int right = (int)(lit.getX() + lit.getWidth());
        const int bottom = (int)(lit.getY() + lit.getHeight());

        // 28 px is the 16 px gap to the lit area plus the 12 px edge margin: with W = 1200 and
        // right = 800, 1200 - 800 - 28 = 372, at least 320, so the right side fits.
        const bool rightFits = W - right - 28 >= cw;
        const bool leftFits = left - 28 >= cw;

        if (!rightFits && !leftFits)
        {
            // Neither side fits, so the card goes above or below: with H = 600, top = 100 and
            // bottom = 450, room = max(100, 150) - 28 = 122, and a taller card is measured again
            // against 122 so the compact layout can be tried; ymax then follows the new height.
            const int room = std::max(top, H - bottom) - 28;

            if (ch > room && room > 0)
            {
                ch = std::min(H - 24, measure(room));
                ymax = std::max(H - ch - edgeMargin, edgeMargin);
            }
        }

        struct Candidate
        {
            juce::Point<int> position;
            bool fits;
        };

        // Side places align with the lit area's top; below and above centre the card horizontally
        // on it.
        const Candidate rightOf{{right + 16, top}, rightFits};
        const Candidate leftOf{{left - 16 - cw, top}, leftFits};
        const Candidate below{{(left + right) / 2 - cw / 2, bottom + 16}, H - bottom - 28 >= ch};
        const Candidate above{{(left + right) / 2 - cw / 2, top - 16 - ch}, top - 28 >= ch};

        // The side with more free space is tried first, then the other side, then below, then
        // above.
        const bool leftFirst = left > W - right;
        const Candidate order[] = {leftFirst ? leftOf : rightOf, leftFirst ? rightOf : leftOf, below, above};

        const Candidate* winner = nullptr;

        for (const auto& candidate : order)
        {
            if (candidate.fits)
            {
                winner = &candidate;
                break;
            }
        }

        if (winner != nullptr)
        {
            chosen = winner->position;
        }
        else
        {
            // Nowhere free: the place that covers the lit sections least, the
            // earlier candidate on a tie.
            double bestOverlap = 0.0;

            // Each candidate is judged at its clamped position, where it would really land; the
            // first seeds bestOverlap, and the strict comparison keeps the earlier candidate on a
            // tie.
            for (size_t i = 0; i < std::size(order); ++i)
            {
                const auto p = clampPosition(order[i].position);
                const juce::Rectangle<float> cardArea((float)p.x, (float)p.y, (float)cw, (float)ch);
                double overlap = 0.0;

                for (const auto& r : panelRects)
                    overlap += overlapArea(cardArea, r);

                if (i == 0 || overlap < bestOverlap)
                {
                    bestOverlap = overlap;
                    chosen = order[i].position;
                }
            }
        }
    }

    const auto p = clampPosition(chosen);
    // max keeps the height at zero or more, since ch is negative when the overlay is under 24 px
    // tall.
    card.setBounds(p.x, p.y, cw, std::max(0, ch));
    card.repaint();
    repaint();
}

//==============================================================================
juce::Rectangle<int> TourOverlay::holeDirtyArea(int index) const
{
    // Index -1 (nothing hot) and empty holes need no repaint.
    if (index < 0 || index >= (int)holes.size())
        return {};

    const auto& bounds = holes[(size_t)index].bounds;

    if (bounds.isEmpty())
        return {};

    // The 4 px margin covers the hot outline, whose 4.5 px stroke reaches 2.25 px outside the
    // bounds.
    return bounds.expanded(4.0f).getSmallestIntegerContainer();
}

void TourOverlay::setHot(int index)
{
    if (index == hot)
        return;

    const auto oldArea = holeDirtyArea(hot);
    hot = index;
    const auto newArea = holeDirtyArea(hot);

    if (!oldArea.isEmpty())
        repaint(oldArea);

    if (!newArea.isEmpty())
        repaint(newArea);

    card.repaint();
}

void TourOverlay::paint(juce::Graphics& g)
{
    // Even-odd filling turns each panel rectangle into a hole in the full-size rectangle, so the
    // lit sections stay undimmed.
    juce::Path dimmed;
    dimmed.addRectangle(getLocalBounds().toFloat());

    for (const auto& r : panelRects)
        dimmed.addRoundedRectangle(r, cornerSize);

    dimmed.setUsingNonZeroWinding(false);
    g.setColour(juce::Colour(0xff0a0a0bu).withAlpha(0.8f));
    g.fillPath(dimmed);

    g.setColour(accent.withAlpha(0.7f));

    for (const auto& r : panelRects)
    {
        // Inset by half a pixel so that the 1 px outline falls on whole pixels inside the lit
        // window.
        const juce::Rectangle<float> inset(r.getX() + 0.5f, r.getY() + 0.5f, std::max(0.0f, r.getWidth() - 1.0f),
                                           std::max(0.0f, r.getHeight() - 1.0f));
        g.drawRoundedRectangle(inset, cornerSize, 1.0f);
    }

    for (size_t i = 0; i < holes.size(); ++i)
    {
        const auto& hole = holes[i];

        if (!isValid(hole.bounds))
            continue;

        const bool isHot = (int)i == hot;
        g.setColour(accent.withAlpha(isHot ? 1.0f : 0.85f));
        const float thickness = isHot ? 4.5f : 3.0f;

        if (hole.circular)
            g.drawEllipse(hole.bounds, thickness);
        else
            g.drawRoundedRectangle(hole.bounds, cornerSize, thickness);
    }

    // Badges in a second pass, so that every badge lies on top of every outline.
    g.setFont(fonts::get(fonts::MonoSemiBold, 10.0f));

    for (size_t i = 0; i < holes.size(); ++i)
    {
        const auto& hole = holes[i];

        if (!isValid(hole.bounds))
            continue;

        // An 18 px accent disc centred on badgeCentre, on a 22 px background ring; the number is i
        // + 1, so skipped holes do not shift their neighbours' numbers.
        const auto p = hole.badgeCentre - juce::Point<float>(9.0f, 9.0f);
        g.setColour(palette::background.withAlpha(0.9f));
        g.fillEllipse(p.x - 2.0f, p.y - 2.0f, 22.0f, 22.0f);
        g.setColour(accent);
        g.fillEllipse(p.x, p.y, 18.0f, 18.0f);
        g.setColour(palette::background);
        g.drawText(juce::String((int)i + 1), juce::Rectangle<float>(p.x, p.y, 18.0f, 18.0f),
                   juce::Justification::centred, false);
    }
}

} // namespace ka
