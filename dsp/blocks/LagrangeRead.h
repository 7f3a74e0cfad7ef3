#pragma once

#include <cmath>

// Four-point, third-order Lagrange interpolation on a circular float buffer
// whose size is a power of two (the indices wrap by masking).
// The integer part of `position` selects the tap P0, the fraction x in [0, 1)
// interpolates between P0 and P1 using P(-1) and P2 as well; x = 0 returns P0
// exactly. A position that is not finite, or too large to index an int, reads
// nothing and returns 0.
inline double readLagrange4(const float* buffer, int size, double position)
{
    if (!(std::abs(position) < 2147483647.0))
        return 0.0;
    const double f0 = std::floor(position);
    const int mask = size - 1;
    const int i = static_cast<int>(f0) & mask;
    const double x = position - f0;
    const double pm1 = buffer[(i - 1) & mask];
    const double p0 = buffer[i];
    const double p1 = buffer[(i + 1) & mask];
    const double p2 = buffer[(i + 2) & mask];
    return pm1 * (-x * (x - 1.0) * (x - 2.0) / 6.0) + p0 * ((x + 1.0) * (x - 1.0) * (x - 2.0) / 2.0)
           + p1 * (-(x + 1.0) * x * (x - 2.0) / 2.0) + p2 * ((x + 1.0) * x * (x - 1.0) / 6.0);
}
