#include "SpriteKnobLNF.h"

#include "KnobSpriteCache.h"

SpriteKnobLNF::~SpriteKnobLNF() = default;

int SpriteKnobLNF::frameFor(float sliderPosProportional, int frames) noexcept
{
    const auto lastFrame = juce::jmax(0, frames - 1);
    // Truncation, not rounding: the last frame shows only at the very end of the
    // travel. Out-of-range (and NaN) products are clamped before converting.
    const auto product = (float)lastFrame * sliderPosProportional;

    if (!(product > 0.0f))
        return 0;

    return product >= (float)lastFrame ? lastFrame : (int)product;
}

void SpriteKnobLNF::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                     float sliderPosProportional, float, float, juce::Slider&)
{
    if (sprite == nullptr || !sprite->isValid())
        return;

    const auto frame = frameFor(sliderPosProportional, numFrames);
    g.drawImage(*sprite, x, y, width, height, frame * frameWidth, 0, frameWidth, frameHeight, false);
}

void loadKnobSprite(SpriteKnobLNF& lnf, const void* colourData, int colourSize, const void* alphaData, int alphaSize)
{
    lnf.sprite = getSharedKnobSprite(colourData, colourSize, alphaData, alphaSize);
    lnf.frameWidth = 252;
    lnf.frameHeight = 252;
    lnf.numFrames = 101;
}
