/*
 * Maps the MIXER channel's knob rotations to pot positions and gives the trim gain and the
 * Baxandall tone stack's analog transfer function, which callers either discretise or read as dB
 * magnitudes. The tone-stack coefficients come from baxandallNormCoeffs as cubic polynomials in s;
 * eqMagnitudeDb evaluates them on the imaginary axis, and eqLowDb and eqHighDb report each EQ
 * knob's boost or cut relative to both pots at their centres.
 */
#include "mixer/MixerCircuit.h"

#include <cmath>

namespace ld_mixer
{
namespace
{
// The pot positions that lowPotTaper and highPotTaper give for a control of 0.5.
constexpr double kLowPotCentre = 0.488;
constexpr double kHighPotCentre = 0.515;
constexpr double kLowEqFrequency = 100.0;
constexpr double kHighEqFrequency = 10000.0;
} // namespace

// Piecewise-linear taper through (0, 0), (0.389, 0.7155), (0.742, 0.9843) and (1, 1), continuous
// at each break; for example, a rotation of 0.5 gives 0.7155 + 0.111 * 0.2688 / 0.353, about
// 0.800.
double potTaper(double rotation)
{
    // A NaN rotation reads as the pot turned fully down.
    const double x = rotation > 0.0 ? (rotation < 1.0 ? rotation : 1.0) : 0.0;
    if (x <= 0.389)
        return x * 0.7155 / 0.389;
    if (x <= 0.742)
        return 0.7155 + (x - 0.389) * 0.26879999999999993 / 0.353;
    return 0.9843 + (x - 0.742) * 0.015700000000000047 / 0.258;
}

double trimGainDb(double rotation)
{
    const double rp = potTaper(rotation) * kTrimPotOhms;
    // The pot's upper section in parallel with the feedback resistor; a fully-down pot gives rf =
    // 0 and thus 0 dB.
    const double rf = rp > 0.0 ? rp * kTrimFeedbackOhms / (rp + kTrimFeedbackOhms) : 0.0;
    const double rg = trimLowerLegOhms(kTrimPotOhms - rp);
    // The non-inverting gain 1 + rf/rg, in dB.
    return 20.0 * std::log10(rf / rg + 1.0);
}

double lowPotTaper(double control)
{
    // Two linear halves meeting at the pot centre, so that 0.5 maps exactly to 0.488 and 1 maps to
    // 1; the control is not clamped.
    if (control <= 0.5)
        return 2.0 * control * 0.488;
    return 0.488 + 2.0 * (control - 0.5) * 0.512;
}

double highPotTaper(double control)
{
    if (control <= 0.5)
        return 2.0 * control * 0.515;
    return 0.515 + 2.0 * (control - 0.5) * 0.485;
}

// num[i] and den[i] hold the coefficients of s^(3-i).
void baxandallNormCoeffs(double a, double b, double* num, double* den)
{
    const double a2 = a * a;
    const double b2 = b * b;
    const double a2b = a2 * b;
    const double a2b2 = a2 * b2;
    const double ab = a * b;
    const double ab2 = a * b2;

    const double alpha3 = -6.01875e24 - 1.46121875e25 * a;
    const double alpha2 = 1.4058302290625e22 * a2 + 7.4597265625e20 * a2b + 8.53515625e20 * ab2 - 1.59948828125e21 * ab
                          - 1.4333087344375e22 * a + 3.515625e20 * b2 - 1.34578125e21 * b - 5.9131314e21;
    const double alpha1 = 2.002190609375e18 * a2b - 8.20569921875e17 * a2b2 + 5.84331858877525e18 * a2
                          + 8.20569921875e17 * ab2 - 2.002190609375e18 * ab - 5.84331858877525e18 * a
                          + 3.379921875e17 * b2 - 7.0302375e17 * b - 1.13779310535e17;
    const double alpha0 = 6.7588703325e14 * a2b - 3.249456890625e14 * a2b2 + 109387429148349.0 * a2
                          + 3.249456890625e14 * ab2 - 6.7588703325e14 * ab - 109387429148349.0 * a;

    const double beta3 = 2.06309375e25 - 1.46121875e25 * a;
    const double beta2 = 7.4597265625e20 * a2b - 1.4804274946875e22 * a2 + 8.53515625e20 * ab2 - 1.59948828125e21 * ab
                         + 1.4529489893125e22 * a - 1.205078125e21 * b2 + 2.10859375e20 * b + 7.18213520375e21;
    const double beta1 = 3.61050765625e17 * a2b + 8.20569921875e17 * a2b2 - 7.02493927627525e18 * a2
                         - 8.20569921875e17 * ab2 - 3.61050765625e17 * ab + 7.02493927627525e18 * a
                         - 3.379921875e17 * b2 - 2.7039375e16 * b + 4.78810873035e17;
    const double beta0 = 2.5995655125e13 * a2b + 3.249456890625e14 * a2b2 - 460328773335849.0 * a2
                         - 3.249456890625e14 * ab2 - 2.5995655125e13 * ab + 460328773335849.0 * a;

    // Dividing by beta3, the denominator's constant term, makes den[3] exactly 1.
    num[0] = alpha0 / beta3;
    num[1] = alpha1 / beta3;
    num[2] = alpha2 / beta3;
    num[3] = alpha3 / beta3;
    den[0] = beta0 / beta3;
    den[1] = beta1 / beta3;
    den[2] = beta2 / beta3;
    den[3] = beta3 / beta3;
}

double eqMagnitudeDb(double lowPos, double highPos, double frequencyHz)
{
    double num[4];
    double den[4];
    baxandallNormCoeffs(lowPos, highPos, num, den);

    const double w = 6.283185307179586 * frequencyHz;
    const double w2 = w * w;
    const double w3 = w2 * w;
    // With s = jw, the even powers form the real part and the odd powers the imaginary part.
    const double reN = num[3] - w2 * num[1];
    const double imN = w * num[2] - w3 * num[0];
    const double reD = den[3] - w2 * den[1];
    const double imD = w * den[2] - w3 * den[0];
    // The ratio of squared magnitudes, so 10 log10 gives the gain in dB.
    return 10.0 * std::log10((reN * reN + imN * imN) / (reD * reD + imD * imD));
}

double eqLowDb(double control)
{
    // Relative to the centred stack, so a control of 0.5 gives exactly 0 dB.
    return eqMagnitudeDb(lowPotTaper(control), kHighPotCentre, kLowEqFrequency)
           - eqMagnitudeDb(kLowPotCentre, kHighPotCentre, kLowEqFrequency);
}

double eqHighDb(double control)
{
    return eqMagnitudeDb(kLowPotCentre, highPotTaper(control), kHighEqFrequency)
           - eqMagnitudeDb(kLowPotCentre, kHighPotCentre, kHighEqFrequency);
}
} // namespace ld_mixer
