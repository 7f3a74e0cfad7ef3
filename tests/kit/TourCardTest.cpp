/*
 * Exercises the tour card inside a shown TourOverlay: its bottom bar with Back, Next and Done, the
 * close box, the intro links, row hover, wheel scrolling, content heights, the "Next:" preview
 * line and painting of the hot row. The fixture places the overlay over a 945 x 396 parent, shows
 * it and renders once, because rendering records the hit areas that mouse events are tested
 * against. Every helper that can change the page repaints afterwards for the same reason. The
 * fixture also routes web addresses to a recorder so tests can see which links would open.
 */
#include "KitPalette.h"
#include "KitProbe.h"
#include "KitTestSupport.h"
#include "KitText.h"
#include "WebLink.h"

#include <gtest/gtest.h>

using juce::Rectangle;

namespace
{
// One intro page plus three pages: three items, then a paragraph with one item, then nothing at
// all. Only the manual address is set, so the product link starts empty.
ka::TourContent tourContent()
{
    ka::TourContent c;
    c.logoFirst = "Lumad";
    c.logoSecond = "rift";
    c.subtitle = "4-track cassette emulator";
    c.intro = "A recorder of 1987: its mixer, its tape and its transport.";
    c.steps = {"Load Init.", "Raise DRIVE.", "Add FLUTTER and AGE."};
    c.pages = {
        {"Preamp", {}, {{"a", "Trim", "First."}, {"b", "EQ High", "Second."}, {"c", "Drive type", "Third."}}, {}},
        {"Tape", "A paragraph about the tape.", {{"a", "Speed", "Only one."}}, {}},
        {"Output", {}, {}, {}},
    };
    c.footer = "Lumadrift 2.1.0";
    c.manualUrl = "https://example.com/manual";
    return c;
}

// A file-scope list, because the opener is installed as a plain function with nothing captured;
// each SetUp clears it.
juce::StringArray openedAddresses;
void recordAddress(const juce::String& address)
{
    openedAddresses.add(address);
}

struct CardFixture : testing::Test
{
    juce::Component parent;
    ka::TourOverlay overlay;
    // Declared after overlay, so member initialisation order guarantees the overlay exists when
    // the card reference is taken.
    ka::TourOverlay::Card& card = Probe::card(overlay);
    int changes = 0;
    // Saved in SetUp and restored in TearDown, so the recording opener never outlives a test.
    ka::WebAddressOpener previousOpener = nullptr;

    void SetUp() override
    {
        parent.setSize(945, 396);
        parent.addChildComponent(overlay);
        overlay.setBounds(parent.getLocalBounds());
        // Counts notifications; the show() below already makes one.
        overlay.onChanged = [this] { ++changes; };
        overlay.setContent(tourContent());
        overlay.show();
        paint();
        // Cleared after the first paint, as entries from earlier tests would otherwise remain.
        openedAddresses.clear();
        previousOpener = ka::setWebAddressOpener(&recordAddress);
    }

    void TearDown() override { ka::setWebAddressOpener(previousOpener); }

    void paint() { kit_test::render(card); } // records the hit areas
    void move(juce::Point<int> p) { card.mouseMove(kit_test::mouseAt(card, (float)p.x, (float)p.y, {})); }
    // A release alone is enough for the card to act; the repaint refreshes hit areas for the page
    // the click may have opened.
    void click(juce::Point<int> p)
    {
        card.mouseUp(kit_test::mouseAt(card, (float)p.x, (float)p.y));
        paint();
    }
    void wheel(float deltaY)
    {
        // No horizontal movement, and not reversed, smooth or inertial.
        juce::MouseWheelDetails details{0.0f, deltaY, false, false, false};
        card.mouseWheelMove(kit_test::mouseAt(card, 50.0f, 50.0f, {}), details);
    }
    void goTo(int page)
    {
        overlay.goTo(page);
        paint();
    }

    // Hit areas are stored in content coordinates, so the centre is shifted up by the current
    // scroll to give a point in card coordinates.
    juce::Point<int> onScreen(Rectangle<int> contentArea) const
    {
        return contentArea.getCentre().translated(0, -Probe::scrollY(card));
    }
};

int labelWidth(const juce::String& label)
{
    // The bar's label font with its extra kerning, plus 12 pixels of padding.
    return (int)ka::textWidth(ka::fonts::get(ka::fonts::MonoSemiBold, 11.0f).withExtraKerningFactor(0.12f), label) + 12;
}

// Single right- and left-pointing angle quotation marks complete the Next and Back labels.
const juce::String nextLabel = "NEXT " + juce::String::charToString((juce::juce_wchar)0x203a);
const juce::String backLabel = juce::String::charToString((juce::juce_wchar)0x2039) + " BACK";
} // namespace

//==============================================================================
TEST_F(CardFixture, BottomBarButtonsPerPage)
{
    const int H = card.getHeight();
    // Back sits 10 pixels in from the left, 5 above the bottom and 20 high.
    EXPECT_EQ(Probe::backBounds(card), Rectangle<int>(10, H - 25, labelWidth(backLabel), 20));
    EXPECT_EQ(Probe::nextBounds(card).getWidth(), labelWidth(nextLabel));
    EXPECT_EQ(Probe::nextBounds(card).getRight(), card.getWidth() - 10);

    // Back does nothing on the intro page, hovering it included.
    move(Probe::backBounds(card).getCentre());
    EXPECT_EQ(Probe::hoverButton(card), 0);
    click(Probe::backBounds(card).getCentre());
    EXPECT_EQ(overlay.page, 0);
    // The one change is the show() in SetUp; the ineffective Back adds none.
    EXPECT_EQ(changes, 1);

    click(Probe::nextBounds(card).getCentre());
    click(Probe::nextBounds(card).getCentre());
    EXPECT_EQ(overlay.page, 2);
    click(Probe::backBounds(card).getCentre());
    EXPECT_EQ(overlay.page, 1);

    // Page 3 is the last of the four pages, where Next becomes DONE and closes the overlay.
    goTo(3);
    EXPECT_EQ(Probe::nextBounds(card).getWidth(), labelWidth("DONE"));
    click(Probe::nextBounds(card).getCentre());
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(CardFixture, ReleasesInTheBarAwayFromTheButtonsAndTheCloseBox)
{
    const int H = card.getHeight();
    // Halfway along the bar, 5 pixels above the bottom, where no button or close box lies.
    click({card.getWidth() / 2, H - 5});
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.page, 0);

    click(Probe::closeBounds(card).getCentre());
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(CardFixture, IntroLinks)
{
    const auto manual = Probe::manualLinkBounds(card);
    const auto product = Probe::productLinkBounds(card);
    EXPECT_EQ(manual.getX(), 16);
    // The product link starts 14 pixels past the manual link's right edge: 16 + width + 14 equals
    // width - 2 + 32.
    EXPECT_EQ(product.getX(), manual.getWidth() - 2 + 32);

    move(manual.getCentre());
    // Hover link codes are 1 for the manual, 2 for the product and 0 for neither.
    EXPECT_EQ(Probe::hoverLink(card), 1);
    move(product.getCentre());
    EXPECT_EQ(Probe::hoverLink(card), 2);
    move({200, 70});
    EXPECT_EQ(Probe::hoverLink(card), 0);

    click(manual.getCentre());  // a well-formed address opens
    click(product.getCentre()); // an empty address does nothing
    EXPECT_EQ(openedAddresses, juce::StringArray("https://example.com/manual"));

    auto content = tourContent();
    // An address carrying quotes and a shell-like sequence, and a file address, are both refused,
    // so the count stays at one.
    content.manualUrl = "https://example.com/\"$(touch /tmp/x)\"";
    content.productUrl = "file:///etc/passwd";
    overlay.setContent(content);
    paint();
    click(Probe::manualLinkBounds(card).getCentre());
    click(Probe::productLinkBounds(card).getCentre());
    EXPECT_EQ(openedAddresses.size(), 1);

    // Links exist only on the intro page.
    goTo(1);
    // The intro page's manual link area, reused on page 1, hits nothing.
    click(manual.getCentre());
    EXPECT_EQ(openedAddresses.size(), 1);
}

TEST_F(CardFixture, RowHoverHighlightsTheItem)
{
    goTo(1);
    ASSERT_EQ(Probe::numRows(card), 3);
    const int x = 150;

    // Visited out of order, so hover does not rely on moving from one row to the next.
    for (int i : {1, 0, 2})
    {
        move({x, Probe::rowY(card, i) + Probe::rowHeight(card, i) / 2});
        EXPECT_EQ(Probe::hot(overlay), i);
    }

    // Rows are found by their vertical extent: even the far left edge counts.
    move({1, Probe::rowY(card, 0)});
    EXPECT_EQ(Probe::hot(overlay), 0);

    // The one-pixel separator between rows belongs to no row.
    move({x, Probe::rowY(card, 0) + Probe::rowHeight(card, 0)});
    EXPECT_EQ(Probe::hot(overlay), -1);

    move({x, Probe::rowY(card, 2) + 2});
    EXPECT_EQ(Probe::hot(overlay), 2);
    move(Probe::nextBounds(card).getCentre());
    EXPECT_EQ(Probe::hot(overlay), -1);
    // Button hover codes are 1 for Back, 2 for Next and 0 for neither, and row and button hover
    // exclude each other.
    EXPECT_EQ(Probe::hoverButton(card), 2);

    move({x, Probe::rowY(card, 1) + 2});
    EXPECT_EQ(Probe::hoverButton(card), 0);
    EXPECT_EQ(Probe::hot(overlay), 1);
    move(Probe::backBounds(card).getCentre());
    EXPECT_EQ(Probe::hoverButton(card), 1);

    // Leaving the card clears every kind of hover.
    card.mouseExit(kit_test::mouseAt(card, -5.0f, -5.0f, {}));
    EXPECT_EQ(Probe::hot(overlay), -1);
    EXPECT_EQ(Probe::hoverButton(card), 0);
    EXPECT_EQ(Probe::hoverLink(card), 0);
}

TEST_F(CardFixture, WheelScrollsTallContentOnly)
{
    // The intro text of this content fits: the wheel does nothing.
    wheel(-0.5f);
    EXPECT_EQ(Probe::scrollY(card), 0);

    auto content = tourContent();
    content.intro = juce::String::repeatedString("A much longer introduction that needs scrolling. ", 20);
    overlay.setContent(content);
    paint();

    // The scroll range is the content height less the visible card height, which excludes the
    // 30-pixel bottom bar.
    const int maxScroll = Probe::contentHeight(card) - (card.getHeight() - 30);
    // Above 180, so the 60 and 120 steps below are not clamped.
    ASSERT_GT(maxScroll, 180);

    // A delta of -0.5 scrolls down 60 pixels, 120 per unit of wheel delta; positive deltas scroll
    // back up and both ends clamp.
    wheel(-0.5f);
    EXPECT_EQ(Probe::scrollY(card), 60);
    wheel(-0.5f);
    EXPECT_EQ(Probe::scrollY(card), 120);
    wheel(0.5f);
    EXPECT_EQ(Probe::scrollY(card), 60);
    wheel(2.0f);
    EXPECT_EQ(Probe::scrollY(card), 0);
    wheel(-100.0f);
    EXPECT_EQ(Probe::scrollY(card), maxScroll);

    // Hit areas are in content coordinates and follow the scroll.
    wheel(100.0f);
    // From the top, a full unit of delta gives 120.
    wheel(-1.0f);
    ASSERT_EQ(Probe::scrollY(card), 120);
    paint();
    click(Probe::closeBounds(card).getCentre());
    EXPECT_TRUE(overlay.isVisible()) << "the close box has moved up by the scroll";

    wheel(-100.0f);
    paint();
    click(onScreen(Probe::manualLinkBounds(card)));
    EXPECT_EQ(openedAddresses, juce::StringArray("https://example.com/manual"));

    // A page change starts at the top again.
    wheel(-1.0f);
    EXPECT_GT(Probe::scrollY(card), 0);
    goTo(1);
    EXPECT_EQ(Probe::scrollY(card), 0);
}

TEST_F(CardFixture, ContentHeights)
{
    // A page without items or paragraph: 44 + 14 + 30.
    goTo(3);
    // buildOnce returns the full height including the bar, while the stored content height leaves
    // out its 30 pixels: 88 - 30 = 58.
    EXPECT_EQ(card.buildOnce(overlay, 288), 88);
    EXPECT_EQ(Probe::contentHeight(card), 58);

    // Rows follow each other with a one-pixel gap; labels are upper case.
    goTo(1);
    ASSERT_EQ(Probe::numRows(card), 3);
    EXPECT_EQ(Probe::rowY(card, 0), 44);
    EXPECT_EQ(Probe::rowY(card, 1), 44 + Probe::rowHeight(card, 0) + 1);
    EXPECT_EQ(Probe::rowLabel(card, 2), "DRIVE TYPE");
    const int normalHeight = Probe::rowHeight(card, 0);
    // The total adds 44 pixels below the last row's one-pixel gap.
    EXPECT_EQ(card.buildOnce(overlay, 288), Probe::rowY(card, 2) + Probe::rowHeight(card, 2) + 1 + 44);

    card.compact = true;
    card.buildOnce(overlay, 288);
    // Compact rows take the larger of their text height and 18, plus 8 pixels.
    EXPECT_EQ(Probe::rowHeight(card, 0), 18 + 8); // one short line: the 18-pixel minimum
    EXPECT_LT(Probe::rowHeight(card, 0), normalHeight);
    // Reset so later builds use the normal form.
    card.compact = false;

    // A paragraph pushes the rows down.
    goTo(2);
    // Without a paragraph rows start at 44; the paragraph moves them further down.
    EXPECT_GT(Probe::rowY(card, 0), 52);
}

TEST_F(CardFixture, PreviewLineDropsTitlesThatDoNotFit)
{
    // A middle dot separates titles and an ellipsis marks those left out.
    const juce::String dot = juce::String::charToString((juce::juce_wchar)0x00b7);
    const juce::String ellipsis = juce::String::charToString((juce::juce_wchar)0x2026);
    // Titles appear upper case after "Next: ".
    EXPECT_EQ(Probe::nextLine(card), "Next: PREAMP " + dot + " TAPE " + dot + " OUTPUT");

    auto content = tourContent();
    for (auto& page : content.pages)
        page.title = "A rather long page title " + page.title;

    overlay.setContent(content);
    const auto line = Probe::nextLine(card);
    // The line may use the card width less 16 pixels on each side.
    const float textWidth = (float)(card.getWidth() - 32);
    EXPECT_TRUE(line.startsWith("Next: A RATHER LONG PAGE TITLE PREAMP " + dot));
    EXPECT_TRUE(line.endsWith(" " + dot + " " + ellipsis));
    EXPECT_LE(ka::textWidth(ka::fonts::get(ka::fonts::MonoRegular, 10.0f), line), textWidth);

    // One title is always kept, however wide.
    content.pages.front().title = juce::String::repeatedString("Enormous ", 20);
    overlay.setContent(content);
    EXPECT_TRUE(Probe::nextLine(card).startsWith("Next: ENORMOUS"));
    EXPECT_TRUE(Probe::nextLine(card).endsWith(ellipsis));
}

TEST_F(CardFixture, PaintOfTheHotRow)
{
    goTo(1);
    const int rowY = Probe::rowY(card, 1);
    const auto accent = Probe::accent(overlay);

    auto image = kit_test::render(card);
    EXPECT_EQ(image.getPixelAt(20, rowY + 2), ka::palette::background);
    // The probe pixel lies inside the badge at row offset 7 + 9, where a hollow badge is not
    // accent.
    EXPECT_NE(image.getPixelAt(21, rowY + 7 + 9), accent) << "an outlined badge is hollow";

    overlay.setHot(1);
    image = kit_test::render(card);
    // The hot row gets a 3.5 % white tint over the background, so its red channel is compared
    // within 1.
    const auto tinted = ka::palette::background.overlaidWith(juce::Colours::white.withAlpha(0.035f));
    EXPECT_NEAR(image.getPixelAt(13, rowY + 2).getRed(), tinted.getRed(), 1);
    EXPECT_NE(image.getPixelAt(13, rowY + 2), ka::palette::background);
    EXPECT_EQ(image.getPixelAt(21, rowY + 7 + 9), accent) << "the hot badge is filled";
}
