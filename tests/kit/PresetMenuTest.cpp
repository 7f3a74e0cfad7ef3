/*
 * Unit tests for the bottom strip's preset menu, reached through Probe: which entries a built menu
 * has and with which ids, how a result id becomes a select or save callback, and how a user-preset
 * row sizes, paints and splits clicks between its name and trash icon. describe flattens a menu
 * into one string per entry so a whole menu compares as a vector. MenuFixture records callbacks
 * into plain vectors and installs the optional queries just before each build. The strip's dark
 * menu look-and-feel is checked for item sizes, colours and drawing.
 */
#include "KitPalette.h"
#include "KitProbe.h"
#include "KitTestSupport.h"
#include "KitText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
// The theme accent used throughout. Rows and the look-and-feel are compared against it pixel for
// pixel.
const juce::Colour accent(0xffe49631u);
using Lines = std::vector<std::string>;

/** One line per menu entry, e.g. "item 2 B ticked" or "user 4 U2 #3 current". */
Lines describe(const juce::PopupMenu& menu)
{
    Lines lines;

    // Separators and headers are recognised first, then custom components that are user rows (with
    // id, name, preset index and current flag). Anything else is a plain item with id, text, tick
    // and disabled state.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        juce::String line;

        if (item.isSeparator)
            line = "separator";
        else if (item.isSectionHeader)
            line = "header " + item.text;
        else if (auto* row = dynamic_cast<ka::BottomStrip::UserPresetMenuItem*>(item.customComponent.get()))
            line = "user " + juce::String(item.itemID) + " " + Probe::name(*row) + " #"
                   + juce::String(Probe::index(*row)) + (Probe::isCurrent(*row) ? " current" : "");
        else
            line = "item " + juce::String(item.itemID) + " " + item.text + (item.isTicked ? " ticked" : "")
                   + (item.isEnabled ? "" : " disabled");

        lines.push_back(line.toStdString());
    }

    return lines;
}

struct MenuFixture : testing::Test
{
    ka::BottomStrip strip;
    juce::StringArray names;
    // An empty optional makes build() install no query at all, which exercises the strip's
    // handling of a missing current-index or factory-count callback.
    std::optional<int> current, factoryCount;
    kit_test::EventLog log;
    std::vector<int> selected, deleted;

    void SetUp() override
    {
        // The first colour becomes the menu accent that the tests compare against.
        strip.setTheme({accent, juce::Colour(0xffa86f24u), "LUMADRIFT", "v2.1.0"});
        strip.setSize(945, 32);
        strip.getPresetNames = [this] { return names; };
        strip.onPresetSelected = [this](int i) { selected.push_back(i); };
        strip.onDeleteUserPreset = [this](int i) { deleted.push_back(i); };
        strip.onSave = log.recorder("save");
    }

    juce::PopupMenu build(int& captured)
    {
        // Reassigned on every build so each case sees only its own values; an empty optional
        // leaves the std::function empty.
        strip.getCurrentPresetIndex = current ? std::function<int()>([this] { return *current; }) : nullptr;
        strip.getNumFactoryPresets = factoryCount ? std::function<int()>([this] { return *factoryCount; }) : nullptr;
        // captured receives the factory count the strip used while building. handleMenuResult
        // falls back to it when no count query exists.
        return Probe::buildPresetMenu(strip, captured);
    }

    Lines buildAndDescribe()
    {
        int captured = 0;
        return describe(build(captured));
    }
};

// Id 9000 is the save entry, which comes last after a separator in every expected menu.
const std::string saveAs = "item 9000 Save as...";
} // namespace

//==============================================================================
TEST_F(MenuFixture, ItemsAndIds)
{
    struct Case
    {
        const char* what;
        juce::StringArray names;
        std::optional<int> current, factoryCount;
        Lines expected;
    };

    // Item ids are the preset index plus one, so 0 stays free for a dismissed menu, and user rows
    // continue that numbering with their zero-based index after '#'. The factory item at the
    // current index is ticked, while a user row at that index is marked current instead. FACTORY
    // and the save entry always appear. USER appears only when names lie past the factory count: a
    // count of 5 with two names gives all factory items, and -3 gives all user rows.
    const Case cases[] = {
        {"factory presets only",
         {"Init", "Classic", "Dub"},
         1,
         3,
         {"header FACTORY", "item 1 Init", "item 2 Classic ticked", "item 3 Dub", "separator", saveAs}},
        {"user presets after a USER header",
         {"Init", "Classic", "Mine", "Yours"},
         0,
         2,
         {"header FACTORY", "item 1 Init ticked", "item 2 Classic", "separator", "header USER", "user 3 Mine #2",
          "user 4 Yours #3", "separator", saveAs}},
        {"current user preset: no factory tick",
         {"Init", "Classic", "Mine", "Yours"},
         3,
         2,
         {"header FACTORY", "item 1 Init", "item 2 Classic", "separator", "header USER", "user 3 Mine #2",
          "user 4 Yours #3 current", "separator", saveAs}},
        {"no current-index query: nothing ticked",
         {"Init", "Classic", "Mine"},
         std::nullopt,
         2,
         {"header FACTORY", "item 1 Init", "item 2 Classic", "separator", "header USER", "user 3 Mine #2", "separator",
          saveAs}},
        {"no factory-count query: every name is a factory item",
         {"Init", "Mine"},
         1,
         std::nullopt,
         {"header FACTORY", "item 1 Init", "item 2 Mine ticked", "separator", saveAs}},
        {"factory count beyond the names",
         {"Init", "Classic"},
         -1,
         5,
         {"header FACTORY", "item 1 Init", "item 2 Classic", "separator", saveAs}},
        {"negative factory count: all user rows",
         {"Mine", "Yours"},
         -1,
         -3,
         {"header FACTORY", "separator", "header USER", "user 1 Mine #0", "user 2 Yours #1", "separator", saveAs}},
        {"no presets at all", {}, -1, 0, {"header FACTORY", "separator", saveAs}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case overwrites the fixture state, so nothing leaks from the previous case.
        names = c.names;
        current = c.current;
        factoryCount = c.factoryCount;
        EXPECT_EQ(buildAndDescribe(), c.expected);
    }
}

TEST_F(MenuFixture, RowsCarryTheThemeAccentAndReportThroughTheStrip)
{
    names = {"Init", "Mine", "Yours"};
    factoryCount = 1;
    int captured = 0;
    const auto menu = build(captured);
    // build reports the factory count it used, here the 1 set above.
    EXPECT_EQ(captured, 1);

    std::vector<ka::BottomStrip::UserPresetMenuItem*> rows;

    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (auto* row = dynamic_cast<ka::BottomStrip::UserPresetMenuItem*>(it.getItem().customComponent.get()))
            rows.push_back(row);

    // Of three names with one factory preset, the last two become user rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Probe::accent(*rows[0]), accent);

    for (auto* row : rows)
        row->setSize(260, 30);

    // In the 260-wide rows, x 20 lies on the name and x 250 in the trash zone. So "Yours" selects
    // index 2, "Mine" deletes index 1, and neither touches save.
    rows[1]->mouseUp(kit_test::mouseAt(*rows[1], 20, 15));  // the name
    rows[0]->mouseUp(kit_test::mouseAt(*rows[0], 250, 15)); // the trash icon
    EXPECT_EQ(selected, std::vector<int>{2});
    EXPECT_EQ(deleted, std::vector<int>{1});
    EXPECT_TRUE(log.events.empty());
}

TEST_F(MenuFixture, ResultHandling)
{
    struct Case
    {
        const char* what;
        std::optional<int> factoryCountNow; // the query's answer when the result arrives
        int capturedCount;                  // the count when the menu was built
        int result;
        std::vector<int> expectedSelected;
        Lines expectedEvents;
    };

    // 9000 saves and 0 does nothing. Ids 1 to the factory count select id minus one, so 18 selects
    // 17, and higher ids select nothing. A count query, when present, is asked again and its
    // current answer bounds the range (3 now, 18 captured rejects 4). Without a query the captured
    // count is used.
    const Case cases[] = {
        {"Save as...", 18, 18, 9000, {}, {"save"}},
        {"dismissed", 18, 18, 0, {}, {}},
        {"first factory preset", 18, 18, 1, {0}, {}},
        {"last factory preset", 18, 18, 18, {17}, {}},
        {"a user row's id selects nothing", 18, 18, 19, {}, {}},
        {"count asked again now", 3, 18, 4, {}, {}},
        {"no count query: captured count", std::nullopt, 3, 3, {2}, {}},
        {"no count query: beyond the capture", std::nullopt, 3, 4, {}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        selected.clear();
        log.clear();
        strip.getNumFactoryPresets =
            c.factoryCountNow ? std::function<int()>([n = *c.factoryCountNow] { return n; }) : nullptr;
        Probe::handleMenuResult(strip, c.result, c.capturedCount);
        EXPECT_EQ(selected, c.expectedSelected);
        EXPECT_EQ(log.events, c.expectedEvents);
    }

    // Empty result callbacks make their entries do nothing.
    strip.onPresetSelected = nullptr;
    strip.onSave = nullptr;
    Probe::handleMenuResult(strip, 1, 18);
    Probe::handleMenuResult(strip, 9000, 18);
    // The select and save entries run with empty callbacks and must neither crash nor record
    // anything.
    EXPECT_TRUE(log.events.empty());
}

//==============================================================================
TEST(UserPresetRow, IdealSizeFollowsTheName)
{
    const auto font = ka::fonts::get(ka::fonts::MonoRegular, 12.0f);
    const juce::String medium("A preset with a rather longer name");
    // Expected width is the name's measured width rounded up plus 70. The asserts keep it between
    // the 220 floor and 420 cap, so this case tests the formula rather than a bound.
    const int mediumWidth = (int)std::ceil(ka::textWidth(font, medium)) + 70;
    ASSERT_GT(mediumWidth, 220);
    ASSERT_LT(mediumWidth, 420);

    struct Case
    {
        juce::String name;
        int width;
    };
    // A short name gets the 220 floor and a very long one the 420 cap; the height is 30 in every
    // case.
    const Case cases[] = {
        {"Mine", 220},
        {medium, mediumWidth},
        {juce::String::repeatedString("Very long name ", 10), 420},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Arguments: name, preset index, current flag, accent, then the select and delete
        // callbacks, empty here.
        ka::BottomStrip::UserPresetMenuItem row(c.name, 20, false, accent, nullptr, nullptr);
        int w = 0, h = 0;
        row.getIdealSize(w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, 30);
    }
}

TEST(UserPresetRow, TrashZoneIsTheLast26Pixels)
{
    std::vector<std::string> calls;
    ka::BottomStrip::UserPresetMenuItem row(
        "Mine", 19, false, accent, [&calls](int i) { calls.push_back("select " + std::to_string(i)); },
        [&calls](int i) { calls.push_back("delete " + std::to_string(i)); });
    // At width 240 the trash zone starts at x 214, so 213 is the last pixel of the name area.
    row.setSize(240, 30);

    row.mouseMove(kit_test::mouseAt(row, 213, 10));
    EXPECT_FALSE(Probe::deleteHover(row));
    row.mouseMove(kit_test::mouseAt(row, 214, 10));
    EXPECT_TRUE(Probe::deleteHover(row));
    // Leaving the row clears the hover flag even though the exit point is outside it.
    row.mouseExit(kit_test::mouseAt(row, 300, 10));
    EXPECT_FALSE(Probe::deleteHover(row));

    // Outside a menu the row reports and stays (there is no menu to close).
    row.mouseUp(kit_test::mouseAt(row, 213, 10));
    row.mouseUp(kit_test::mouseAt(row, 214, 10));
    row.mouseUp(kit_test::mouseAt(row, 0, 10));
    // Only x 214 deletes; 213 and 0 both select, each passing the row's own index, 19.
    EXPECT_EQ(calls, (std::vector<std::string>{"select 19", "delete 19", "select 19"}));
}

namespace
{
/** Colour of the most opaque pixel in an area (the stroke's core). */
juce::Colour strongestInk(const juce::Image& image, juce::Rectangle<int> area)
{
    // Starts fully transparent so any inked pixel wins. Ties keep the first pixel met in row-major
    // order.
    juce::Colour best = juce::Colours::transparentBlack;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt(x, y);

    return best;
}

void expectSameRgb(juce::Colour actual, juce::Colour expected)
{
    // A tolerance of 3 per channel absorbs antialiasing at the stroke's core.
    EXPECT_NEAR(actual.getRed(), expected.getRed(), 3);
    EXPECT_NEAR(actual.getGreen(), expected.getGreen(), 3);
    EXPECT_NEAR(actual.getBlue(), expected.getBlue(), 3);
}
} // namespace

TEST(UserPresetRow, PaintsHighlightTickAndTrashColours)
{
    // A current row, so a tick is painted.
    ka::BottomStrip::UserPresetMenuItem row("Mine", 19, true, accent, nullptr, nullptr);
    row.setSize(240, 30);
    // A 12x16 box starting 19 pixels from the right edge, inside the trash zone.
    const juce::Rectangle<int> trashBox(240 - 19, 7, 12, 16);
    const juce::Rectangle<int> tickArea(160, 0, 40, 30); // right end of the name area, left of the trash zone

    auto image = kit_test::render(row);
    // Not highlighted: no background fill, a muted trash icon and a tick in primary text colour.
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0) << "no fill";
    expectSameRgb(strongestInk(image, trashBox), ka::palette::mutedText);
    expectSameRgb(strongestInk(image, tickArea), ka::palette::primaryText);

    // Highlighted: the row is filled with the accent, and the trash icon uses the background
    // colour.
    row.setHighlighted(true);
    image = kit_test::render(row);
    EXPECT_EQ(image.getPixelAt(1, 1), accent);
    EXPECT_TRUE(kit_test::areaContainsColour(image, trashBox, ka::palette::background));

    // Hovering the trash suppresses the highlight fill; only the icon changes, to the danger
    // colour.
    row.mouseMove(kit_test::mouseAt(row, 230, 10)); // over the trash: no fill, danger icon
    image = kit_test::render(row);
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
    expectSameRgb(strongestInk(image, trashBox), ka::palette::danger);

    ka::BottomStrip::UserPresetMenuItem other("Mine", 19, false, accent, nullptr, nullptr);
    other.setSize(240, 30);
    // A non-current row leaves the tick area fully transparent.
    EXPECT_TRUE(kit_test::areaIsUniform(kit_test::render(other), tickArea, juce::Colours::transparentBlack));
}

//==============================================================================
TEST(DarkMenuLook, ItemSizes)
{
    ka::BottomStrip::DarkMenuLNF lnf;
    const auto font = ka::fonts::get(ka::fonts::MonoRegular, 12.0f);
    const juce::String medium("Bedroom 4-Track with many extras");
    // Plain items are the text width rounded up plus 48, bounded by 200 and 420. The standard
    // height passed in (24) is ignored: items are 30 high and separators 200 by 8.
    const int mediumWidth = (int)std::ceil(ka::textWidth(font, medium)) + 48;
    ASSERT_GT(mediumWidth, 200);

    struct Case
    {
        juce::String text;
        bool separator;
        int width, height;
    };
    const Case cases[] = {
        {{}, true, 200, 8},
        {"Init", false, 200, 30},
        {medium, false, mediumWidth, 30},
        {juce::String::repeatedString("Long ", 40), false, 420, 30},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        int w = 0, h = 0;
        lnf.getIdealPopupMenuItemSize(c.text, c.separator, 24, w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }

    // The one-pixel border is where drawPopupMenuBackground draws the outline checked below.
    EXPECT_EQ(lnf.getPopupMenuBorderSize(), 1);
}

TEST(DarkMenuLook, BackgroundSeparatorAndItemStates)
{
    ka::BottomStrip strip;
    strip.setTheme({accent, {}, {}, {}});
    // The look-and-feel belongs to the strip and takes its accent from setTheme.
    auto& lnf = Probe::menuLnf(strip);
    EXPECT_EQ(lnf.accent, accent);
    EXPECT_EQ(lnf.findColour(juce::PopupMenu::highlightedBackgroundColourId), accent);
    EXPECT_EQ(lnf.findColour(juce::PopupMenu::backgroundColourId), ka::palette::background);
    EXPECT_EQ(lnf.findColour(juce::PopupMenu::headerTextColourId), ka::palette::secondaryText);

    juce::Image image(juce::Image::ARGB, 220, 30, true);
    {
        juce::Graphics g(image);
        lnf.drawPopupMenuBackground(g, 220, 30);
    }
    // The outline is the background overlaid with the accent at alpha 0x4c. Column 0 is that
    // border, and x 10 is plain background.
    const auto outline = ka::palette::background.overlaidWith(accent.withAlpha((juce::uint8)0x4c));
    EXPECT_NEAR(image.getPixelAt(0, 10).getRed(), outline.getRed(), 1);
    EXPECT_NEAR(image.getPixelAt(0, 10).getGreen(), outline.getGreen(), 1);
    EXPECT_NEAR(image.getPixelAt(0, 10).getBlue(), outline.getBlue(), 1);
    EXPECT_EQ(image.getPixelAt(10, 10), ka::palette::background);

    const auto drawItem = [&lnf](bool separator, bool active, bool highlighted, bool ticked)
    {
        juce::Image item(juce::Image::ARGB, 220, 30, true);
        juce::Graphics g(item);
        lnf.drawPopupMenuItem(g, {0, 0, 220, 30}, separator, active, highlighted, ticked, true, "Init", "Ctrl+I",
                              nullptr, nullptr);
        return item;
    };

    // Only an active highlighted item gets the accent fill; inactive or unhighlighted items stay
    // transparent.
    EXPECT_EQ(drawItem(false, true, true, false).getPixelAt(1, 1), accent);
    EXPECT_EQ(drawItem(false, false, true, false).getPixelAt(1, 1).getAlpha(), 0) << "inactive: no fill";
    EXPECT_EQ(drawItem(false, true, false, false).getPixelAt(1, 1).getAlpha(), 0);

    const auto separator = drawItem(true, true, false, false);
    // The separator is a line at y 15, inset 8 pixels on each side. On a 220-wide item that is x 8
    // to 211, with y 14 left empty.
    EXPECT_EQ(separator.getPixelAt(8, 15), ka::palette::divider);
    EXPECT_EQ(separator.getPixelAt(211, 15), ka::palette::divider);
    EXPECT_EQ(separator.getPixelAt(7, 15).getAlpha(), 0);
    EXPECT_EQ(separator.getPixelAt(212, 15).getAlpha(), 0);
    EXPECT_EQ(separator.getPixelAt(100, 14).getAlpha(), 0);

    // The tick sits at the right end; no shortcut text or sub-menu arrow is drawn there.
    const juce::Rectangle<int> rightEnd(180, 0, 28, 30);
    // The unticked item leaves the right end empty, while the ticked one draws there.
    EXPECT_TRUE(kit_test::areaIsUniform(drawItem(false, true, false, false), rightEnd, juce::Colours::transparentBlack));
    EXPECT_FALSE(kit_test::areaIsUniform(drawItem(false, true, false, true), rightEnd, juce::Colours::transparentBlack));
}
