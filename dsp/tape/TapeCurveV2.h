#pragma once

#include "blocks/SoftClip.h"
#include "blocks/StereoLanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Static magnetisation curve of the tape, y = x * (1 + |x/a|^p)^(-1/p): linear
// for small x, approaching +-a, with the knee's hardness set by p. The powers
// are replaced by three degree-15 polynomial fits (rebuilt only when p
// changes) and a table of powers of two, so a sample costs no pow call.
struct TapeCurveV2
{
    double lowPoly[16] = {};   // (U/2)^p on U in [1, 2], in g = 2U - 3
    double highPoly[16] = {};  // U^(-p)
    double rootPoly[16] = {};  // U^(-1/p)
    double pow2Table[41] = {}; // 2^(-p j), j = 0..40
    double scale = 0.5;        // a, the curve's limit
    double fitPower = 0.0;
    double invScale = 2.0;
    double biasOffset = 0.0; // added to the curve's input
    double biasCurve = 0.0;  // curve(biasOffset), removed from the output

    // Power-series coefficients of the degree-15 Chebyshev interpolant through
    // the 16 points (nodes[i], values[i]).
    static void fcFit(const double* nodes, const double* values, double* out);

    // Refits the polynomials and the power table for power p.
    void fcBuild(double p);

    // New scale, power and bias; refits only when the power's bit pattern changed.
    void set(double newScale, double power, double bias);

    // The static curve.
    double curve(double x) const;

    // One sample of the curve with input memory: the previous output fed back
    // by `feedback`, a slew term against the change from the previous input,
    // and the bias offset, whose static output is removed.
    double processMemory(double x, double feedback, double slew, double& prevIn, double& prevOut) const;

#if defined(LUMADRIFT_SSE2_LANES)
    // The fits laid out for two lanes evaluated at once (lane 0 in the low half
    // of each pair). pairLowHigh[s] holds, per coefficient, lowPoly or highPoly
    // for each lane: bit 0 of s set means lane 0 needs highPoly, bit 1 the same
    // for lane 1. The power table is kept doubled (see curvePair). Filled by
    // fcBuild.
    alignas(16) double pairLowHigh[4][16][2] = {};
    alignas(16) double pairRoot[16][2] = {};
    double twicePow2Table[41] = {};

    // curve() of each lane, with the very same operations per lane.
    __m128d curvePair(__m128d x) const;

    // processMemory() of each lane, with the very same operations per lane.
    __m128d processMemoryPair(__m128d x, __m128d feedback, __m128d slew, __m128d& prevIn, __m128d& prevOut) const;
#endif
};

// ---- The curve, one lane and two lanes ----------------------------------

namespace tape_curve
{
// Degree-15 power series in Estrin's pairing.
inline double evaluateEstrin(const double* s, double g)
{
    const double g2 = g * g;
    const double g4 = g2 * g2;
    const double high =
        ((s[15] * g + s[14]) * g2 + (s[13] * g + s[12])) * g4 + ((s[11] * g + s[10]) * g2 + (s[9] * g + s[8]));
    const double low = ((s[7] * g + s[6]) * g2 + (s[5] * g + s[4])) * g4 + ((s[3] * g + s[2]) * g2 + (s[1] * g + s[0]));
    return high * (g4 * g4) + low;
}

inline uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
} // namespace tape_curve

inline double TapeCurveV2::curve(double x) const
{
    const double e = std::abs(x) * invScale;

    // e = m * 2^k with m in [1, 2), read from the stored double.
    const uint64_t bits = tape_curve::bitsOf(e);
    const int k = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    const uint64_t mantissaBits = (bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull;
    double m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    int f = k >= 0 ? k : -k - 1;
    if (f > 40)
        f = 40;
    const double g = 2.0 * m - 3.0;

    const bool above = e >= 1.0;
    const double z = above ? tape_curve::evaluateEstrin(highPoly, g) * pow2Table[f] // e^-p
                           : tape_curve::evaluateEstrin(lowPoly, g) * pow2Table[f]; // e^p
    const double r = tape_curve::evaluateEstrin(rootPoly, 2.0 * z - 1.0);           // (1 + z)^(-1/p)
    if (above)
        return (x >= 0.0 ? scale : -scale) * r;
    return x * r;
}

inline double TapeCurveV2::processMemory(double x, double feedback, double slew, double& prevIn, double& prevOut) const
{
    const double d = fastTanh(100.0 * (x - prevIn));
    const double u = feedback * prevOut + x - slew * d + biasOffset;
    const double y = curve(u) - biasCurve;
    prevIn = x;
    prevOut = y;
    return y;
}

#if defined(LUMADRIFT_SSE2_LANES)

// Degree-15 power series in Estrin's pairing, per lane; s holds coefficient
// pairs. The grouping is the scalar evaluation's, operation for operation.
inline __m128d evaluateEstrinPair(const double (*s)[2], __m128d g)
{
    const auto c = [s](int i) { return _mm_load_pd(s[i]); };
    const auto pair = [&](int i) { return _mm_add_pd(_mm_mul_pd(c(i + 1), g), c(i)); };
    const __m128d g2 = _mm_mul_pd(g, g);
    const __m128d g4 = _mm_mul_pd(g2, g2);
    const __m128d high = _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(pair(14), g2), pair(12)), g4),
                                    _mm_add_pd(_mm_mul_pd(pair(10), g2), pair(8)));
    const __m128d low = _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(pair(6), g2), pair(4)), g4),
                                   _mm_add_pd(_mm_mul_pd(pair(2), g2), pair(0)));
    return _mm_add_pd(_mm_mul_pd(high, _mm_mul_pd(g4, g4)), low);
}

// The path from one sample's output to the next sample's input limits the
// speed of the record stage, so it is kept short where that changes no bit:
// 2m is built from the bits (2.0 * m is exact), the doubling of z is folded
// into its power of two (doubling commutes with rounding while nothing
// underflows, and z stays above 2^-120), and the factor of the last multiply
// is picked before it rather than picking between two products.
inline __m128d TapeCurveV2::curvePair(__m128d x) const
{
    const __m128d e = _mm_mul_pd(absPair(x), _mm_set1_pd(invScale));

    // e = m * 2^k with m in [1, 2), per lane from the stored double.
    const __m128i bits = _mm_castpd_si128(e);
    const __m128i exponent = _mm_and_si128(_mm_srli_epi64(bits, 52), _mm_set1_epi64x(0x7ff));
    const __m128i k = _mm_sub_epi32(exponent, _mm_set_epi32(0, 1023, 0, 1023));
    // f = k >= 0 ? k : -k - 1, at most 40 (0..1024 fits a 16-bit word).
    const __m128i f = _mm_min_epi16(_mm_xor_si128(k, _mm_srai_epi32(k, 31)), _mm_set_epi32(0, 40, 0, 40));
    const __m128d twiceM = _mm_or_pd(_mm_and_pd(e, _mm_castsi128_pd(_mm_set1_epi64x(0x000fffffffffffffll))),
                                     _mm_castsi128_pd(_mm_set1_epi64x(0x4000000000000000ll)));
    const __m128d g = _mm_sub_pd(twiceM, _mm_set1_pd(3.0));

    const __m128d above = _mm_cmpge_pd(e, _mm_set1_pd(1.0));
    const __m128d twicePowerOfTwo =
        _mm_set_pd(twicePow2Table[_mm_extract_epi16(f, 4)], twicePow2Table[_mm_extract_epi16(f, 0)]);
    const __m128d fit = evaluateEstrinPair(pairLowHigh[_mm_movemask_pd(above)], g);
    const __m128d r = evaluateEstrinPair(pairRoot, _mm_sub_pd(_mm_mul_pd(fit, twicePowerOfTwo), _mm_set1_pd(1.0)));
    const __m128d signedScale =
        selectPair(_mm_cmpge_pd(x, _mm_setzero_pd()), _mm_set1_pd(scale), _mm_set1_pd(-scale));
    return _mm_mul_pd(selectPair(above, signedScale, x), r);
}

inline __m128d TapeCurveV2::processMemoryPair(__m128d x, __m128d feedback, __m128d slew, __m128d& prevIn,
                                              __m128d& prevOut) const
{
    const __m128d d = fastTanhPair(_mm_mul_pd(_mm_set1_pd(100.0), _mm_sub_pd(x, prevIn)));
    const __m128d u = _mm_add_pd(_mm_sub_pd(_mm_add_pd(_mm_mul_pd(feedback, prevOut), x), _mm_mul_pd(slew, d)),
                                 _mm_set1_pd(biasOffset));
    const __m128d y = _mm_sub_pd(curvePair(u), _mm_set1_pd(biasCurve));
    prevIn = x;
    prevOut = y;
    return y;
}
#endif
