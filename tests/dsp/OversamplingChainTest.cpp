// The elliptic up/down-sampling chains: table loading, DC gain, pass band and
// stop band of a full up-and-down trip, and clearing.
#include "EllipticOSChain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Up-samples one host sample by zero stuffing with gain n and down-samples it
// again, with nothing in between.
struct RoundTrip
{
    EllipticOSChainStereo up, down;
    int factor;

    explicit RoundTrip(int n)
        : factor(n)
    {
        up.prepare(n);
        down.prepare(n);
    }

    void run(double& left, double& right)
    {
        for (int j = 0; j < factor; ++j)
        {
            double l = j == 0 ? factor * left : 0.0;
            double r = j == 0 ? factor * right : 0.0;
            up.process(l, r);
            down.process(l, r);
            if (j == factor - 1)
            {
                left = l;
                right = r;
            }
        }
    }
};

// Gain in dB of a full up-and-down trip for a host-rate sine, from the RMS
// after the filters have settled.
double roundTripGainDb(int factor, double normalisedFrequency) // 1 = host Nyquist
{
    RoundTrip trip(factor);
    double inSquares = 0.0, outSquares = 0.0;
    for (int i = 0; i < 12000; ++i)
    {
        const double x = std::sin(3.141592653589793 * normalisedFrequency * i);
        double l = x, r = -x;
        trip.run(l, r);
        EXPECT_EQ(l, -r); // both lanes filter alike
        if (i >= 4000)
        {
            inSquares += x * x;
            outSquares += l * l;
        }
    }
    return 10.0 * std::log10(outSquares / inSquares);
}

TEST(OversamplingChain, PrepareLoadsTheFactorsTableIntoBothLanes)
{
    for (int factor : {4, 8})
    {
        EllipticOSChainStereo chain;
        chain.s1[2][1] = 5.0;
        chain.prepare(factor);
        const auto& table = factor == 8 ? EllipticOSChainD::kSOS8x : EllipticOSChainD::kSOS4x;
        EXPECT_EQ(chain.numSections, 6);
        for (int k = 0; k < 6; ++k)
            for (int c = 0; c < 5; ++c)
            {
                EXPECT_EQ(chain.coeffs[k][c][0], table[k][c]);
                EXPECT_EQ(chain.coeffs[k][c][1], table[k][c]);
            }
        EXPECT_EQ(chain.s1[2][1], 0.0);
    }
}

TEST(OversamplingChain, UnityDcGainAndRoundTripPassesMidBandAndStopsNearNyquist)
{
    for (int factor : {4, 8})
    {
        // Each chain alone has unity DC gain at its own rate.
        EllipticOSChainStereo chain;
        chain.prepare(factor);
        double l = 0.0, r = 0.0;
        for (int i = 0; i < 20000; ++i)
        {
            l = 1.0;
            r = 1.0;
            chain.process(l, r);
        }
        EXPECT_NEAR(l, 1.0, 1e-5) << factor;

        const double passDb = roundTripGainDb(factor, 0.5);
        const double stopDb = roundTripGainDb(factor, 0.95);
        EXPECT_NEAR(passDb, 0.0, 0.2) << factor;
        EXPECT_LT(stopDb, -30.0) << factor;
    }
}

TEST(OversamplingChain, ClearForgetsEarlierSignal)
{
    RoundTrip trip(8);
    for (int i = 0; i < 100; ++i)
    {
        double l = 1.0, r = -1.0;
        trip.run(l, r);
    }
    trip.up.clear();
    trip.down.clear();
    for (int i = 0; i < 50; ++i)
    {
        double l = 0.0, r = 0.0;
        trip.run(l, r);
        ASSERT_EQ(l, 0.0);
        ASSERT_EQ(r, 0.0);
    }
}
} // namespace
