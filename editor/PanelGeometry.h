#pragma once

#include <juce_graphics/juce_graphics.h>

// Design units of the 2100 x 880 panel canvas turned into pixels at scale s.
namespace panel_geometry
{
inline constexpr int designWidth = 2100;
inline constexpr int designHeight = 880;

/** A single-precision product truncated toward zero. */
constexpr int truncated(float designUnits, float s) noexcept
{
    return (int)(designUnits * s);
}

/** A product computed in double precision and rounded half away from zero. */
inline int rounded(float designUnits, float s) noexcept
{
    return (int)std::round((double)designUnits * (double)s);
}

/** Each of x, y, width and height truncated. */
inline juce::Rectangle<int> truncatedRect(float x, float y, float w, float h, float s) noexcept
{
    return {truncated(x, s), truncated(y, s), truncated(w, s), truncated(h, s)};
}

/** Each of x, y, width and height rounded. */
inline juce::Rectangle<int> roundedRect(float x, float y, float w, float h, float s) noexcept
{
    return {rounded(x, s), rounded(y, s), rounded(w, s), rounded(h, s)};
}

/** A knob: a square of side round(210 s) centred on the rounded centre. */
inline juce::Rectangle<int> knobRect(float cx, float cy, float s) noexcept
{
    const auto side = rounded(210.0f, s);
    return {rounded(cx, s) - side / 2, rounded(cy, s) - side / 2, side, side};
}

/** The VU meter area the timer repaints. */
inline juce::Rectangle<int> meterRepaintRect(float s) noexcept
{
    return truncatedRect(1390.0f, 18.0f, 414.0f, 260.0f, s);
}

/** The fader area the timer repaints. */
inline juce::Rectangle<int> faderRepaintRect(float s) noexcept
{
    return truncatedRect(1862.0f, 200.0f, 200.0f, 680.0f, s);
}
} // namespace panel_geometry
