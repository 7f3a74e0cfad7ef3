/*
 * Tests ka::BottomStrip's layout rectangles, its click dispatch to the owner's callbacks, its
 * deferred scale choice and its painted look. Probe reads the strip's computed rectangles, and
 * kit_test builds mouse events, renders images and pumps pending messages. StripFixture wires
 * every callback into a log (or into scales for scale choices), sets the product theme and sizes
 * the strip to 945 x 32. The pixel checks compare exactly against the same palette and accent
 * colours the strip is given.
 */
#include "KitPalette.h"
#include "KitProbe.h"
#include "KitTestSupport.h"
#include "KitText.h"

#include <gtest/gtest.h>

#include <memory>

using juce::Rectangle;

namespace
{
// The theme's accent; many pixel checks compare against it exactly, so it must match what
// productTheme passes in.
const juce::Colour accent(0xffe49631u);

ka::StripTheme productTheme()
{
    // The product and version strings here are measured again in RightEndTextDependsOnTheRoomLeft,
    // so changing them means changing that test too.
    return {accent, juce::Colour(0xffa86f24u), "LUMADRIFT", "v2.1.0"};
}

/** A strip with every click callback recorded. The preset queries stay empty, so
    a click on the preset name opens nothing here (menus need a display; the
    window tests cover them). */
struct StripFixture : testing::Test
{
    // Held by pointer so tests can replace the strip (ClickDispatch) or destroy it before a
    // deferred delivery (ScaleChoiceIsDroppedWhenTheStripIsGone).
    std::unique_ptr<ka::BottomStrip> strip = std::make_unique<ka::BottomStrip>();
    kit_test::EventLog log;
    // Every value passed to onScaleSelected, in arrival order; tests expect it empty right after a
    // click and holding exactly one value after dispatch.
    std::vector<float> scales;

    // ClickDispatch calls this again after replacing the strip, so all per-strip setup has to live
    // here.
    void SetUp() override
    {
        strip->onSave = log.recorder("save");
        strip->onToggleAB = log.recorder("ab");
        strip->onInit = log.recorder("init");
        strip->onGuide = log.recorder("guide");
        strip->onGuidePrev = log.recorder("prev");
        strip->onGuideNext = log.recorder("next");
        strip->onScaleSelected = [this](float s) { scales.push_back(s); };
        strip->setTheme(productTheme());
        strip->setSize(945, 32);
    }

    // Sends only mouseDown, with coordinates local to the strip; no mouseUp is involved in any
    // dispatch tested here.
    void click(int x, int y) { strip->mouseDown(kit_test::mouseAt(*strip, (float)x, (float)y)); }

    juce::Image paint() { return kit_test::render(*strip); }
};

using Events = std::vector<std::string>;
} // namespace

//==============================================================================
TEST(BottomStripLayout, RectanglesAtEditorAndNarrowWidths)
{
    struct Case
    {
        int w, h;
        // c is the y of the 18-pixel-high buttons; every x field is for the left group, which
        // moves as one block.
        int nameWidth, arrowX, saveX, separator1, abX, initX, separator2, scaleX, c;
    };

    // At w 300 every left x is the editor value minus (240 - 60) minus shift 6, i.e. minus 186:
    // saveX 252 - 186 = 66, scaleX 410 - 186 = 224. The name width stops at 0 and the arrow then
    // sits at 10. c = (h - 18) / 2: 7 for 32, 1 for 20, and -0.5 truncated to 0 for 17.
    const Case cases[] = {
        // The editor's three widths: d = 240 and no shift.
        {708, 32, 226, 236, 252, 304, 314, 354, 400, 410, 7},
        {945, 32, 226, 236, 252, 304, 314, 354, 400, 410, 7},
        {1260, 32, 226, 236, 252, 304, 314, 354, 400, 410, 7},
        // Narrow strips: the left group moves left by the shift.
        {485, 32, 225, 235, 251, 303, 313, 353, 399, 409, 7}, // shift 1
        {483, 32, 223, 233, 249, 301, 311, 351, 397, 407, 7}, // shift 3
        {400, 32, 140, 150, 166, 218, 228, 268, 314, 324, 7}, // d 158, shift 4
        {300, 32, 40, 50, 66, 118, 128, 168, 214, 224, 7},    // d 60, shift 6
        {100, 32, 0, 10, -134, -82, -72, -32, 14, 24, 7},     // shift 206
        {50, 32, 0, 10, -150, -98, -88, -48, -2, 8, 7},       // shift capped at 222
        // Other heights centre the buttons (truncating toward zero).
        {945, 20, 226, 236, 252, 304, 314, 354, 400, 410, 1},
        {945, 17, 226, 236, 252, 304, 314, 354, 400, 410, 0},
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE(juce::String(k.w) + " x " + juce::String(k.h));
        ka::BottomStrip strip;
        strip.setSize(k.w, k.h);

        EXPECT_EQ(Probe::nameBounds(strip), Rectangle<int>(8, 0, k.nameWidth, k.h));
        EXPECT_EQ(Probe::arrowBounds(strip), Rectangle<int>(k.arrowX, 0, 12, k.h));
        EXPECT_EQ(Probe::saveBounds(strip), Rectangle<int>(k.saveX, k.c, 40, 18));
        EXPECT_EQ(Probe::separatorX1(strip), k.separator1);
        EXPECT_EQ(Probe::abBounds(strip), Rectangle<int>(k.abX, k.c, 32, 18));
        EXPECT_EQ(Probe::initBounds(strip), Rectangle<int>(k.initX, k.c, 34, 18));
        EXPECT_EQ(Probe::separatorX2(strip), k.separator2);

        for (int i = 0; i < 3; ++i)
        {
            // Scale buttons are 20 wide at a 24-pixel pitch; their hit areas add 2 pixels on each
            // side and span the full height, so the gaps between buttons still hit. At 945, button
            // 1 is drawn at 434..453 and hits at 432..455.
            EXPECT_EQ(Probe::scaleBounds(strip, i), Rectangle<int>(k.scaleX + 24 * i, k.c, 20, 18));
            EXPECT_EQ(Probe::scaleHitBounds(strip, i), Rectangle<int>(k.scaleX + 24 * i - 2, 0, 24, k.h));
        }

        // The guide buttons are anchored to the right edge and ignore the left group's shift.
        EXPECT_EQ(Probe::guideBounds(strip), Rectangle<int>(k.w - 26, k.c, 18, 18));
        EXPECT_EQ(Probe::guidePrevBounds(strip), Rectangle<int>(k.w - 86, k.c, 24, 18));
        EXPECT_EQ(Probe::guideNextBounds(strip), Rectangle<int>(k.w - 58, k.c, 24, 18));
    }
}

// The override stops resized() from laying the strip out, so these checks pass only if mouseDown
// and paint lay it out themselves.
TEST(BottomStripLayout, PaintAndClickLayOutAStripThatWasNeverResized)
{
    // An owner whose own resized() skips the strip's layout.
    struct UnlaidStrip : ka::BottomStrip
    {
        void resized() override {}
    };

    UnlaidStrip clicked;
    clicked.setSize(945, 32);
    // Precondition: no layout yet, so the later rectangle proves that mouseDown computed it.
    ASSERT_TRUE(Probe::initBounds(clicked).isEmpty());
    int inits = 0;
    clicked.onInit = [&inits] { ++inits; };
    // x 360 lies inside INIT (354..387) only once the layout exists.
    clicked.mouseDown(kit_test::mouseAt(clicked, 360.0f, 16.0f));
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(Probe::initBounds(clicked), Rectangle<int>(354, 7, 34, 18));

    UnlaidStrip painted;
    painted.setSize(945, 32);
    painted.setTheme(productTheme());
    const auto image = kit_test::render(painted);
    // Scale 2 sits at 410 + 2 * 24 = 458; pixel 434 is the middle button's left edge, which is lit
    // because no scale was set.
    EXPECT_EQ(Probe::scaleBounds(painted, 2), Rectangle<int>(458, 7, 20, 18));
    EXPECT_EQ(image.getPixelAt(434, 16), accent) << "the lit M";
}

//==============================================================================
TEST_F(StripFixture, ClickDispatch)
{
    struct Case
    {
        // setup is optional and runs on a fresh strip; expected lists the recorder names fired by
        // the one click.
        const char* what;
        std::function<void(ka::BottomStrip&)> setup;
        int x, y;
        Events expected;
    };

    // The second argument marks the preset modified, which is what makes SAVE respond in the first
    // two rows.
    const auto modified = [](ka::BottomStrip& s) { s.setPresetName("Init", true); };
    const auto guideOffered = [](ka::BottomStrip& s) { s.guideAvailable = true; };
    const auto touring = [](ka::BottomStrip& s)
    {
        s.guideAvailable = true;
        // The arguments are the tour flag, the page, the page count and the title;
        // GuideLineArrowsFollowThePage shows page 0 and page 3 of 4 as the ends.
        s.setGuideState(true, 1, 4, "PREAMP");
    };

    // The ? box is 919..936 by 7..24, but its hit area reaches 3 pixels further left (916 hits,
    // 915 misses) and 3 pixels higher (y 4 hits, 3 misses). A/B has no such margin. The tour
    // arrows accept 857 (prev starts at 859) and y 27 (next ends at row 24). Scale 0.3375 disables
    // ?, and a tour flag without guideAvailable leaves A/B live.
    const Case cases[] = {
        {"SAVE while not modified", {}, 272, 16, {}},
        {"SAVE while modified", modified, 272, 16, {"save"}},
        {"A/B", {}, 330, 16, {"ab"}},
        {"2 pixels above A/B", {}, 330, 5, {}},
        {"2 pixels left of A/B", {}, 312, 16, {}},
        {"INIT", {}, 360, 16, {"init"}},
        {"inside ?", guideOffered, 927, 16, {"guide"}},
        {"2 pixels left of ?", guideOffered, 917, 16, {"guide"}},
        {"3 pixels left of ?", guideOffered, 916, 16, {"guide"}},
        {"4 pixels left of ?", guideOffered, 915, 16, {}},
        {"3 pixels above ?", guideOffered, 925, 4, {"guide"}},
        {"4 pixels above ?", guideOffered, 925, 3, {}},
        {"? without a tour", {}, 927, 16, {}},
        {"? at the smallest scale",
         [](ka::BottomStrip& s)
         {
             s.guideAvailable = true;
             s.setScale(0.3375f);
         },
         927,
         16,
         {}},
        {"guide arrows dead outside the tour", guideOffered, 870, 16, {}},
        {"tour: left arrow", touring, 870, 16, {"prev"}},
        {"tour: 2 pixels left of left arrow", touring, 857, 16, {"prev"}},
        {"tour: right arrow", touring, 899, 16, {"next"}},
        {"tour: 3 pixels below right arrow", touring, 899, 27, {"next"}},
        {"tour: ?", touring, 927, 16, {"guide"}},
        {"tour: A/B is dead", touring, 330, 16, {}},
        {"tour: INIT is dead", touring, 360, 16, {}},
        {"tour: SAVE is dead",
         [](ka::BottomStrip& s)
         {
             s.setPresetName("x", true);
             s.guideAvailable = true;
             s.setGuideState(true, 1, 4, "T");
         },
         272,
         16,
         {}},
        {"tour flag without a tour offered",
         [](ka::BottomStrip& s) { s.setGuideState(true, 1, 4, "T"); },
         330,
         16,
         {"ab"}},
        {"tour flag at the smallest scale",
         [](ka::BottomStrip& s)
         {
             s.guideAvailable = true;
             s.setScale(0.3375f);
             s.setGuideState(true, 1, 4, "T");
         },
         330,
         16,
         {"ab"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh strip and a fresh SetUp for each case keep one case's state out of the next.
        strip = std::make_unique<ka::BottomStrip>();
        SetUp();
        log.clear();

        if (c.setup)
            c.setup(*strip);

        click(c.x, c.y);
        EXPECT_EQ(log.events, c.expected);
        // No case clicks the scale zone, so pumping messages must not bring a scale choice either.
        kit_test::dispatchPending();
        EXPECT_TRUE(scales.empty());
    }
}

TEST_F(StripFixture, NarrowStripDispatchFollowsTheShiftedLayout)
{
    strip->setSize(300, 32);
    strip->setPresetName("Init", true);

    // At 300 wide the layout table puts SAVE at 66..105 and A/B at 128.
    click(66, 16);  // SAVE moved to x 66
    // One pixel left of SAVE, so no event may be logged.
    click(65, 16);  // left of SAVE: the preset name area (no menu wired here)
    click(128, 16); // A/B
    EXPECT_EQ(log.events, (Events{"save", "ab"}));
}

TEST_F(StripFixture, ScaleChoiceArrivesLaterAndOnlyOnce)
{
    struct Case
    {
        int x;
        float expected;
    };
    // Clicked at y 31, below the drawn buttons (rows 7..24) but inside the full-height hit zones:
    // S spans 408..431, M 432..455 and L 456..479.
    const Case cases[] = {{408, 0.3375f}, {431, 0.3375f}, {432, 0.45f}, {456, 0.6f}, {479, 0.6f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        scales.clear();
        click(c.x, 31);
        // The choice must be posted, not delivered from inside mouseDown. The dispatchPending
        // after the wait confirms that only one delivery arrives.
        EXPECT_TRUE(scales.empty()) << "delivered inside the click";
        ASSERT_TRUE(kit_test::dispatchUntil([this] { return !scales.empty(); }));
        kit_test::dispatchPending();
        EXPECT_EQ(scales, std::vector<float>{c.expected});
    }

    scales.clear();
    // 480 is one pixel past L's hit zone, which ends at 479.
    click(480, 16); // right of the "L" zone
    kit_test::dispatchPending();
    EXPECT_TRUE(scales.empty());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(StripFixture, ScaleButtonsStayLiveDuringTheTour)
{
    strip->guideAvailable = true;
    strip->setGuideState(true, 2, 4, "TAPE");

    // 466 is inside L (456..479); the tour hides the preset controls but leaves the scale buttons
    // working.
    click(466, 16);
    ASSERT_TRUE(kit_test::dispatchUntil([this] { return !scales.empty(); }));
    EXPECT_EQ(scales, std::vector<float>{0.6f});
}

TEST_F(StripFixture, ScaleChoiceIsDroppedWhenTheStripIsGone)
{
    bool called = false;
    strip->onScaleSelected = [&called](float) { called = true; };

    click(466, 16);
    // Destroying the strip before its posted delivery runs must keep the callback from running.
    strip.reset();
    kit_test::dispatchPending();
    EXPECT_FALSE(called);
}

TEST_F(StripFixture, ClickingASetScaleOnlyAsksTheOwner)
{
    // 410 is S. The fixture's callback only records the value and never calls setScale, so the
    // strip keeps showing M.
    click(410, 16);
    kit_test::dispatchPending();

    // The strip lights what the owner set, not what was clicked.
    const auto image = paint();
    const auto m = Probe::scaleBounds(*strip, 1);
    const auto s = Probe::scaleBounds(*strip, 0);
    EXPECT_EQ(image.getPixelAt(m.getX(), m.getCentreY()), accent);
    EXPECT_EQ(image.getPixelAt(s.getX(), s.getCentreY()), ka::palette::background);
}

//==============================================================================
TEST_F(StripFixture, ModifiedPresetShowsTheSaveButton)
{
    // The SAVE rectangle stays the same whether or not the preset is modified; only its drawing
    // changes.
    const auto save = Probe::saveBounds(*strip);

    strip->setPresetName("Bass Fat", false);
    auto image = paint();
    // Unmodified: the SAVE area is plain background and the name is in primaryText. The modified
    // case below flips both to the accent.
    EXPECT_TRUE(kit_test::areaIsUniform(image, save, ka::palette::background));
    EXPECT_TRUE(kit_test::areaContainsColour(image, Probe::nameBounds(*strip), ka::palette::primaryText));
    EXPECT_FALSE(kit_test::areaContainsColour(image, Probe::nameBounds(*strip), accent));

    strip->setPresetName("Bass Fat", true);
    image = paint();
    EXPECT_EQ(image.getPixelAt(save.getX(), save.getCentreY()), accent);
    EXPECT_EQ(image.getPixelAt(save.getRight() - 1, save.getCentreY()), accent);
    EXPECT_TRUE(kit_test::areaContainsColour(image, Probe::nameBounds(*strip), accent));
    EXPECT_FALSE(kit_test::areaContainsColour(image, Probe::nameBounds(*strip), ka::palette::primaryText));

    // The name is followed by " *": the modified name reaches further right.
    const auto rightmostInk = [this](const juce::Image& img)
    {
        const auto area = Probe::nameBounds(*strip);
        int last = -1;

        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = 2; y < area.getBottom(); ++y)
                if (img.getPixelAt(x, y) != ka::palette::background)
                    last = x;

        return last;
    };
    const int modifiedEnd = rightmostInk(image);
    strip->setPresetName("Bass Fat", false);
    // The modified name must reach more than 10 pixels further right than the plain one.
    EXPECT_GT(modifiedEnd, rightmostInk(paint()) + 10);
}

TEST_F(StripFixture, StaticPartsOfTheNormalLook)
{
    const auto image = paint();

    // Top line: the accent at alpha 0.6 over the background.
    const auto top = ka::palette::background.overlaidWith(accent.withAlpha(0.6f));
    // x 600 lies clear of every button. Row 0 is allowed 1 per channel for blending rounding, and
    // row 1 must already be background.
    const auto pixel = image.getPixelAt(600, 0);
    EXPECT_NEAR(pixel.getRed(), top.getRed(), 1);
    EXPECT_NEAR(pixel.getGreen(), top.getGreen(), 1);
    EXPECT_NEAR(pixel.getBlue(), top.getBlue(), 1);
    EXPECT_EQ(image.getPixelAt(600, 1), ka::palette::background);

    // Separators from y 6 to h - 6, the A/B outline in the accent, INIT in muted text.
    EXPECT_EQ(image.getPixelAt(Probe::separatorX1(*strip), 16), ka::palette::divider);
    // With h 32 a separator covers rows 6 through 25: row 6 is divider, rows 5 and 26 are
    // background.
    EXPECT_EQ(image.getPixelAt(Probe::separatorX2(*strip), 6), ka::palette::divider);
    EXPECT_EQ(image.getPixelAt(Probe::separatorX2(*strip), 5), ka::palette::background);
    EXPECT_EQ(image.getPixelAt(Probe::separatorX2(*strip), 26), ka::palette::background);
    EXPECT_EQ(image.getPixelAt(Probe::abBounds(*strip).getX(), 16), accent);
    EXPECT_EQ(image.getPixelAt(Probe::initBounds(*strip).getX(), 16), ka::palette::mutedText);

    // Only the current scale ("M") is outlined.
    for (int i = 0; i < 3; ++i)
    {
        const auto r = Probe::scaleBounds(*strip, i);
        EXPECT_EQ(image.getPixelAt(r.getX(), r.getCentreY()), i == 1 ? accent : ka::palette::background) << i;
    }
}

TEST_F(StripFixture, RightEndTextDependsOnTheRoomLeft)
{
    // Measured with the strip's own font and size, so the expected text positions follow any
    // change in how the text renders.
    const auto font = ka::fonts::get(ka::fonts::MonoRegular, 9.0f);
    const float vw = ka::textWidth(font, "v2.1.0");
    const float pw = ka::textWidth(font, "LUMADRIFT");
    const float mw = ka::textWidth(font, "KESTROVAN AUDIO");
    const float gw = ka::textWidth(font, "  ");
    const juce::Colour bg = ka::palette::background;

    // 945 with the guide button: room = 919 - 478 - 12 = 429, all three texts.
    strip->guideAvailable = true;
    auto image = paint();
    {
        // 945 - 18 - 8 = 919, the ? button's left edge, which is the right limit for the text
        // while the guide is offered.
        const int right = 945 - 18 - 8;
        // The maker starts this far left: maker, a two-space gap, product, 10 pixels, version,
        // then a 6-pixel inset.
        const int x0 = right - (int)(mw + gw + pw + 10.0f + vw) - 6;
        EXPECT_FALSE(kit_test::areaIsUniform(image, {x0, 2, (int)mw + 2, 30}, bg)) << "maker";
        EXPECT_FALSE(kit_test::areaIsUniform(image, {x0 + (int)(mw + gw), 2, (int)pw + 2, 30}, bg)) << "product";
        EXPECT_FALSE(kit_test::areaIsUniform(image, {right - (int)vw - 6, 2, (int)vw + 4, 30}, bg)) << "version";
        // 480 is just past the L button (458 + 20 = 478); nothing may be drawn between there and
        // the maker.
        EXPECT_TRUE(kit_test::areaIsUniform(image, {480, 2, x0 - 480, 30}, bg));
        EXPECT_FALSE(kit_test::areaIsUniform(image, Probe::guideBounds(*strip), bg)) << "? button";
    }

    // 708 at the smallest scale: no "?", room = 708 - 490 = 218, product and version only.
    strip->setSize(708, 32);
    strip->setScale(0.3375f);
    image = paint();
    {
        // With the maker dropped and no ?, the product's x is measured from the strip's own right
        // edge.
        const int productX = 708 - (int)(pw + vw + 16.0f);
        EXPECT_FALSE(kit_test::areaIsUniform(image, {productX, 2, (int)pw + 2, 30}, bg)) << "product";
        EXPECT_FALSE(kit_test::areaIsUniform(image, {708 - (int)vw - 6, 2, (int)vw + 4, 30}, bg)) << "version";
        EXPECT_TRUE(kit_test::areaIsUniform(image, {480, 2, productX - 480, 30}, bg)) << "no maker";
        EXPECT_EQ(image.getPixelAt(Probe::scaleBounds(*strip, 0).getX(), 16), accent) << "S lit";
    }

    // Narrower still: only the version while it fits, then nothing.
    strip->setSize(600, 32); // room 600 - 478 - 12 = 110
    image = paint();
    EXPECT_TRUE(kit_test::areaIsUniform(image, {480, 2, 600 - (int)vw - 6 - 480, 30}, bg));
    EXPECT_FALSE(kit_test::areaIsUniform(image, {600 - (int)vw - 6, 2, (int)vw + 4, 30}, bg));

    // This leaves room of the version's width plus 5, and the test expects the strip to draw no
    // text at all there.
    strip->setSize(478 + 12 + (int)vw + 5, 32); // room one pixel short of the version
    image = paint();
    EXPECT_TRUE(kit_test::areaIsUniform(image, {480, 2, strip->getWidth() - 480, 30}, bg));
}

TEST_F(StripFixture, GuideLineArrowsFollowThePage)
{
    strip->guideAvailable = true;
    const auto prev = Probe::guidePrevBounds(*strip);
    const auto next = Probe::guideNextBounds(*strip);
    // readableOnDark derives from the accent the colour used for the tour's outlines and fills.
    const auto readable = ka::StripTheme::readableOnDark(accent);
    const juce::Colour bg = ka::palette::background;

    struct Case
    {
        int page;
        bool prevEnabled, nextEnabled;
    };
    for (const auto& c : {Case{0, false, true}, Case{1, true, true}, Case{3, true, false}})
    {
        SCOPED_TRACE(c.page);
        strip->setGuideState(true, c.page, 4, "TITLE");
        const auto image = paint();

        for (const auto& [area, enabled] : {std::pair{prev, c.prevEnabled}, std::pair{next, c.nextEnabled}})
        {
            // An enabled arrow has a readable outline and a fill of readable at alpha 0.14; a
            // disabled arrow has a divider outline and no fill.
            EXPECT_EQ(image.getPixelAt(area.getX(), area.getY() + 2), enabled ? readable : ka::palette::divider);
            const auto inside = image.getPixelAt(area.getX() + 2, area.getY() + 2);
            if (enabled)
                EXPECT_EQ(inside, bg.overlaidWith(readable.withAlpha(0.14f)));
            else
                EXPECT_EQ(inside, bg);
        }

        // The preset controls are gone: no A/B outline, no separators.
        EXPECT_NE(image.getPixelAt(Probe::abBounds(*strip).getX(), 16), accent);
        // During the tour, separator 2's column is plain background.
        EXPECT_EQ(image.getPixelAt(Probe::separatorX2(*strip), 16), bg);
        // The "?" shows its active look.
        EXPECT_EQ(image.getPixelAt(Probe::guideBounds(*strip).getX(), 16), readable);
    }

    // At the smallest scale the guide line gives way to the normal look.
    strip->setScale(0.3375f);
    const auto image = paint();
    EXPECT_EQ(image.getPixelAt(Probe::abBounds(*strip).getX(), 16), accent);
    const auto guide = Probe::guideBounds(*strip);
    EXPECT_EQ(image.getPixelAt(guide.getX(), guide.getY()), bg) << "no ? outline";
    EXPECT_EQ(image.getPixelAt(guide.getRight() - 1, guide.getY()), bg);
}
