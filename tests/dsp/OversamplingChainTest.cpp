// The stereo oversampler: bit-exact against the plain per-channel elliptic
// cascade, pass band and stop band of an up-and-down trip, and clearing.
#include "blocks/EllipticOSChain.h"
#include "blocks/StereoOversampler.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace
{
// One channel of the elliptic cascade as a scalar transposed direct form II,
// written the obvious way; the oversampler must round exactly like it.
struct ScalarCascade
{
    const double (*table)[5];
    double s1[6] = {}, s2[6] = {};

    double process(double x)
    {
        for (int k = 0; k < 6; ++k)
        {
            const double* c = table[k];
            const double y = c[0] * x + s1[k];
            s1[k] = c[1] * x - c[3] * y + s2[k];
            s2[k] = c[2] * x - c[4] * y;
            x = y;
        }
        return x;
    }
};

// A model with memory that treats the lanes differently, so a swapped lane,
// a skipped or reordered call shows in the output.
struct ReferenceModel
{
    double memory[2] = {};

    void process(double& x, int lane)
    {
        memory[lane] = 0.7 * memory[lane] + (lane == 0 ? std::tanh(3.0 * x) : x * x - 0.5 * x);
        x = memory[lane];
    }
};

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(StereoOversampler, RoundsExactlyLikeThePerChannelCascadeForBothFactorsAndModelForms)
{
    for (int factor : {4, 8})
        for (bool lanesModel : {false, true})
        {
            const auto& table = factor == 8 ? EllipticOSChainD::kSOS8x : EllipticOSChainD::kSOS4x;
            ScalarCascade up[2] = {{table}, {table}}, down[2] = {{table}, {table}};
            ReferenceModel reference, tested;

            StereoOversampler oversampler;
            oversampler.prepare(factor);
            ASSERT_EQ(oversampler.getFactor(), factor);

            std::mt19937_64 random(1234);
            std::uniform_real_distribution<double> level(-1.5, 1.5);
            for (int i = 0; i < 3000; ++i)
            {
                // Mostly noise, with runs of exact and negative zeros and tiny values.
                double in[2];
                for (double& x : in)
                {
                    x = level(random);
                    if (i % 97 < 5)
                        x = (i % 2 == 0) ? 0.0 : -0.0;
                    else if (i % 89 < 3)
                        x *= 1e-300;
                }

                double expected[2] = {};
                for (int j = 0; j < factor; ++j)
                    for (int lane = 0; lane < 2; ++lane)
                    {
                        double x = up[lane].process(j == 0 ? factor * in[lane] : 0.0);
                        if (lanesModel)
                            x = x * x + 0.25;
                        else
                            reference.process(x, lane);
                        expected[lane] = down[lane].process(x);
                    }

                double left = in[0], right = in[1];
                if (lanesModel)
                    oversampler.process(left, right, [](StereoLanes& x) { x = x * x + StereoLanes::of(0.25, 0.25); });
                else
                    oversampler.process(left, right,
                                        [&](double(&sub)[2])
                                        {
                                            tested.process(sub[0], 0);
                                            tested.process(sub[1], 1);
                                        });

                ASSERT_TRUE(sameBits(left, expected[0]))
                    << "factor " << factor << " sample " << i << ": " << left << " vs " << expected[0];
                ASSERT_TRUE(sameBits(right, expected[1]))
                    << "factor " << factor << " sample " << i << ": " << right << " vs " << expected[1];
            }
        }
}

// Two oversamplers run side by side (with or without the four-lane filters)
// give the bits of each run on its own.
TEST(StereoOversampler, AlongsideRunRoundsLikeTwoSeparateRunsWithOrWithoutWideLanes)
{
    bool wideLanesMissing = false;
    for (int factor : {4, 8})
        for (bool wide : {false, true})
        {
            StereoOversampler first, second, firstAlone, secondAlone;
            for (StereoOversampler* o : {&first, &second, &firstAlone, &secondAlone})
                o->prepare(factor);
            first.setWideLanes(wide);
#if defined(STEREO_OVERSAMPLER_WIDE_LANES)
            // A build with the four-lane filters on a processor with AVX runs them.
            if (wide && __builtin_cpu_supports("avx"))
            {
                ASSERT_TRUE(first.usesWideLanes());
            }
#endif
            if (wide && !first.usesWideLanes())
            {
                wideLanesMissing = true;
                continue;
            }
            ReferenceModel firstModel, secondModel, firstAloneModel, secondAloneModel;
            auto run = [](ReferenceModel& model)
            {
                return [&model](double(&sub)[2])
                {
                    model.process(sub[0], 0);
                    model.process(sub[1], 1);
                };
            };

            std::mt19937_64 random(99);
            std::uniform_real_distribution<double> level(-1.5, 1.5);
            for (int i = 0; i < 2000; ++i)
            {
                double in[4];
                for (double& x : in)
                    x = i % 101 < 4 ? ((i % 2 == 0) ? 0.0 : -0.0) : level(random);

                double left = in[0], right = in[1], otherLeft = in[2], otherRight = in[3];
                first.processAlongside(left, right, run(firstModel), second, otherLeft, otherRight, run(secondModel));
                double expected[4] = {in[0], in[1], in[2], in[3]};
                firstAlone.process(expected[0], expected[1], run(firstAloneModel));
                secondAlone.process(expected[2], expected[3], run(secondAloneModel));

                ASSERT_TRUE(sameBits(left, expected[0]) && sameBits(right, expected[1])
                            && sameBits(otherLeft, expected[2]) && sameBits(otherRight, expected[3]))
                    << "factor " << factor << " wide " << wide << " sample " << i;
            }
        }
    if (wideLanesMissing)
        GTEST_SKIP() << "No four-lane filters here (a build without them, or a processor without AVX): "
                        "only the two-lane runs were compared.";
}

// Gain in dB of an up-and-down trip with nothing in between for a host-rate
// sine, from the RMS after the filters have settled; the right lane carries
// the inverted sine and must come out as the inverted left.
double roundTripGainDb(int factor, double normalisedFrequency) // 1 = host Nyquist
{
    StereoOversampler trip;
    trip.prepare(factor);
    double inSquares = 0.0, outSquares = 0.0;
    for (int i = 0; i < 12000; ++i)
    {
        const double x = normalisedFrequency == 0.0 ? 1.0 : std::sin(3.141592653589793 * normalisedFrequency * i);
        double l = x, r = -x;
        trip.process(l, r, [](double(&)[2]) {});
        EXPECT_EQ(l, -r);
        if (i >= 4000)
        {
            inSquares += x * x;
            outSquares += l * l;
        }
    }
    return 10.0 * std::log10(outSquares / inSquares);
}

TEST(StereoOversampler, RoundTripKeepsDcAndMidBandAndStopsNearNyquist)
{
    for (int factor : {4, 8})
    {
        EXPECT_NEAR(roundTripGainDb(factor, 0.0), 0.0, 1e-3) << factor;
        EXPECT_NEAR(roundTripGainDb(factor, 0.5), 0.0, 0.2) << factor;
        EXPECT_LT(roundTripGainDb(factor, 0.95), -30.0) << factor;
    }
}

TEST(StereoOversampler, ResetAndPrepareForgetEarlierSignal)
{
    for (bool viaPrepare : {false, true})
    {
        StereoOversampler trip;
        trip.prepare(8);
        auto identity = [](double(&)[2]) {};
        for (int i = 0; i < 100; ++i)
        {
            double l = 1.0, r = -1.0;
            trip.process(l, r, identity);
        }
        if (viaPrepare)
            trip.prepare(4);
        else
            trip.reset();
        EXPECT_EQ(trip.getFactor(), viaPrepare ? 4 : 8);
        for (int i = 0; i < 50; ++i)
        {
            double l = 0.0, r = 0.0;
            trip.process(l, r, identity);
            ASSERT_EQ(l, 0.0);
            ASSERT_EQ(r, 0.0);
        }
    }
}
} // namespace
