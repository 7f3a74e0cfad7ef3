#pragma once

#include "blocks/AntialiasedSaturator.h"

#include <cmath>

// Asymmetric saturator of the MIXER circuit's amplifier stages: linear between
// a lower knee -N and an upper knee P, and beyond each knee a sum of two
// exponential approaches, so the two sides limit at different levels.
struct CircuitSaturator
{
    double upperKnee; // P
    double upperC1, upperTau1;
    double upperC2, upperTau2;
    double lowerKnee; // N (the knee sits at -N)
    double lowerC3, lowerTau3;
    double lowerC4, lowerTau4;
    double halfUpperKneeSquared; // P^2 / 2
    double halfLowerKneeSquared; // N^2 / 2

    bool isLinear(double x) const { return x >= -lowerKnee && x <= upperKnee; }

    // Transfer function f.
    double transfer(double x) const
    {
        if (x > upperKnee)
        {
            const double t = x - upperKnee;
            return upperKnee + upperC1 * (1.0 - std::exp(-t / upperTau1)) + upperC2 * (1.0 - std::exp(-t / upperTau2));
        }
        if (x < -lowerKnee)
        {
            const double t = -x - lowerKnee;
            return -(lowerKnee + lowerC3 * (1.0 - std::exp(-t / lowerTau3))
                     + lowerC4 * (1.0 - std::exp(-t / lowerTau4)));
        }
        return x;
    }

    // Antiderivative F of f with F(0) = 0.
    double antiderivative(double x) const
    {
        if (x > upperKnee)
        {
            const double t = x - upperKnee;
            return halfUpperKneeSquared + upperKnee * t + upperC1 * (t + upperTau1 * (std::exp(-t / upperTau1) - 1.0))
                   + upperC2 * (t + upperTau2 * (std::exp(-t / upperTau2) - 1.0));
        }
        if (x < -lowerKnee)
        {
            const double t = -x - lowerKnee;
            return halfLowerKneeSquared + lowerKnee * t + lowerC3 * (t + lowerTau3 * (std::exp(-t / lowerTau3) - 1.0))
                   + lowerC4 * (t + lowerTau4 * (std::exp(-t / lowerTau4) - 1.0));
        }
        return x * x / 2.0;
    }

    // Antiderivative of the part the saturator removes (x - f(x)); 0 between the knees.
    double removedAntiderivative(double x) const
    {
        if (isLinear(x))
            return 0.0;
        return x * x / 2.0 - antiderivative(x);
    }

    // The saturator needs no bounds beyond its own curve.
    double limit(double y) const { return y; }

    // Anti-aliased form (AntialiasedSaturator.h); `previousInput` holds the
    // previous unclipped input and receives x.
    double processAntialiased(double x, double& previousInput) const
    {
        return antialiasedSaturation(*this, x, previousInput);
    }
};

namespace mixer_saturators
{
// Input preamp after the trim stage.
inline constexpr CircuitSaturator kPreamp{1.00906594525784,     0.002866671287913531, 0.003144012993268534,
                                          0.03607171439840844,  0.4089177234015374,   0.8750663309732029,
                                          0.024966657106159376, 0.027707013204201818, 0.08907179488226728,
                                          0.900581277990797,    0.5091070409395492,   0.3828705418014515};

// The channel's op-amp stage, also used for the inverting stage after the tone stack.
inline constexpr CircuitSaturator kOpamp{1.1799868369657271,  0.003479672278342318, 0.005042330117830371,
                                         0.4962918023640504,  1.6014171746723587,   1.0606507237000131,
                                         0.11421793506127138, 0.11934499808005372,  0.17290485098882033,
                                         4.024785541683,      0.6961844677061908,   0.5624899788426808};

// The output amplifier after tape and Ghost.
inline constexpr CircuitSaturator kOutputAmplifier{1.4607648537072857,   0.010350070387735468, 0.05008486946295966,
                                                   0.060765830735917396, 0.07659403774648514,  1.1381754797130963,
                                                   0.053877495265285145, 0.05535561851833051,  0.08307056387275125,
                                                   3.1109871483102283,   1.066916978913234,    0.6477217113100684};
} // namespace mixer_saturators
