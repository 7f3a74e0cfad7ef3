#pragma once

#include <cmath>

// Parabolic sine with one correction term; any finite angle (the floor wraps it).
inline double fastSin(double angle)
{
    double t = angle * 0.15915494309189526; // 1 / 2pi
    t = t - (std::floor(t) + 0.5);          // [-0.5, 0.5)
    const double y = 16.0 * t * (std::abs(t) - 0.5);
    return y + 0.225 * y * (std::abs(y) - 1.0);
}
