/*
 * Turns a frequency and a sample rate into normalised biquad coefficients. Each design reads the
 * sine and cosine of one angle from designAngle and divides by its own a0.
 */
#include "tape/TapeFilterDesign.h"

#include <cmath>

namespace
{
struct DesignAngle
{
    double s, c;
};

DesignAngle designAngle(double frequencyHz, double sampleRate)
{
    const double w = 6.28318530718 * frequencyHz / sampleRate;
    return {std::sin(w), std::cos(w)};
}

// Fixed damping shared by the tape low-pass and high-pass; neither takes a quality argument.
double passDamping(double s)
{
    return 0.5 * 0.707 * s;
}
} // namespace

BiquadCoeffs designTapeLowPass(double frequencyHz, double sampleRate)
{
    const auto [s, c] = designAngle(frequencyHz, sampleRate);
    const double alpha = passDamping(s);
    const double a0 = 1.0 + alpha;
    BiquadCoeffs r;
    // At DC the numerator and the denominator both sum to 2(1 - c) / a0, so the gain there is
    // exactly 1. For example, 1 kHz at 48 kHz gives c ≈ 0.9914, alpha ≈ 0.046 and b0 ≈ 0.0041.
    r.b0 = (1.0 - c) / 2.0 / a0;
    r.b1 = (1.0 - c) / a0;
    r.b2 = r.b0;
    r.a1 = -2.0 * c / a0;
    r.a2 = (1.0 - alpha) / a0;
    return r;
}

BiquadCoeffs designTapeHighPass(double frequencyHz, double sampleRate)
{
    const auto [s, c] = designAngle(frequencyHz, sampleRate);
    const double alpha = passDamping(s);
    const double a0 = 1.0 + alpha;
    BiquadCoeffs r;
    // The low-pass with c negated in the numerator, so the gain is exactly 1 at the Nyquist
    // frequency.
    r.b0 = (1.0 + c) / 2.0 / a0;
    r.b1 = -(1.0 + c) / a0;
    r.b2 = r.b0;
    r.a1 = -2.0 * c / a0;
    r.a2 = (1.0 - alpha) / a0;
    return r;
}

BiquadCoeffs designPeaking(double frequencyHz, double sampleRate, double amplitude, double q)
{
    const auto [s, c] = designAngle(frequencyHz, sampleRate);
    const double alpha = s / (2.0 * q);
    // amplitude must be nonzero. At DC and at Nyquist the numerator and denominator sums match, so
    // only the centre is boosted or cut.
    const double a0 = 1.0 + alpha / amplitude;
    BiquadCoeffs r;
    r.b0 = (1.0 + alpha * amplitude) / a0;
    r.b1 = -2.0 * c / a0;
    r.b2 = (1.0 - alpha * amplitude) / a0;
    r.a1 = r.b1;
    r.a2 = (1.0 - alpha / amplitude) / a0;
    return r;
}

BiquadCoeffs designDbxDeemphasis(double frequencyHz, double sampleRate)
{
    const auto [s, c] = designAngle(frequencyHz, sampleRate);
    // A = 10^(-10/40); the shelf's high-frequency gain is A^2 (-10 dB).
    const double a = 0.5623413251903491;
    const double aPlus1 = 1.562341325190349;
    const double aMinus1 = -0.4376586748096509;
    // sqrt((A + 1/A) * (1/S - 1) + 2) with the slope S = 1/1.4, and 2 sqrt(A).
    const double slopeRoot = 1.7135484510487904;
    const double twoSqrtA = 1.4997884186649117;

    // beta is the term that separates b0 from b2 and a0 from a2.
    const double alpha = s / 2.0 * slopeRoot;
    const double beta = twoSqrtA * alpha;
    const double a0 = aPlus1 - aMinus1 * c + beta;
    BiquadCoeffs r;
    r.b0 = a * (aPlus1 + aMinus1 * c + beta) / a0;
    r.b1 = -2.0 * a * (aMinus1 + aPlus1 * c) / a0;
    r.b2 = a * (aPlus1 + aMinus1 * c - beta) / a0;
    r.a1 = 2.0 * (aMinus1 - aPlus1 * c) / a0;
    r.a2 = (aPlus1 - aMinus1 * c - beta) / a0;
    return r;
}
