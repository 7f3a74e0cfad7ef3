// Knob film strips (frame choice, merge, process-wide sharing) and switch pictures.
#include "EditorTestSupport.h"

#include "KitTestSupport.h"
#include "KnobSpriteCache.h"

using namespace editor_test;

// With 101 frames, frames run 0 to 100: 0.5 gives 50, and 0.999 gives 99 because 99.9 is
// truncated. Positions above 1 and infinity clamp to 100, while positions below 0 and NaN give 0.
TEST(KnobFrame, TruncatesThePositionAndClampsOutsideTheTravel)
{
    const struct
    {
        float position;
        int frame;
    } cases[] = {
        {0.0f, 0},
        {0.5f, 50},
        {0.999f, 99},
        {1.0f, 100},
        {1.7f, 100},
        {-0.3f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 100},
    };

    for (const auto& c : cases)
        EXPECT_EQ(SpriteKnobLNF::frameFor(c.position, 101), c.frame) << c.position;
}

TEST(KnobFrame, DrawsTheChosenFrameStretchedIntoTheSlider)
{
    // Three 2 x 2 frames: red, green, blue.
    juce::Image strip(juce::Image::ARGB, 6, 2, true);
    const juce::Colour frameColours[] = {juce::Colours::red, juce::Colours::lime, juce::Colours::blue};
    for (int frame = 0; frame < 3; ++frame)
        strip.clear({frame * 2, 0, 2, 2}, frameColours[frame]);

    SpriteKnobLNF lnf;
    lnf.sprite = std::make_shared<const juce::Image>(strip);
    lnf.frameWidth = lnf.frameHeight = 2;
    lnf.numFrames = 3;
    juce::Slider slider;

    // With three frames, 0.2 gives 0.4 and truncates to frame 0, 0.6 gives 1.2 and frame 1, and
    // 1.0 gives frame 2.
    for (const auto& [position, expected] : {std::pair{0.2f, 0}, std::pair{0.6f, 1}, std::pair{1.0f, 2}})
    {
        juce::Image target(juce::Image::ARGB, 20, 20, true);
        juce::Graphics g(target);
        lnf.drawRotarySlider(g, 0, 0, 20, 20, position, 0.0f, 1.0f, slider);
        // Only the middle 8 x 8 of the 20 x 20 target is checked, so the test does not depend on
        // the scaled frame's edges.
        EXPECT_TRUE(kit_test::areaIsUniform(target, {6, 6, 8, 8}, frameColours[expected])) << position;
    }
}

// The framework's image cache knows pictures by the address of their bytes; test
// buffers come and go at reused addresses, so each merge test starts with it empty.
struct KnobStripMerge : testing::Test
{
    // Runs before each test, dropping cached pictures that nothing holds any more.
    void SetUp() override { juce::ImageCache::releaseUnusedImages(); }
};

TEST_F(KnobStripMerge, TakesColourFromOneImageAndOpacityFromTheOthersGreyLevel)
{
    juce::Image colour(juce::Image::RGB, 2, 1, false);
    colour.setPixelAt(0, 0, juce::Colour(200, 40, 10));
    colour.setPixelAt(1, 0, juce::Colour(10, 220, 90));
    juce::Image grey(juce::Image::RGB, 2, 1, false);
    grey.setPixelAt(0, 0, juce::Colour(255, 255, 255));
    grey.setPixelAt(1, 0, juce::Colour(0, 0, 0));

    // Both images are encoded so the merge is fed bytes as it would be from stored PNG data.
    const auto colourPng = pngBytes(colour);
    const auto greyPng = pngBytes(grey);
    const auto merged =
        mergeColourAndAlpha(colourPng.getData(), (int)colourPng.getSize(), greyPng.getData(), (int)greyPng.getSize());

    ASSERT_TRUE(merged.isValid());
    EXPECT_EQ(merged.getFormat(), juce::Image::ARGB);
    // A white grey pixel keeps the colour pixel fully opaque and unchanged.
    EXPECT_EQ(merged.getPixelAt(0, 0), juce::Colour(200, 40, 10));
    // A black grey pixel makes that pixel fully transparent.
    EXPECT_EQ(merged.getPixelAt(1, 0).getAlpha(), 0);
}

TEST_F(KnobStripMerge, RefusesUndecodableOrMismatchedImages)
{
    const auto small = pngBytes(solidImage(2, 1, juce::Colours::grey));
    const auto large = pngBytes(solidImage(3, 1, juce::Colours::grey));
    const char garbage[] = "not an image";

    // Widths 2 and 3 differ, so no merge is made.
    EXPECT_FALSE(
        mergeColourAndAlpha(small.getData(), (int)small.getSize(), large.getData(), (int)large.getSize()).isValid());
    // The merge is refused when the colour bytes do not decode.
    EXPECT_FALSE(mergeColourAndAlpha(garbage, (int)sizeof(garbage), small.getData(), (int)small.getSize()).isValid());
    // A zero byte count for the grey image is also refused.
    EXPECT_FALSE(mergeColourAndAlpha(small.getData(), (int)small.getSize(), garbage, 0).isValid());
}

TEST(KnobStrips, AreSharedByOpenEditorsAndMergedAfreshOnceAllHaveClosed)
{
    // Two processors with one editor each, so sharing is tested across separate plug-in instances.
    OstrelProcessor first, second;
    auto a = std::make_unique<OstrelEditor>(first);
    auto b = std::make_unique<OstrelEditor>(second);

    auto& panelA = EditorProbe::inner(*a);
    auto& panelB = EditorProbe::inner(*b);
    ASSERT_NE(panelA.knobRed.sprite, nullptr);
    EXPECT_TRUE(panelA.knobRed.sprite->isValid());
    EXPECT_EQ(panelA.knobRed.sprite->getWidth(), 25452);
    EXPECT_EQ(panelA.knobRed.sprite->getHeight(), 252);

    const SpriteKnobLNF* knobs[] = {&panelA.knobRed, &panelA.knobOrange, &panelA.knobGreen, &panelA.knobGreen2,
                                    &panelA.knobBlue};
    const SpriteKnobLNF* others[] = {&panelB.knobRed, &panelB.knobOrange, &panelB.knobGreen, &panelB.knobGreen2,
                                     &panelB.knobBlue};
    // The same colour is one image in both editors, but each of the five colours has its own
    // image.
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(knobs[i]->sprite.get(), others[i]->sprite.get()) << i;
        for (size_t j = i + 1; j < 5; ++j)
            EXPECT_NE(knobs[i]->sprite.get(), knobs[j]->sprite.get()) << i << " " << j;
    }

    // The weak pointer watches the image without keeping it alive.
    std::weak_ptr<const juce::Image> firstRed = panelA.knobRed.sprite;
    a.reset();
    // Closing one editor leaves the image held by the other.
    EXPECT_FALSE(firstRed.expired());
    b.reset();
    // Once the last editor closes, nothing holds the image.
    EXPECT_TRUE(firstRed.expired());

    // A new editor after all have closed must build a valid strip again.
    OstrelEditor fresh(first);
    EXPECT_TRUE(EditorProbe::inner(fresh).knobRed.sprite->isValid());
}

TEST(SwitchPicture, FollowsTheToggleStateOnlyNotHoverOrPress)
{
    SwitchLNF lnf;
    lnf.offImage = solidImage(10, 10, juce::Colours::darkred);
    lnf.onImage = solidImage(10, 10, juce::Colours::gold);
    juce::TextButton button("TYPE II");
    button.setLookAndFeel(&lnf);
    button.setBounds(0, 0, 30, 12);

    // Paints as the button would, background first and then text, into a fresh 30 x 12 image.
    const auto paint = [&](bool highlighted, bool down)
    {
        juce::Image image(juce::Image::ARGB, 30, 12, true);
        juce::Graphics g(image);
        lnf.drawButtonBackground(g, button, juce::Colours::black, highlighted, down);
        lnf.drawButtonText(g, button, highlighted, down);
        return image;
    };

    for (const bool on : {false, true})
    {
        button.setToggleState(on, juce::dontSendNotification);
        const auto colour = on ? juce::Colours::gold : juce::Colours::darkred;
        // The three states are idle, hovered and hovered while pressed, and none of them may
        // change the picture.
        for (const auto& [highlighted, down] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}})
            EXPECT_TRUE(kit_test::areaIsUniform(paint(highlighted, down), {2, 2, 26, 8}, colour))
                << on << highlighted << down;
    }

    button.setLookAndFeel(nullptr);
}
