#pragma once

#include <cmath>

// The output fader law. The fader mutes below 0.05; above it, with p the
// travel from 0.05 to 1 as 0..1, the level is a squared law from -60 dB up to
// 0 dB at p = 0.7 (fader 0.715) and then linear in dB up to +6 dB at the top.

// True when the fader sits in its muted bottom position (the comparison is made
// in single precision, as the fader value is stored). A NaN reads as muted.
inline bool outputLevelIsMuted(float x)
{
    return !(x >= 0.05f);
}

// Level in dB of a fader position that is not muted (fader values above 1 read
// as 1).
inline double outputLevelDb(float x)
{
    const double p = (static_cast<double>(x < 1.0f ? x : 1.0f) - 0.05) / 0.95;
    if (p >= 0.7)
        return (p - 0.7) / 0.30000000000000004 * 6.0;
    const double q = 1.0 - p / 0.7;
    return -60.0 * (q * q);
}

// Linear gain of a fader position: 0 when muted, 1 at 0.715, about 2 (+6 dB) at 1.
inline double outputLevelGain(float x)
{
    if (outputLevelIsMuted(x))
        return 0.0;
    return std::pow(10.0, outputLevelDb(x) / 20.0);
}
