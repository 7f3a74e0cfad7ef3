#pragma once

namespace ka_lut
{
// Table of (x)^power for x in [0, max] at 257 evenly spaced points, read with
// linear interpolation.
struct PowLUT
{
    double table[257];
    double max;
    double scale; // 256 / max

    PowLUT(double maxValue, double power);

    // 0 below 1e-10 (and for NaN), table[256] from max up, otherwise the
    // interpolated table value.
    double lookup(double x) const;
};

// The one process-wide table: x^0.65 over [0, 1], built by static
// initialisation and never written afterwards, so any thread may read it.
extern const PowLUT pow065;
} // namespace ka_lut
