#pragma once

#include "blocks/AntialiasedSaturator.h"

#include <algorithm>
#include <cmath>

// Pade approximant of tanh, exactly +-1 beyond +-3 (continuous there).
inline double fastTanh(double x)
{
    if (x < -3.0)
        return -1.0;
    if (x > 3.0)
        return 1.0;
    const double x2 = x * x;
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

// Linear up to |x| = threshold, then a tanh knee approaching +-(threshold + width).
inline double softClip(double x, double threshold, double width)
{
    const double d = std::abs(x);
    if (d <= threshold)
        return x;
    const double e = (d - threshold) / width;
    const double sign = x >= 0.0 ? 1.0 : -1.0;
    return sign * (threshold + width * fastTanh(e));
}

// Antiderivative, as a function of |x|, of the part softClip removes
// (x - softClip(x)); 0 inside the threshold.
inline double softClipAntiderivative(double x, double threshold, double width)
{
    const double ax = std::abs(x);
    if (ax <= threshold)
        return 0.0;
    const double d = ax - threshold;
    const double u = d / width;
    const double u2 = u * u;
    // G(3) = (4/3) ln 4 + 1/2 keeps the two pieces continuous.
    const double g = u <= 3.0 ? 1.3333333333333333 * std::log1p(u2 * 0.3333333333333333) + u2 * 0.05555555555555555
                              : u - 3.0 + 2.348392481493187;
    return d * d / 2.0 - width * width * g;
}

// softClip as a curve for antialiasedSaturation.
//
// Across a large jump (a loud transient after silence, or back) the average
// of the removed part lags far behind x, and x minus it would land well
// outside the clipper's range: +6 from 0 to 10 with a ceiling of 1. The
// result is held within +-(threshold + width), the ceiling softClip itself
// approaches, which leaves every ordinary step untouched.
struct SoftClipCurve
{
    double threshold, width;

    bool isLinear(double x) const { return std::abs(x) <= threshold; }
    double transfer(double x) const { return softClip(x, threshold, width); }
    double removedAntiderivative(double x) const { return softClipAntiderivative(x, threshold, width); }
    double limit(double y) const
    {
        const double ceiling = threshold + width;
        return std::clamp(y, -ceiling, ceiling);
    }
};

// softClip with first-order antiderivative anti-aliasing (AntialiasedSaturator.h).
// `previousInput` is the clipper's one-value memory (receives x).
inline double softClipADAA(double x, double& previousInput, double threshold, double width)
{
    return antialiasedSaturation(SoftClipCurve{threshold, width}, x, previousInput);
}
