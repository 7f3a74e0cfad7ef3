// Biquad and first-order sections and the first-order shelf designs.
#include "blocks/BiquadFilters.h"
#include "blocks/ShelfDesign.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Evaluates H(z) = (b0 + b1 z^-1) / (1 + a1 z^-1) at z = ±1, where z^-1 equals z. This gives the
// gain at DC and at Nyquist.
double gainAt(const FirstOrderCoeffs& c, double z) // z = +1 (DC) or -1 (Nyquist)
{
    return (c.b0 + c.b1 * z) / (1.0 + c.a1 * z);
}

// Default coefficients pass the input through, but each call adds 1e-20. At x = 0 the output is
// exactly 1e-20; at 0.25 the addition is lost to rounding.
TEST(FilterSections, IdentityCoefficientsAddOnlyTheDenormalGuard)
{
    BiquadState biquad;
    FirstOrderState firstOrder;
    for (double x : {0.0, 0.25, -1.0})
    {
        EXPECT_EQ(biquad.process(x, BiquadCoeffs{}), x + 1e-20);
        EXPECT_EQ(firstOrder.process(x, FirstOrderCoeffs{}), x + 1e-20);
    }
}

struct ShelfCase
{
    bool high;
    double frequency, gainDb, rate;
};

const ShelfCase kShelves[] = {
    {true, 6500.0, 6.0, 352800.0}, {true, 6500.0, 15.0, 44100.0}, {true, 3000.0, 0.5, 48000.0},
    {false, 100.0, 6.0, 352800.0}, {false, 100.0, 15.0, 44100.0}, {false, 250.0, 0.5, 96000.0},
};

FirstOrderCoeffs design(const ShelfCase& c, double gainDb)
{
    return c.high ? makeFirstOrderHighShelf(c.frequency, gainDb, c.rate)
                  : makeFirstOrderLowShelf(c.frequency, gainDb, c.rate);
}

// The shelf end is Nyquist (z = -1) for a high shelf and DC for a low shelf; the flat end is the
// other one. A boost must reach v = 10^(dB/20) there, for example about 1.995 at 6 dB. The cut
// must reach 1/v, and the flat end must stay at 1.
TEST(ShelfDesign, BoostAndCutReachTheirGainAtTheShelfEnd)
{
    for (const auto& c : kShelves)
    {
        const double v = std::pow(10.0, c.gainDb / 20.0);
        const auto boost = design(c, c.gainDb);
        const auto cut = design(c, -c.gainDb);
        const double boostEnd = c.high ? gainAt(boost, -1.0) : gainAt(boost, 1.0);
        const double boostFlat = c.high ? gainAt(boost, 1.0) : gainAt(boost, -1.0);
        const double cutEnd = c.high ? gainAt(cut, -1.0) : gainAt(cut, 1.0);
        EXPECT_NEAR(boostEnd, v, 1e-9 * v) << c.frequency << " Hz " << c.gainDb << " dB";
        EXPECT_NEAR(boostFlat, 1.0, 1e-9);
        EXPECT_NEAR(cutEnd, 1.0 / v, 1e-9);
    }
}

// A boost followed by the cut of equal size must return the two-tone input within 1e-12 over 2000
// samples. This requires the cut design to be the exact inverse of the boost.
TEST(ShelfDesign, BoostFollowedByEqualCutReturnsTheInput)
{
    for (const auto& c : kShelves)
    {
        const auto boost = design(c, c.gainDb);
        const auto cut = design(c, -c.gainDb);
        FirstOrderState a, b;
        double worst = 0.0;
        for (int i = 0; i < 2000; ++i)
        {
            const double x = std::sin(i * 0.37) + 0.5 * std::sin(i * 2.9);
            worst = std::max(worst, std::abs(b.process(a.process(x, boost), cut) - x));
        }
        EXPECT_LT(worst, 1e-12) << c.frequency << " Hz " << c.gainDb << " dB";
    }
}

// At 0 dB both designs give b0 = 1 and b1 = a1 = (k - 1)/(k + 1), with k = tan(pi f / fs).
// Numerator and denominator are then equal, so the gain is 1 at every frequency. For 100 Hz at
// 44100 Hz, k is about 0.00712 and a1 about -0.9859.
TEST(ShelfDesign, ZeroGainIsTheUnityBoostForm)
{
    const double k = std::tan(3.14159265358979 * 100.0 / 44100.0);
    for (const auto& c : {makeFirstOrderLowShelf(100.0, 0.0, 44100.0), makeFirstOrderHighShelf(100.0, 0.0, 44100.0)})
    {
        EXPECT_DOUBLE_EQ(c.b0, 1.0);
        EXPECT_EQ(c.b1, c.a1);
        EXPECT_DOUBLE_EQ(c.a1, (k - 1.0) / (k + 1.0));
    }
}
} // namespace
