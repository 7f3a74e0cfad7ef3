#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Draws a knob as one frame of a photographed film strip: frames of
    frameWidth x frameHeight side by side, frame 0 at the minimum of the travel. */
class SpriteKnobLNF : public juce::LookAndFeel_V4
{
public:
    ~SpriteKnobLNF() override;

    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The frame shown for a slider position (0..1; outside values are clamped). */
    static int frameFor(float sliderPosProportional, int numFrames) noexcept;

    /** The merged strip, shared with every other holder of the same strip. */
    std::shared_ptr<const juce::Image> sprite;
    int frameWidth = 252;
    int frameHeight = 252;
    int numFrames = 101;
};

/** Fills lnf with the process-wide strip merged from a colour JPEG and a
    greyscale opacity PNG, and sets the frame geometry of the strips. */
void loadKnobSprite(SpriteKnobLNF& lnf, const void* colourData, int colourSize, const void* alphaData, int alphaSize);
