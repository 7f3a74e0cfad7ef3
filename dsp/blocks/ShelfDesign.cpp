/*
 * Derives each shelf from the pre-warped term k and n = 1/(k + 1), which makes the implied a0
 * equal 1. A cut designs the boost of the same size, then swaps its numerator and denominator.
 */
#include "blocks/ShelfDesign.h"

#include <cmath>

namespace
{
// Pre-warped bilinear frequency term; this truncated pi is part of the design.
double prewarp(double frequencyHz, double sampleRate)
{
    return std::tan(3.14159265358979 * frequencyHz / sampleRate);
}
} // namespace

FirstOrderCoeffs makeFirstOrderHighShelf(double frequencyHz, double gainDb, double sampleRate)
{
    const double k = prewarp(frequencyHz, sampleRate);
    const double n = 1.0 / (k + 1.0);
    FirstOrderCoeffs c;
    // gainDb = 0 lands here: v = 1 gives b0 = 1 and b1 = a1, a flat filter.
    if (gainDb >= 0.0)
    {
        const double v = std::pow(10.0, gainDb / 20.0);
        c.b0 = (k + v) * n;
        c.b1 = (k - v) * n;
        c.a1 = (k - 1.0) * n;
    }
    else
    {
        const double v = std::pow(10.0, -gainDb / 20.0);
        // g is the boost's b0; dividing by it renormalises the swapped filter to a leading 1.
        const double g = (k + v) * n;
        c.b0 = 1.0 / g;
        c.b1 = ((k - 1.0) * n) / g;
        c.a1 = ((k - v) * n) / g;
    }
    return c;
}

FirstOrderCoeffs makeFirstOrderLowShelf(double frequencyHz, double gainDb, double sampleRate)
{
    const double k = prewarp(frequencyHz, sampleRate);
    const double n = 1.0 / (k + 1.0);
    FirstOrderCoeffs c;
    if (gainDb >= 0.0)
    {
        const double v = std::pow(10.0, gainDb / 20.0);
        c.b0 = (v * k + 1.0) * n;
        c.b1 = (v * k - 1.0) * n;
        c.a1 = (k - 1.0) * n;
    }
    else
    {
        const double v = std::pow(10.0, -gainDb / 20.0);
        // Same renormalisation by the low-shelf boost's b0.
        const double g = (v * k + 1.0) * n;
        c.b0 = 1.0 / g;
        c.b1 = ((k - 1.0) * n) / g;
        c.a1 = ((v * k - 1.0) * n) / g;
    }
    return c;
}
