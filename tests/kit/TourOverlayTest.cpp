/*
 * Tests the tour overlay that dims a panel except for cut-outs, outlines each page's items with
 * numbered badges and places its card beside the lit area. The fixture covers a 945 x 396 parent
 * and resolves target ids from a map, answering an empty rectangle for unknown ids. It sets the
 * content but leaves the overlay hidden, so each test chooses when show() lays everything out.
 * Page changes, showing and hiding report through onChanged, which the fixture counts. Targets are
 * given in parent coordinates and must come back shifted into the overlay's own space.
 */
#include "KitPalette.h"
#include "KitProbe.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using juce::Rectangle;

namespace
{
ka::TourItem item(const char* id, const char* label = "Label")
{
    // Id, upper-case-able label and one line of description.
    return {id, label, "One sentence about the control."};
}

ka::TourContent threePageContent()
{
    ka::TourContent c;
    c.logoFirst = "Luma";
    c.logoSecond = "drift";
    c.subtitle = "cassette emulator";
    c.intro = "An introduction that runs over a couple of lines of the card.";
    c.steps = {"Do this first.", "Then this."};
    // "nowhere" has no entry in the fixture's targets, so only two of the three intro targets can
    // light.
    c.introTargets = {"knob", "nowhere", "meter"};
    // Page 1 has a missing item and a section target, page 2 a paragraph and no section, and page
    // 3 only an unknown section target.
    c.pages = {
        {"Preamp", {}, {item("knob"), item("missing"), item("fader")}, {"section.left"}},
        {"Tape", "A paragraph.", {item("knob")}, {}},
        {"Output", {}, {}, {"nowhere"}},
    };
    c.footer = "Lumadrift 2.1.0";
    return c;
}

/** An overlay over a 945 x 396 panel with a few named targets. */
struct OverlayFixture : testing::Test
{
    juce::Component parent;
    ka::TourOverlay overlay;
    // The fader is taller than the 396-pixel panel, which keeps it far from square.
    std::map<juce::String, Rectangle<int>> targets{
        {"knob", {100, 150, 200, 200}},
        {"fader", {400, 10, 200, 571}},
        {"meter", {620, 8, 200, 110}},
        {"section.left", {10, 60, 300, 300}},
    };
    int changes = 0;

    void SetUp() override
    {
        parent.setSize(945, 396);
        parent.addChildComponent(overlay);
        overlay.setBounds(0, 0, 945, 396);
        // Unknown ids map to an empty rectangle, which the overlay treats as having no place on
        // the panel.
        overlay.targetBounds = [this](const juce::String& id)
        {
            const auto found = targets.find(id);
            return found != targets.end() ? found->second : Rectangle<int>();
        };
        overlay.onChanged = [this] { ++changes; };
        overlay.setContent(threePageContent());
    }

    Rectangle<int> cardBounds() { return Probe::card(overlay).getBounds(); }
};
} // namespace

//==============================================================================
TEST_F(OverlayFixture, ItemOutlinesAndBadges)
{
    targets["square-ish"] = {50, 40, 100, 104}; // inflated 108 x 112: ratio within 0.04 of 1
    targets["not-quite"] = {50, 40, 100, 105};  // inflated 108 x 113: just outside
    auto content = threePageContent();
    content.pages[0].items = {item("knob"), item("missing"), item("fader"), item("square-ish"), item("not-quite")};
    overlay.setContent(content);
    overlay.show();
    // Page 1 is the first content page; page 0 is the intro.
    overlay.goTo(1);

    const auto& holes = Probe::holes(overlay);
    // Every item gets a hole, found or not, so badge numbers follow the item order.
    ASSERT_EQ(holes.size(), 5u);

    // 200 x 200: a circle of 208 around the centre, badge 0.72 radius up and left.
    EXPECT_TRUE(holes[0].circular);
    EXPECT_EQ(holes[0].bounds, Rectangle<float>(96.0f, 146.0f, 208.0f, 208.0f));
    // The circle's radius is 104, so the badge sits 74.88 pixels up and left of the centre at
    // (200, 250).
    EXPECT_FLOAT_EQ(holes[0].badgeCentre.x, 200.0f - 0.72f * 104.0f);
    EXPECT_FLOAT_EQ(holes[0].badgeCentre.y, 250.0f - 0.72f * 104.0f);

    // No place on the panel: an empty hole keeps the numbering of the rest.
    EXPECT_TRUE(holes[1].bounds.isEmpty());
    EXPECT_TRUE(holes[1].circular);

    // 200 x 571: a rounded rectangle 4 larger on every side, badge on the target's corner.
    EXPECT_FALSE(holes[2].circular);
    EXPECT_EQ(holes[2].bounds, Rectangle<float>(396.0f, 6.0f, 208.0f, 579.0f));
    EXPECT_EQ(holes[2].badgeCentre, juce::Point<float>(400.0f, 10.0f));

    EXPECT_TRUE(holes[3].circular);
    // The circle takes the larger inflated side: 112 rather than 108.
    EXPECT_FLOAT_EQ(holes[3].bounds.getWidth(), 112.0f);
    EXPECT_FALSE(holes[4].circular);
}

TEST_F(OverlayFixture, TargetsAreMovedIntoOverlayCoordinates)
{
    // Offset by (10, 20) inside the parent, so every target moves up and left by that much.
    overlay.setBounds(10, 20, 935, 376);
    overlay.show();
    overlay.goTo(1);

    // The knob hole moves from (96, 146) to (86, 126).
    EXPECT_EQ(Probe::holes(overlay)[0].bounds, Rectangle<float>(86.0f, 126.0f, 208.0f, 208.0f));
    ASSERT_EQ(Probe::panelRects(overlay).size(), 1u);
    // The section at (10, 60) becomes (0, 40).
    EXPECT_EQ(Probe::panelRects(overlay)[0], Rectangle<float>(0.0f, 40.0f, 300.0f, 300.0f));
}

TEST_F(OverlayFixture, CutOutsPerPage)
{
    overlay.show();

    // Intro page: the intro targets with an 8-pixel margin, unknown ids skipped, no outlines.
    EXPECT_EQ(Probe::panelRects(overlay),
              (std::vector<Rectangle<float>>{{92.0f, 142.0f, 216.0f, 216.0f}, {612.0f, 0.0f, 216.0f, 126.0f}}));
    EXPECT_TRUE(Probe::holes(overlay).empty());

    // A page with a section target: that rectangle, unchanged.
    overlay.goTo(1);
    EXPECT_EQ(Probe::panelRects(overlay), (std::vector<Rectangle<float>>{{10.0f, 60.0f, 300.0f, 300.0f}}));

    // No section targets: the items' union with a 12-pixel margin, clipped to the overlay.
    overlay.goTo(2);
    // The single knob item grows by 12 on each side: 100 - 12 = 88 and 200 + 24 = 224.
    EXPECT_EQ(Probe::panelRects(overlay), (std::vector<Rectangle<float>>{{88.0f, 138.0f, 224.0f, 224.0f}}));

    // Neither a valid section nor any item: nothing is cut out.
    overlay.goTo(3);
    EXPECT_TRUE(Probe::panelRects(overlay).empty());
    EXPECT_TRUE(Probe::holes(overlay).empty());

    // The union margin stops at the overlay's edge.
    targets["knob"] = {5, 300, 100, 100};
    overlay.goTo(2);
    EXPECT_EQ(Probe::panelRects(overlay), (std::vector<Rectangle<float>>{{0.0f, 288.0f, 117.0f, 108.0f}}));
}

TEST_F(OverlayFixture, WithoutTargetLookupEverythingIsDimmedAndTheCardCentred)
{
    // Without a lookup nothing can be placed, yet each of the three items still gets an empty
    // hole.
    overlay.targetBounds = nullptr;
    overlay.show();
    overlay.goTo(1);

    EXPECT_TRUE(Probe::panelRects(overlay).empty());
    ASSERT_EQ(Probe::holes(overlay).size(), 3u);

    for (const auto& hole : Probe::holes(overlay))
        EXPECT_TRUE(hole.bounds.isEmpty());

    // The card is centred horizontally at (945 - 288) / 2 = 328 and kept 12 pixels from the top.
    EXPECT_EQ(cardBounds().getPosition(), juce::Point<int>((945 - 288) / 2, 12));
}

//==============================================================================
TEST_F(OverlayFixture, ShowHideAndPageChangesReportOnce)
{
    EXPECT_FALSE(overlay.isVisible());
    // While hidden, goTo neither moves the page nor reports.
    overlay.goTo(2); // hidden: nothing happens
    EXPECT_EQ(overlay.page, 0);
    EXPECT_EQ(changes, 0);

    overlay.show();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(changes, 1);

    struct Step
    {
        int target;
        int page;
        int changes;
    };
    // Targets beyond the last page clamp to page 3, negative ones to 0, and only an actual move
    // counts: repeating page 2 or going to 4 while on 3 adds nothing.
    const Step steps[] = {
        {2, 2, 2}, {2, 2, 2}, {99, 3, 3}, {4, 3, 3}, {-5, 0, 4}, {-1, 0, 4},
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.target);
        overlay.goTo(s.target);
        EXPECT_EQ(overlay.page, s.page);
        EXPECT_EQ(changes, s.changes);
    }

    // The hot item returns to -1 on every page change.
    overlay.goTo(2);
    overlay.setHot(0);
    overlay.goTo(1);
    EXPECT_EQ(Probe::hot(overlay), -1);

    overlay.hide();
    EXPECT_FALSE(overlay.isVisible());
    const int afterHide = changes;
    overlay.hide();
    // A second hide while hidden stays silent.
    EXPECT_EQ(changes, afterHide);

    // Showing again starts at the intro page.
    overlay.show();
    EXPECT_EQ(overlay.page, 0);
    EXPECT_EQ(Probe::hot(overlay), -1);
}

TEST_F(OverlayFixture, Keys)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    overlay.show();
    const int base = changes;

    struct Case
    {
        const char* what;
        KeyPress key;
        bool handled;
        int page;
        int newChanges;
        bool visible;
    };
    // Arrows and Escape are taken only without modifiers; unmodified ones still count as handled
    // at the ends and while hidden, even when nothing changes.
    const Case cases[] = {
        {"left on the intro page", KeyPress(KeyPress::leftKey), true, 0, 0, true},
        {"right", KeyPress(KeyPress::rightKey), true, 1, 1, true},
        {"shift+right refused", KeyPress(KeyPress::rightKey, ModifierKeys::shiftModifier, 0), false, 1, 1, true},
        {"right", KeyPress(KeyPress::rightKey), true, 2, 2, true},
        {"right", KeyPress(KeyPress::rightKey), true, 3, 3, true},
        {"right on the last page", KeyPress(KeyPress::rightKey), true, 3, 3, true},
        {"left", KeyPress(KeyPress::leftKey), true, 2, 4, true},
        {"other keys", KeyPress('x'), false, 2, 4, true},
        {"shift+Escape refused", KeyPress(KeyPress::escapeKey, ModifierKeys::shiftModifier, 0), false, 2, 4, true},
        {"ctrl+Escape refused", KeyPress(KeyPress::escapeKey, ModifierKeys::ctrlModifier, 0), false, 2, 4, true},
        {"alt+left refused", KeyPress(KeyPress::leftKey, ModifierKeys::altModifier, 0), false, 2, 4, true},
        {"Escape", KeyPress(KeyPress::escapeKey), true, 2, 5, false},
        {"Escape while hidden", KeyPress(KeyPress::escapeKey), true, 2, 5, false},
        {"arrows while hidden", KeyPress(KeyPress::leftKey), true, 2, 5, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(overlay.keyPressed(c.key), c.handled);
        EXPECT_EQ(overlay.page, c.page);
        EXPECT_EQ(changes - base, c.newChanges);
        EXPECT_EQ(overlay.isVisible(), c.visible);
    }
}

TEST_F(OverlayFixture, ContentChangesRebuildOnlyWhileShown)
{
    auto content = threePageContent();
    content.introTargets = {"meter"};
    overlay.setContent(content);
    // Layout waits for show(), so setting content while hidden leaves no cut-outs.
    EXPECT_TRUE(Probe::panelRects(overlay).empty()); // hidden: nothing laid out

    overlay.show();
    const int base = changes;
    EXPECT_EQ(Probe::panelRects(overlay).size(), 1u);

    content.introTargets = {"knob", "meter"};
    overlay.setContent(content);
    EXPECT_EQ(Probe::panelRects(overlay).size(), 2u);
    // Relaying out new content while shown does not report a change.
    EXPECT_EQ(changes, base);

    // Content with fewer pages while a later page shows: the page stays valid.
    overlay.goTo(3);
    // One content page leaves pages 0 and 1, so page 3 is pulled back to 1 and later goTo calls
    // clamp there.
    content.pages.resize(1);
    overlay.setContent(content);
    EXPECT_EQ(overlay.page, 1);
    overlay.goTo(5);
    EXPECT_EQ(overlay.page, 1);

    // Empty content: only the intro page.
    overlay.setContent({});
    overlay.show();
    EXPECT_EQ(overlay.page, 0);
    overlay.keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    EXPECT_EQ(overlay.page, 0);
}

TEST_F(OverlayFixture, HotItem)
{
    overlay.show();
    overlay.goTo(1);

    // Any index is stored as given, including -1, a repeat and 7, which lies past page 1's three
    // items.
    for (int index : {2, 2, 0, -1, 7})
    {
        overlay.setHot(index);
        EXPECT_EQ(Probe::hot(overlay), index);
    }
}

//==============================================================================
TEST_F(OverlayFixture, CardWidthFollowsTheOverlayWidth)
{
    overlay.show();

    // The card is 288 wide below an overlay width of 1000 and 320 from 1000 up.
    for (const auto& [width, cardWidth] :
         {std::pair{999, 288}, std::pair{1000, 320}, std::pair{708, 288}, std::pair{1260, 320}})
    {
        overlay.setSize(width, 396);
        EXPECT_EQ(cardBounds().getWidth(), cardWidth) << width;
    }
}

TEST_F(OverlayFixture, CardPlacementAroundTheLitSection)
{
    struct Case
    {
        const char* what;
        Rectangle<int> section;
        std::function<juce::Point<int>(Rectangle<int> card)> expected;
    };

    // The card keeps 16 pixels from the lit section and 12 from every edge of the overlay, as the
    // checks after each case confirm.
    const int W = 945, H = 396;
    // The right side wins when free; a wider left side wins otherwise; full-width bands put the
    // card centred below or above; with no free side the least-overlapping spot wins, and ties
    // keep the earliest candidate.
    const Case cases[] = {
        {"room on the right", {10, 60, 300, 300}, [](Rectangle<int>) { return juce::Point<int>(310 + 16, 60); }},
        {"more room on the left",
         {600, 40, 335, 200},
         [](Rectangle<int>) { return juce::Point<int>(600 - 16 - 288, 40); }},
        {"a band at the top: below", {0, 0, W, 100}, [](Rectangle<int>) { return juce::Point<int>(W / 2 - 144, 116); }},
        {"a band at the bottom: above",
         {0, 300, W, 96},
         [](Rectangle<int> card) { return juce::Point<int>(W / 2 - 144, 300 - 16 - card.getHeight()); }},
        {"nowhere free: least overlap", {120, 20, 745, 360}, [](Rectangle<int>) { return juce::Point<int>(12, 20); }},
        {"all covered: tie keeps the first (right), clamped",
         {0, 0, W, H},
         [](Rectangle<int> card) { return juce::Point<int>(W - 288 - 12, 12 + 0 * card.getHeight()); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        targets["section.left"] = c.section;
        overlay.show();
        overlay.goTo(1);

        const auto card = cardBounds();
        EXPECT_EQ(card.getPosition(), c.expected(card));
        EXPECT_GE(card.getX(), 12);
        EXPECT_GE(card.getY(), 12);
        EXPECT_LE(card.getRight(), W - 12);
        EXPECT_LE(card.getBottom(), H - 12);
        // Hiding lets the next show() start again from the intro page.
        overlay.hide();
    }
}

TEST_F(OverlayFixture, TallPagesGoCompactButTheIntroNever)
{
    auto content = threePageContent();
    content.intro = juce::String::repeatedString("A long introduction sentence. ", 40);

    // Fourteen extra rows make page 1 too tall for a 300-pixel panel.
    for (int i = 0; i < 14; ++i)
        content.pages[0].items.push_back(item("knob", "Another control"));

    overlay.setContent(content);
    overlay.setSize(945, 300);
    overlay.show();
    EXPECT_FALSE(Probe::card(overlay).compact);
    // The long intro stays in the normal form and takes the full height less 12 pixels top and
    // bottom.
    EXPECT_EQ(cardBounds().getHeight(), 300 - 24);

    overlay.goTo(1);
    EXPECT_TRUE(Probe::card(overlay).compact);
    EXPECT_LE(cardBounds().getHeight(), 300 - 24);

    // A short page fits in the normal form.
    overlay.goTo(2);
    // Compact is chosen per page, so leaving the tall page turns it off again.
    EXPECT_FALSE(Probe::card(overlay).compact);
}

//==============================================================================
TEST_F(OverlayFixture, PaintDimsAllButTheCutOuts)
{
    targets["section.left"] = {500, 20, 200, 150};
    auto content = threePageContent();
    content.pages[0].items = {item("knob")};
    overlay.setContent(content);
    overlay.show();
    overlay.goTo(1);

    const auto image = kit_test::render(overlay);
    // The dimming colour at 80 % alpha; its red and blue are compared within 1 for rounding.
    const auto dim = juce::Colour(0xff0a0a0bu).withAlpha(0.8f);
    const auto at = [&image](int x, int y) { return image.getPixelAt(x, y); };

    EXPECT_EQ(at(450, 300).getAlpha(), dim.getAlpha());
    EXPECT_NEAR(at(450, 300).getRed(), 0x0a, 1);
    EXPECT_NEAR(at(450, 300).getBlue(), 0x0b, 1);
    EXPECT_EQ(at(600, 100).getAlpha(), 0) << "inside the section cut-out";
    // The knob at (200, 250) is an outlined item, and the dimming covers it.
    EXPECT_EQ(at(200, 250).getAlpha(), dim.getAlpha()) << "items are outlined, not cut out";

    // The badge: an accent disc centred 0.72 radius up and left of the circle's centre.
    const auto badge = Probe::holes(overlay)[0].badgeCentre.roundToInt();
    // Six pixels left of the badge centre still lies inside the accent disc.
    EXPECT_EQ(at(badge.x - 6, badge.y), Probe::accent(overlay));

    // The card paints itself on top.
    const auto card = cardBounds();
    // A pixel one below the card's top edge shows the accent, while one 20 below on its left edge
    // shows the panel colour.
    EXPECT_EQ(at(card.getX() + 5, card.getY() + 1), Probe::accent(overlay));
    EXPECT_EQ(at(card.getX(), card.getY() + 20), ka::palette::panel);
}
