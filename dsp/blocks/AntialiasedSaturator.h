#pragma once

#include <cmath>

// First-order antiderivative anti-aliasing of a saturating curve f, shared by
// every clipper of the engine. The linear part passes undelayed; only the part
// the curve removes, x - f(x), is averaged over the last sample interval:
//
//   y = x - (R(x) - R(p)) / (x - p),   R the antiderivative of x - f(x),
//
// with the midpoint rule x - (m - f(m)) where x and p lie within 1e-6 of each
// other, and x itself while both lie in the curve's linear range.
// `previousInput` is the clipper's one-value memory and receives x.
//
// The curve supplies:
//   bool isLinear(double x) const;               f(x) = x here
//   double transfer(double x) const;             f
//   double removedAntiderivative(double x) const; R, 0 in the linear range
//   double limit(double y) const;                the result's bounds (or y)
template <typename Curve>
double antialiasedSaturation(const Curve& curve, double x, double& previousInput)
{
    const double p = previousInput;
    previousInput = x;
    if (curve.isLinear(x) && curve.isLinear(p))
        return x;
    if (std::abs(x - p) <= 1e-6)
    {
        const double m = (x + p) / 2.0;
        return curve.limit(x - (m - curve.transfer(m)));
    }
    return curve.limit(x - (curve.removedAntiderivative(x) - curve.removedAntiderivative(p)) / (x - p));
}
