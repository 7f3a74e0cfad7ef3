#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// Where the panel's controls sit, in design units of the 2100 x 880 canvas, and
// how the drawn controls move. The pictures are painted to agree with the
// window's layout: each printed label, scale and slot lands where the window
// puts its control.
namespace art_layout
{
/** Pixels per design unit of the panel photograph and of the knob frames. */
inline constexpr float photoScale = 1.2f;

inline constexpr int panelPixelsWide = 2520;
inline constexpr int panelPixelsHigh = 1056;

inline constexpr int knobFrameSize = 252;
inline constexpr int knobFrameCount = 101;

struct Knob
{
    const char* label;
    juce::Point<float> centre;
};

inline const Knob trimKnob{"TRIM", {175.83f, 405.0f}};
inline const Knob eqHighKnob{"EQ HIGH", {527.5f, 403.33f}};
inline const Knob driveKnob{"DRIVE", {888.33f, 405.0f}};
inline const Knob flutterKnob{"FLUTTER / WOW", {1220.0f, 405.0f}};
inline const Knob eqLowKnob{"EQ LOW", {527.5f, 705.83f}};
inline const Knob ageKnob{"AGE", {890.0f, 705.83f}};
inline const Knob biasKnob{"BIAS", {1220.0f, 705.83f}};
inline const Knob ghostKnob{"GHOST", {1600.0f, 705.83f}};

/** Rectangles of the switches and buttons (x, y, width, height). */
inline const juce::Rectangle<float> tapeInSwitch{879.0f, 165.0f, 155.0f, 46.0f};
inline const juce::Rectangle<float> speedSwitch{1193.0f, 165.0f, 155.0f, 46.0f};
inline const juce::Rectangle<float> gainModeSwitch{45.0f, 618.3f, 120.0f, 235.0f};
inline const juce::Rectangle<float> autoGainSwitch{190.0f, 618.3f, 115.0f, 235.0f};
inline const juce::Rectangle<float> powerSwitch{1895.0f, 20.8f, 122.5f, 160.0f};
inline const juce::Rectangle<float> typeButton{1535.0f, 336.0f, 215.0f, 55.0f};
inline const juce::Rectangle<float> dbxButton{1535.0f, 445.0f, 215.0f, 55.0f};

/** The three sections of the panel. */
inline const juce::Rectangle<float> preampSection{10.0f, 148.0f, 678.0f, 722.0f};
inline const juce::Rectangle<float> tapeSection{712.0f, 148.0f, 676.0f, 722.0f};
inline const juce::Rectangle<float> outputSection{1388.0f, 10.0f, 702.0f, 860.0f};

/** Output fader: the cap (200 x 200 design units) is centred on faderX and its
    top edge travels from faderTop (value 1) to faderBottom - capSide (value 0). */
inline constexpr float faderX = 1962.0f;
inline constexpr float faderTop = 249.0f;
inline constexpr float faderBottom = 820.0f;
inline constexpr float faderCapSide = 200.0f;

/** Vertical centre of the fader cap for a fader value 0..1. */
inline float faderCapCentreY(float value) noexcept
{
    return faderTop + (faderBottom - faderTop - faderCapSide) * (1.0f - value) + 0.5f * faderCapSide;
}

/** The meter face picture (415 x 228 pixels) is stretched over this rectangle. */
inline const juce::Rectangle<float> meterFace{1390.0f, 18.0f, 414.0f, 228.0f};
inline constexpr int meterPixelsWide = 415;
inline constexpr int meterPixelsHigh = 228;
/** The needle is clipped to this window and turns about the pivot below it. */
inline const juce::Rectangle<float> needleWindow{1403.0f, 29.0f, 391.0f, 202.0f};
inline const juce::Point<float> needlePivot{1599.0f, 337.0f};

/** Needle angle in radians (screen y down) for a level in dB: -130 degrees at
    -30 dB and below, -50 degrees at +3 dB and above, linear in dB between. */
inline double needleAngle(double dB) noexcept
{
    const double clamped = juce::jlimit(-30.0, 3.0, dB);
    return juce::degreesToRadians(-130.0 + 80.0 * (clamped + 30.0) / 33.0);
}

/** A point of the design canvas in meter face pixels. */
inline juce::Point<double> designToMeterPixels(juce::Point<double> design) noexcept
{
    return {(design.x - meterFace.getX()) * meterPixelsWide / meterFace.getWidth(),
            (design.y - meterFace.getY()) * meterPixelsHigh / meterFace.getHeight()};
}

/** A point at distance radius along the needle's ray for a level, in meter face pixels. */
inline juce::Point<double> meterPointOnRay(double dB, double radius) noexcept
{
    const double a = needleAngle(dB);
    return designToMeterPixels({needlePivot.x + radius * std::cos(a), needlePivot.y + radius * std::sin(a)});
}

/** Knob travel: 270 degrees, from 135 degrees left of straight up (frame 0) to
    135 degrees right of it (last frame). Clockwise from up, in radians. */
inline constexpr float knobTravelHalf = 2.35619449f;

inline float knobAngleForValue(float value) noexcept
{
    return -knobTravelHalf + 2.0f * knobTravelHalf * value;
}

inline float knobAngleForFrame(int frame) noexcept
{
    return knobAngleForValue((float)frame / (float)(knobFrameCount - 1));
}

/** Unit vector on screen (y down) for an angle measured clockwise from up. */
inline juce::Point<float> directionFromUp(float angle) noexcept
{
    return {std::sin(angle), -std::cos(angle)};
}
} // namespace art_layout
