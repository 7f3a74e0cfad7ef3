#pragma once

#include "blocks/AntialiasedSaturator.h"
#include "blocks/StereoLanes.h"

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

// fastTanh and softClip for two lanes at once in one SSE2 register, lane 0 the
// left and lane 1 the right channel. Each lane takes the very same IEEE
// operations in the same order as the one-lane form above, so its result is
// bit-identical; the branches become masks that pick between both sides,
// which are both computed.

#if defined(LUMADRIFT_SSE2_LANES)

// Per lane: mask ? a : b (mask lanes all ones or all zeros).
inline __m128d selectPair(__m128d mask, __m128d a, __m128d b)
{
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

// std::abs per lane: the sign bit cleared.
inline __m128d absPair(__m128d x)
{
    return _mm_andnot_pd(_mm_set1_pd(-0.0), x);
}

inline __m128d fastTanhPair(__m128d x)
{
    const __m128d x2 = _mm_mul_pd(x, x);
    const __m128d ratio = _mm_div_pd(_mm_mul_pd(x, _mm_add_pd(_mm_set1_pd(27.0), x2)),
                                     _mm_add_pd(_mm_set1_pd(27.0), _mm_mul_pd(_mm_set1_pd(9.0), x2)));
    const __m128d below = _mm_cmplt_pd(x, _mm_set1_pd(-3.0));
    const __m128d above = _mm_cmpgt_pd(x, _mm_set1_pd(3.0));
    return selectPair(below, _mm_set1_pd(-1.0), selectPair(above, _mm_set1_pd(1.0), ratio));
}

inline __m128d softClipPair(__m128d x, double threshold, double width)
{
    const __m128d t = _mm_set1_pd(threshold);
    const __m128d w = _mm_set1_pd(width);
    const __m128d d = absPair(x);
    const __m128d inside = _mm_cmple_pd(d, t);
    if (_mm_movemask_pd(inside) == 3)
        return x; // both lanes linear, the common case: no knee to compute
    const __m128d e = _mm_div_pd(_mm_sub_pd(d, t), w);
    const __m128d sign = selectPair(_mm_cmpge_pd(x, _mm_setzero_pd()), _mm_set1_pd(1.0), _mm_set1_pd(-1.0));
    const __m128d knee = _mm_mul_pd(sign, _mm_add_pd(t, _mm_mul_pd(w, fastTanhPair(e))));
    return selectPair(inside, x, knee);
}
#endif
