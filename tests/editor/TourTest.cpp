// The guided tour's targets, its mirror on the strip and the scale change.
#include "EditorTestSupport.h"

using namespace editor_test;

namespace
{
struct Tour : EditorFixture
{
    // Both accessors dereference the editor, so they need an open editor.
    ka::TourOverlay& tour() { return EditorProbe::tour(*editor); }
    // Returns an empty rectangle for an id the tour does not know.
    juce::Rectangle<int> target(const char* id) { return EditorProbe::tourTarget(*editor, id); }
};

struct TargetCase
{
    float scale;
    const char* id;
    juce::Rectangle<int> expected;
};
} // namespace

TEST_F(Tour, TargetsScaleWithTheEditorRoundingEachProduct)
{
    // Ids must match exactly: a different case, a partial word or an empty id all give an empty
    // rectangle. The knob's size is 200 times the scale in both rows, 90 and 120.
    const TargetCase cases[] = {
        {0.45f, "inputGain", {34, 137, 90, 90}},
        {0.45f, "panel.output", {625, 4, 316, 387}}, // 10 x 0.45 = 4.5 rounds to 4
        {0.6f, "inputGain", {46, 183, 120, 120}},
        {0.6f, "panel.output", {833, 6, 421, 516}},
        {0.45f, "INPUTGAIN", {}},
        {0.45f, "knob", {}},
        {0.45f, "", {}},
    };

    for (const auto& c : cases)
    {
        // Each case sets its scale first, so the lookup sees the layout at that scale.
        strip().onScaleSelected(c.scale);
        EXPECT_EQ(target(c.id), c.expected) << c.id << " at " << c.scale;
    }
}

TEST_F(Tour, StripCountsFourPagesAndShowsThePageTitle)
{
    ASSERT_TRUE(strip().guideAvailable);
    ASSERT_FALSE(tour().isVisible());

    // While the tour is closed the arrows neither move the page nor open it.
    strip().onGuideNext(); // closed: the arrows do nothing
    EXPECT_EQ(tour().page, 0);

    strip().onGuide();
    EXPECT_TRUE(tour().isVisible());
    EXPECT_TRUE(strip().guideActive);
    EXPECT_EQ(strip().guidePage, 0);
    // The strip counts four pages, while the content checked below holds three.
    EXPECT_EQ(strip().guidePageCount, 4);
    EXPECT_EQ(strip().guideTitle, "START");

    // Five steps from page 0 stop at page 3, so moving forward stops at the last page.
    for (int i = 0; i < 5; ++i)
        strip().onGuideNext();
    EXPECT_EQ(strip().guidePage, 3);
    EXPECT_EQ(strip().guideTitle, "OUTPUT");
    strip().onGuidePrev();
    EXPECT_EQ(strip().guideTitle, "TAPE");

    strip().onGuide(); // closes
    EXPECT_FALSE(tour().isVisible());
    EXPECT_FALSE(strip().guideActive);

    strip().onGuide(); // reopens at the intro page
    EXPECT_EQ(tour().page, 0);
    EXPECT_EQ(strip().guideTitle, "START");
}

TEST_F(Tour, SmallestScaleClosesItWhileLargerScalesKeepItOpenAndRelaid)
{
    strip().onGuide();
    strip().onScaleSelected(0.6f);
    EXPECT_TRUE(tour().isVisible());
    // At 0.6 the overlay covers the whole editor.
    EXPECT_EQ(tour().getBounds(), juce::Rectangle<int>(0, 0, 1260, 528));

    // The smallest scale closes the tour and clears the strip's guide flag as well.
    strip().onScaleSelected(0.3375f);
    EXPECT_FALSE(tour().isVisible());
    EXPECT_FALSE(strip().guideActive);
}

TEST_F(Tour, ContentNamesTheProductAndKeepsItsTypography)
{
    const auto& content = tour().content;
    // These are the three content pages, which are separate from the strip's page titles.
    ASSERT_EQ(content.pages.size(), 3u);
    EXPECT_EQ(content.pages[0].title, "Preamp");
    EXPECT_EQ(content.pages[1].items.size(), 6u);
    EXPECT_EQ(content.pages[1].items[1].text,
              juce::String::fromUTF8("1\xe2\x85\x9e ips: more hiss and wow, top ends near 8\xe2\x80\x93"
                                     "11 kHz."));
    EXPECT_EQ(content.pages[0].items[1].text, juce::String::fromUTF8("Boost or cut at 10 kHz, \xe2\x88\x92"
                                                                     "10.7 to +10.2 dB."));
    // Built outside a plug-in wrapper: no format name.
    EXPECT_EQ(content.footer, "Lumadrift 2.1.0");

    // Every item of every page has a place on the panel.
    for (const auto& page : content.pages)
    {
        // Each page needs at least one target, and toRawUTF8 gives the lookup its const char* id.
        EXPECT_FALSE(target(page.targets[0].toRawUTF8()).isEmpty()) << page.title;
        for (const auto& item : page.items)
            EXPECT_FALSE(target(item.id.toRawUTF8()).isEmpty()) << item.id;
    }
}
