// Two oversamplers' filters as one four-lane cascade (AVX, chosen at run time;
// see StereoOversampler::processAlongside). Only these functions are compiled
// for AVX, and without FMA: every lane does the SSE2 cascade's multiplies and
// adds in the same order, so it rounds exactly as that filter alone.
#include "blocks/StereoOversampler.h"

#if defined(STEREO_OVERSAMPLER_WIDE_LANES)
#include <immintrin.h>

// Compiles only the marked functions for AVX, and without FMA, so each multiply and each add
// rounds on its own, as in the SSE2 cascade.
#define WIDE_LANES __attribute__((target("avx")))

// Runs two oversamplers' filters as one cascade: their section states are packed into four-lane
// vectors, run, then split back so each oversampler keeps its own state.
struct WideCascade
{
    static constexpr int kNumSections = StereoOversampler::kNumSections;

    // The section states of two oversamplers' filters, lanes 0-1 the first's.
    struct Sections
    {
        __m256d s1[kNumSections], s2[kNumSections];
    };

    // Lanes 0-1 take low (this oversampler's left and right) and lanes 2-3 take high (the
    // other's).
    WIDE_LANES static __m256d joined(StereoLanes low, StereoLanes high)
    {
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(low.v), high.v, 1);
    }

    WIDE_LANES static StereoLanes lowHalf(__m256d v) { return {_mm256_castpd256_pd128(v)}; }
    WIDE_LANES static StereoLanes highHalf(__m256d v) { return {_mm256_extractf128_pd(v, 1)}; }

    WIDE_LANES static Sections joined(const StereoOversampler::Sections& low, const StereoOversampler::Sections& high)
    {
        Sections wide;
        for (int k = 0; k < kNumSections; ++k)
        {
            wide.s1[k] = joined(low.s1[k], high.s1[k]);
            wide.s2[k] = joined(low.s2[k], high.s2[k]);
        }
        return wide;
    }

    // The inverse of joined: after this, each oversampler's own Sections again holds its filter
    // state, so a later two-lane call continues where the wide run stopped.
    WIDE_LANES static void split(const Sections& wide, StereoOversampler::Sections& low,
                                 StereoOversampler::Sections& high)
    {
        for (int k = 0; k < kNumSections; ++k)
        {
            low.s1[k] = lowHalf(wide.s1[k]);
            high.s1[k] = highHalf(wide.s1[k]);
            low.s2[k] = lowHalf(wide.s2[k]);
            high.s2[k] = highHalf(wide.s2[k]);
        }
    }

    // StereoOversampler::runSections in four lanes; both filters share the
    // coefficients (one factor, one table).
    WIDE_LANES static __m256d runSections(const StereoOversampler& filter, __m256d x, Sections& state)
    {
        // Each section computes y = b0*x + s1, then s1 = (b1*x - a1*y) + s2 and s2 = b2*x - a2*y,
        // in the two-lane order, so the bits match. Each section's output feeds the next.
        // Broadcasting copies this filter's two-lane coefficients into both halves, so the other
        // filter must use the same table.
        for (int k = 0; k < kNumSections; ++k)
        {
            const StereoOversampler::SectionCoeffs& c = filter.coeffs[k];
            const __m256d b0 = _mm256_broadcast_pd(&c.b0.v), b1 = _mm256_broadcast_pd(&c.b1.v),
                          b2 = _mm256_broadcast_pd(&c.b2.v), a1 = _mm256_broadcast_pd(&c.a1.v),
                          a2 = _mm256_broadcast_pd(&c.a2.v);
            const __m256d y = _mm256_add_pd(_mm256_mul_pd(b0, x), state.s1[k]);
            state.s1[k] = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(b1, x), _mm256_mul_pd(a1, y)), state.s2[k]);
            state.s2[k] = _mm256_sub_pd(_mm256_mul_pd(b2, x), _mm256_mul_pd(a2, y));
            x = y;
        }
        return x;
    }
};

template <int n>
WIDE_LANES void StereoOversampler::upsampleBothWide(double left, double right, StereoLanes (&sub)[n],
                                                    StereoOversampler& other, double otherLeft, double otherRight,
                                                    StereoLanes (&otherSub)[n])
{
    WideCascade::Sections state = WideCascade::joined(upState, other.upState);
    // _mm256_set_pd takes its highest lane first, so the lanes hold left, right, otherLeft,
    // otherRight. Only the first sub-sample carries the input, scaled by n; for n = 4 the cascade
    // sees 4*left, 0, 0, 0.
    __m256d x = _mm256_set_pd(n * otherRight, n * otherLeft, n * right, n * left);
    for (int j = 0; j < n; ++j)
    {
        const __m256d y = WideCascade::runSections(*this, x, state);
        sub[j] = WideCascade::lowHalf(y);
        otherSub[j] = WideCascade::highHalf(y);
        // The remaining n-1 sub-samples feed zeros.
        x = _mm256_setzero_pd();
    }
    // Write the states back before returning, or the next call would restart from stale state.
    WideCascade::split(state, upState, other.upState);
}

template <int n>
WIDE_LANES void StereoOversampler::downsampleBothWide(const StereoLanes (&sub)[n], double& left, double& right,
                                                      StereoOversampler& other, const StereoLanes (&otherSub)[n],
                                                      double& otherLeft, double& otherRight)
{
    WideCascade::Sections state = WideCascade::joined(downState, other.downState);
    __m256d y = _mm256_setzero_pd();
    // Every sub-sample moves the filter state, but only the last output is kept: one host sample
    // for every n sub-samples.
    for (int j = 0; j < n; ++j)
        y = WideCascade::runSections(*this, WideCascade::joined(sub[j], otherSub[j]), state);
    WideCascade::split(state, downState, other.downState);
    // Lanes 0-1 are this oversampler's output and lanes 2-3 the other's.
    WideCascade::lowHalf(y).store(left, right);
    WideCascade::highHalf(y).store(otherLeft, otherRight);
}

// The templates are defined only in this file, so factors 4 and 8 are the only ones that link.
template void StereoOversampler::upsampleBothWide<4>(double, double, StereoLanes (&)[4], StereoOversampler&, double,
                                                     double, StereoLanes (&)[4]);
template void StereoOversampler::upsampleBothWide<8>(double, double, StereoLanes (&)[8], StereoOversampler&, double,
                                                     double, StereoLanes (&)[8]);
template void StereoOversampler::downsampleBothWide<4>(const StereoLanes (&)[4], double&, double&,
                                                       StereoOversampler&, const StereoLanes (&)[4], double&, double&);
template void StereoOversampler::downsampleBothWide<8>(const StereoLanes (&)[8], double&, double&,
                                                       StereoOversampler&, const StereoLanes (&)[8], double&, double&);
#endif
