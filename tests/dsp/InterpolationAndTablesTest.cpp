// The parabolic sine, the Lagrange delay-line reader, the Pade tanh and the
// x^0.65 table of the dbx expander.
#include "blocks/FastSin.h"
#include "blocks/LagrangeRead.h"
#include "blocks/PowLUT.h"
#include "blocks/SoftClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FastSin, HitsZeroAndThePeaksAndWrapsAnyAngle)
{
    const struct
    {
        double angle, value;
    } cases[] = {{0.0, 0.0}, {kPi / 2, 1.0}, {-kPi / 2, -1.0}, {3 * kPi / 2, -1.0}, {kPi / 2 + 2000 * kPi, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(fastSin(c.angle), c.value, 1e-9) << c.angle;
    for (double a = -10.0; a < 10.0; a += 0.01)
        ASSERT_NEAR(fastSin(a), std::sin(a), 0.002) << a;
}

TEST(FastTanh, IsContinuousAtThreeAndOddEverywhere)
{
    EXPECT_EQ(fastTanh(3.0), 1.0);
    EXPECT_EQ(fastTanh(-3.0), -1.0);
    EXPECT_EQ(fastTanh(3.5), 1.0);
    for (double x = 0.0; x < 4.0; x += 0.01)
        ASSERT_EQ(fastTanh(-x), -fastTanh(x));
}

// A cubic, which four-point Lagrange interpolation reproduces exactly.
double cubic(double t)
{
    return 1.0 + 2.0 * t - t * t + 0.5 * t * t * t;
}

TEST(LagrangeRead, ReproducesACubicAcrossTheWrapOfTheCircularBuffer)
{
    const int size = 8192;
    std::vector<float> buffer(size, 0.0f);
    // Position -0.25 reads the taps 8190, 8191, 0, 1 with fraction 0.75.
    buffer[8190] = static_cast<float>(cubic(-1.0));
    buffer[8191] = static_cast<float>(cubic(0.0));
    buffer[0] = static_cast<float>(cubic(1.0));
    buffer[1] = static_cast<float>(cubic(2.0));
    EXPECT_NEAR(readLagrange4(buffer.data(), size, -0.25), cubic(0.75), 1e-12);
    EXPECT_NEAR(readLagrange4(buffer.data(), size, 8191.75), cubic(0.75), 1e-12);
    EXPECT_EQ(readLagrange4(buffer.data(), size, 8191.0), static_cast<double>(buffer[8191])); // x = 0 is P0
}

TEST(LagrangeRead, PositionsThatAreNotFiniteOrTooLargeReadNothing)
{
    std::vector<float> buffer(16, 1.0f);
    for (double position : {kNaN, kInf, -kInf, 1e300, -3e9})
        EXPECT_EQ(readLagrange4(buffer.data(), 16, position), 0.0) << position;
}

TEST(PowTable, HoldsTheSampledPowersAndInterpolatesBetweenThem)
{
    const auto& lut = ka_lut::pow065;
    EXPECT_EQ(lut.table[0], 0.0);
    EXPECT_EQ(lut.table[256], 1.0);
    EXPECT_DOUBLE_EQ(lut.table[128], 0.6372803136596311);
    EXPECT_EQ(lut.scale, 256.0);

    const struct
    {
        double x, expected;
    } cases[] = {
        {0.0, 0.0},
        {9e-11, 0.0},
        {-1.0, 0.0},
        {kNaN, 0.0}, // below the table, and NaN
        {1.0, 1.0},
        {2.0, 1.0},
        {kInf, 1.0}, // at and above the top
        {0.5, 0.6372803136596311},
        {1e-4, 0.0006964404506368992}, // the dbx floor's interpolated value
    };
    for (const auto& c : cases)
        EXPECT_NEAR(lut.lookup(c.x), c.expected, 1e-15) << c.x;

    // Linear interpolation between the 257 points follows the power law closely
    // away from the steep start of the curve.
    for (double x = 0.02; x < 1.0; x += 0.00731)
        ASSERT_NEAR(lut.lookup(x), std::pow(x, 0.65), 2e-4) << x;
}
} // namespace
