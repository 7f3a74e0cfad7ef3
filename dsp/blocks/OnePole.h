#pragma once

#include <cmath>

// The one-pole sections of the chain: low-passes, control smoothers and
// envelope followers, with their coefficient designs. Two arithmetic forms
// are in use and they round differently, so each keeps its own name:
//  - lowPass adds 1e-20 inside the update, which keeps a decaying state away
//    from subnormal numbers (the offset stays in the state);
//  - moveToward has no offset; it serves the smoothers and followers whose
//    state is read as a control value.
// A coefficient c in (0, 1] is the share of the distance covered per step.
namespace one_pole
{
// state = (input - state) * c + 1e-20 + state; returns the new state.
inline double lowPass(double& state, double input, double coeff)
{
    state = (input - state) * coeff + 1e-20 + state;
    return state;
}

// value += (target - value) * c.
inline void moveToward(double& value, double target, double coeff)
{
    value += (target - value) * coeff;
}

// Coefficient of a time constant of `seconds` at `sampleRate`:
// 1 - exp(-1 / (sampleRate * seconds)).
inline double timeConstantCoeff(double seconds, double sampleRate)
{
    return 1.0 - std::exp(-1.0 / (sampleRate * seconds));
}

// Coefficient of a corner at angular frequency `omega` = 2 pi f (rad/s) at
// `sampleRate`: 1 - exp(-omega / sampleRate).
inline double angularCornerCoeff(double omega, double sampleRate)
{
    return 1.0 - std::exp(-omega / sampleRate);
}

// Coefficient that covers in one step what `steps` steps of `coeff` cover
// toward a constant target: 1 - (1 - coeff)^steps.
inline double coeffForSteps(double coeff, int steps)
{
    return 1.0 - std::pow(1.0 - coeff, steps);
}
} // namespace one_pole
