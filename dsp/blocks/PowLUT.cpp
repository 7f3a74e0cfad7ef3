/*
 * Builds the table once at construction; lookup clamps out-of-range inputs and otherwise
 * interpolates between neighbouring entries.
 */
#include "blocks/PowLUT.h"

#include <cmath>

namespace ka_lut
{
PowLUT::PowLUT(double maxValue, double power)
    : max(maxValue)
    , scale(256.0 / maxValue)
{
    for (int i = 0; i <= 256; ++i)
        table[i] = std::pow((i * 0.00390625) * max, power);
}

double PowLUT::lookup(double x) const
{
    if (!(x >= 1e-10))
        return 0.0;
    if (x >= max)
        return table[256];
    const double p = x * scale;
    const int i = static_cast<int>(p); // x < max keeps i <= 255
    // With max 1, x = 0.5 gives p = 128 exactly, so table[128].
    return table[i] + (table[i + 1] - table[i]) * (p - i);
}

const PowLUT pow065(1.0, 0.65);
} // namespace ka_lut
