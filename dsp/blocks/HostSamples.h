#pragma once

#include <cfloat>
#include <cmath>

// Reading and writing the host's single-precision channel buffers; either
// channel pointer may be null (that side is silence and is not written).
namespace host_samples
{
// Host samples enter as double; infinities and NaN count as silence.
inline double read(const float* channel, int index)
{
    if (channel == nullptr)
        return 0.0;
    const double x = channel[index];
    return std::isfinite(x) ? x : 0.0;
}

// A finite value the host's single-precision buffer can hold (NaN fails too).
inline bool fits(double x)
{
    return std::abs(x) <= static_cast<double>(FLT_MAX);
}

inline void write(float* channel, int index, double x)
{
    if (channel != nullptr)
        channel[index] = static_cast<float>(x);
}
} // namespace host_samples
