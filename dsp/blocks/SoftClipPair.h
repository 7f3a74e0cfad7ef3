#pragma once

// fastTanh and softClip (SoftClip.h) for two lanes at once in one SSE2
// register, lane 0 the left and lane 1 the right channel. Each lane takes the
// very same IEEE operations in the same order as the scalar form, so its
// result is bit-identical; the branches become masks that pick between both
// sides, which are both computed.

#if defined(__SSE2__)
#include <emmintrin.h>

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
