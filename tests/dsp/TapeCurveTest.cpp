// The tape transfer curve: its fitted evaluation against the exact formula,
// symmetry, limits, refits and the memory form.
#include "tape/TapeCurveV2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The curve the fit must match, x * (1 + |x/a|^p)^(-1/p). It is odd and levels off towards ±a. For
// x = a = 0.5 and p = 2.2 it gives 0.5 * 2^(-1/2.2), the value checked below.
double exactCurve(double x, double a, double p)
{
    return x * std::pow(1.0 + std::pow(std::abs(x / a), p), -1.0 / p);
}

// Each curve here is built with fcBuild(2.2) and then set with a bias of zero.
TapeCurveV2 makeCurve(double scale, double power)
{
    TapeCurveV2 curve;
    curve.fcBuild(2.2);
    curve.set(scale, power, 0.0);
    return curve;
}

TEST(TapeCurve, ValueAtHalfForTheConstructorSetting)
{
    const auto curve = makeCurve(0.5, 2.2);
    EXPECT_NEAR(curve.curve(0.5), 0.5 * std::pow(2.0, -1.0 / 2.2), 1e-11);
    EXPECT_NEAR(curve.curve(0.5), 0.364870026420, 1e-11);
    EXPECT_EQ(curve.curve(0.0), 0.0);
}

TEST(TapeCurve, FitAgreesWithTheExactCurveOverThePowerRange)
{
    for (double power : {1.65, 2.2, 2.5, 2.8})
        for (double scale : {0.4, 0.45, 0.5})
        {
            const auto curve = makeCurve(scale, power);
            // The sweep is geometric, about 190 points from 1e-4 up to 40, and the tolerance is
            // relative to the exact value.
            for (double x = 1e-4; x < 40.0; x *= 1.07)
            {
                const double exact = exactCurve(x, scale, power);
                ASSERT_NEAR(curve.curve(x), exact, 1e-9 * std::abs(exact)) << "p " << power << " x " << x;
            }
        }
}

TEST(TapeCurve, IsOddMonotonicAndBoundedByItsScale)
{
    const auto curve = makeCurve(0.45, 2.5);
    double previous = 0.0;
    for (double x = 0.0; x < 100.0; x += 0.013)
    {
        const double y = curve.curve(x);
        // The odd symmetry is checked with exact equality, not a tolerance.
        ASSERT_EQ(curve.curve(-x), -y);
        ASSERT_GE(y, previous);
        ASSERT_LE(y, 0.45);
        previous = y;
    }
    EXPECT_LE(curve.curve(1e300), 0.45);
}

TEST(TapeCurve, RefitsOnlyWhenThePowersBitPatternChanges)
{
    auto curve = makeCurve(0.5, 2.2);
    const double before = curve.lowPoly[3];
    // Overwriting one fitted coefficient shows whether set() refits. A new bias alone must keep
    // it, and a power one ulp higher must restore it to within 1e-9.
    curve.lowPoly[3] = 12345.0; // a refit would overwrite this
    curve.set(0.5, 2.2, 0.01);
    EXPECT_EQ(curve.lowPoly[3], 12345.0);
    curve.set(0.5, std::nextafter(2.2, 3.0), 0.01);
    EXPECT_NE(curve.lowPoly[3], 12345.0);
    EXPECT_NEAR(curve.lowPoly[3], before, 1e-9);
}

TEST(TapeCurve, MemoryFormReducesToTheCurveAndRemovesTheBiasOffset)
{
    auto curve = makeCurve(0.5, 2.2);
    double prevIn = 0.0, prevOut = 0.0;
    for (double x : {0.1, -0.3, 0.7})
    {
        // With zero second and third arguments, the memory form must equal the plain curve and
        // record x in prevIn.
        EXPECT_EQ(curve.processMemory(x, 0.0, 0.0, prevIn, prevOut), curve.curve(x));
        EXPECT_EQ(prevIn, x);
    }
    curve.set(0.5, 2.2, 0.02);
    EXPECT_EQ(curve.biasCurve, curve.curve(0.02));
    prevIn = prevOut = 0.0;
    EXPECT_EQ(curve.processMemory(0.0, 0.08, 0.02, prevIn, prevOut), 0.0); // silence stays silent
}
} // namespace
