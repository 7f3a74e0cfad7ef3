#pragma once

// The two-lane (SSE2) forms of the engine's per-sample arithmetic, used where
// the target has SSE2. A build that defines LUMADRIFT_PLAIN_LANES takes the
// plain forms instead, which give the same bits: a test tree builds the
// engine so and checks its output fingerprints.
#if defined(__SSE2__) && !defined(LUMADRIFT_PLAIN_LANES)
#define LUMADRIFT_SSE2_LANES 1
#include <emmintrin.h>
#endif

// A left and a right value that go through the same arithmetic together: the
// two lanes of one SSE2 register where the target has SSE2, two doubles
// otherwise. Every operator is the plain IEEE operation on each lane, so a
// formula written with StereoLanes rounds exactly as the same formula written
// once per channel.
struct StereoLanes
{
#if defined(LUMADRIFT_SSE2_LANES)
    __m128d v;

    static StereoLanes of(double left, double right)
    {
        return {_mm_set_pd(right, left)};
    }
    static StereoLanes zero()
    {
        return {_mm_setzero_pd()};
    }
    static StereoLanes load(const double (&pair)[2])
    {
        return {_mm_loadu_pd(pair)};
    }
    void store(double (&pair)[2]) const
    {
        _mm_storeu_pd(pair, v);
    }
    void store(double& toLeft, double& toRight) const
    {
        _mm_storel_pd(&toLeft, v);
        _mm_storeh_pd(&toRight, v);
    }

    friend StereoLanes operator+(StereoLanes a, StereoLanes b)
    {
        return {_mm_add_pd(a.v, b.v)};
    }
    friend StereoLanes operator-(StereoLanes a, StereoLanes b)
    {
        return {_mm_sub_pd(a.v, b.v)};
    }
    friend StereoLanes operator*(StereoLanes a, StereoLanes b)
    {
        return {_mm_mul_pd(a.v, b.v)};
    }
#else
    double left, right;

    static StereoLanes of(double l, double r)
    {
        return {l, r};
    }
    static StereoLanes zero()
    {
        return {0.0, 0.0};
    }
    static StereoLanes load(const double (&pair)[2])
    {
        return {pair[0], pair[1]};
    }
    void store(double (&pair)[2]) const
    {
        pair[0] = left;
        pair[1] = right;
    }
    void store(double& toLeft, double& toRight) const
    {
        toLeft = left;
        toRight = right;
    }

    friend StereoLanes operator+(StereoLanes a, StereoLanes b)
    {
        return {a.left + b.left, a.right + b.right};
    }
    friend StereoLanes operator-(StereoLanes a, StereoLanes b)
    {
        return {a.left - b.left, a.right - b.right};
    }
    friend StereoLanes operator*(StereoLanes a, StereoLanes b)
    {
        return {a.left * b.left, a.right * b.right};
    }
#endif
};
