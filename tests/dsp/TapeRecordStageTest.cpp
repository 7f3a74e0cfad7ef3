// The record stage of both tracks and the two-lane arithmetic it runs on: each
// lane must give bit for bit what the one-track form gives, whatever the other
// lane does (the branches become masks, so a lane on the other side of a
// branch is the case that can go wrong).
#include "blocks/SoftClip.h"
#include "blocks/SoftClip.h"
#include "tape/TapeCurveV2.h"
#include "tape/TapeRecordStage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// Equal bit patterns (so +0 and -0 differ), or both NaN of any payload.
::testing::AssertionResult sameBits(double expected, double actual)
{
    if (std::bit_cast<uint64_t>(expected) == std::bit_cast<uint64_t>(actual)
        || (std::isnan(expected) && std::isnan(actual)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << " (0x" << std::hex
                                         << std::bit_cast<uint64_t>(expected) << "), got " << actual << " (0x"
                                         << std::bit_cast<uint64_t>(actual) << ")";
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values around every branch of the curve, the tanh and the soft clip, with
// both signs: zeros, subnormals, the curve's knee (|x| = scale), the tanh's
// +-3, the clip threshold, huge and non-finite values.
std::vector<double> edgeValues()
{
    std::vector<double> values;
    for (double v : {0.0, 4.9e-324, 1e-310, 1e-300, 1e-9, 0.02, 0.3, 0.44999999999999996, 0.45, 0.45000000000000001,
                     0.5, 0.8, std::nextafter(0.8, 1.0), 1.0, 2.9999999999999996, 3.0, 3.0000000000000004, 17.0,
                     1e6, 1e300, kInf})
    {
        values.push_back(v);
        values.push_back(-v);
    }
    values.push_back(kNaN);
    return values;
}

#if defined(LUMADRIFT_SSE2_LANES)
template <typename PairFunction, typename ScalarFunction>
void expectEveryLanePairMatches(PairFunction pairFunction, ScalarFunction scalarFunction)
{
    const auto values = edgeValues();
    for (double left : values)
        for (double right : values)
        {
            const __m128d result = pairFunction(_mm_set_pd(right, left));
            alignas(16) double lanes[2];
            _mm_store_pd(lanes, result);
            ASSERT_TRUE(sameBits(scalarFunction(left), lanes[0])) << "left " << left << " right " << right;
            ASSERT_TRUE(sameBits(scalarFunction(right), lanes[1])) << "left " << left << " right " << right;
        }
}

TEST(TapeRecordLanes, TanhAndSoftClipMatchTheOneLaneFormsInEveryLaneCombination)
{
    expectEveryLanePairMatches([](__m128d x) { return fastTanhPair(x); }, [](double x) { return fastTanh(x); });
    expectEveryLanePairMatches([](__m128d x) { return softClipPair(x, 0.8, 0.2); },
                               [](double x) { return softClip(x, 0.8, 0.2); });
}

TEST(TapeRecordLanes, CurveMatchesTheOneLaneCurveAcrossSettingsAndLaneCombinations)
{
    struct Setting
    {
        double scale, power, bias;
    };
    const Setting settings[] = {{0.45, 2.2, 0.004}, {0.3, 1.65, 0.032}, {0.51, 2.5, 0.0}};
    for (const auto& s : settings)
    {
        TapeCurveV2 curve;
        curve.set(s.scale, s.power, s.bias);
        expectEveryLanePairMatches([&](__m128d x) { return curve.curvePair(x); },
                                   [&](double x) { return curve.curve(x); });

        // A dense sweep over the whole exponent range, one lane inside the
        // knee and one beyond it.
        for (double x = 1e-12; x < 1e12; x *= 1.0137)
        {
            const double inside = -x * 1e-3;
            alignas(16) double lanes[2];
            _mm_store_pd(lanes, curve.curvePair(_mm_set_pd(inside, x)));
            ASSERT_TRUE(sameBits(curve.curve(x), lanes[0])) << x;
            ASSERT_TRUE(sameBits(curve.curve(inside), lanes[1])) << inside;
        }
    }
}
#endif

// The one-track form of the stage, as each track ran before the pair.
struct OneTrack
{
    double prevIn = 0.0, prevOut = 0.0, lowPass = 0.0;

    double process(const TapeCurveV2& curve, double x, double driveGain, double blendShare, double slew,
                   double hfLossCoeff)
    {
        const double y = curve.processMemory(x * driveGain, 0.08, slew, prevIn, prevOut);
        lowPass = (y - lowPass) * hfLossCoeff + 1e-20 + lowPass;
        return softClip((1.0 - blendShare) * y + blendShare * lowPass, 0.8, 0.2);
    }
};

// Two different tracks: a swept sine on the left, a louder slower one with
// jumps (the slew term's tanh saturates) on the right, each with its drive.
double leftInput(int i)
{
    return 0.6 * std::sin(0.00002 * i * i);
}
double rightInput(int i)
{
    return (i % 997 < 3 ? 5.0 : 1.0) * std::sin(0.003 * i) * (i % 400 < 200 ? 1.0 : -0.2);
}

TEST(TapeRecordStage, EachTrackMatchesTheOneTrackFormBitForBit)
{
    struct Setting
    {
        double scale, power, bias, driveGain, blendShare, slew, hfLossCoeff;
    };
    const Setting settings[] = {
        {0.45, 2.2, 0.004, 0.25, 0.0, 0.0, 0.22},     // no drive, no wear
        {0.45, 2.2, 0.004, 4.0, 0.36, 0.018, 0.12},  // driven and worn
        {0.3, 1.65, 0.032, 16.0, 0.45, 0.02, 0.05},  // under-biased, hard drive
        {0.51, 2.5, 0.0, 1.0, 0.2, 0.01, 0.3},       // over-biased
    };
    for (const auto& s : settings)
    {
        TapeRecordStage stage;
        stage.curve.set(s.scale, s.power, s.bias);
        stage.slewAmount = s.slew;
        stage.hfLossCoeff = s.hfLossCoeff;
        stage.setSampleValues(s.driveGain, s.blendShare);
        OneTrack left, right;
        for (int i = 0; i < 20000; ++i)
        {
            double l = leftInput(i), r = rightInput(i);
            stage.process(l, r);
            ASSERT_TRUE(sameBits(left.process(stage.curve, leftInput(i), s.driveGain, s.blendShare, s.slew,
                                              s.hfLossCoeff),
                                 l))
                << "left, sample " << i << ", drive " << s.driveGain;
            ASSERT_TRUE(sameBits(right.process(stage.curve, rightInput(i), s.driveGain, s.blendShare, s.slew,
                                               s.hfLossCoeff),
                                 r))
                << "right, sample " << i << ", drive " << s.driveGain;
        }
    }
}

TEST(TapeRecordStage, ResetForgetsBothTracksMemories)
{
    const auto run = [](TapeRecordStage& stage) {
        std::vector<double> out;
        for (int i = 0; i < 64; ++i)
        {
            double l = leftInput(i + 5000), r = rightInput(i + 5000);
            stage.process(l, r);
            out.push_back(l);
            out.push_back(r);
        }
        return out;
    };
    const auto setUp = [](TapeRecordStage& stage) {
        stage.curve.set(0.45, 2.2, 0.004);
        stage.slewAmount = 0.018;
        stage.hfLossCoeff = 0.12;
        stage.setSampleValues(4.0, 0.36);
    };
    TapeRecordStage fresh, used;
    setUp(fresh);
    setUp(used);
    const auto expected = run(fresh);
    run(used);
    used.reset();
    const auto afterReset = run(used);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_TRUE(sameBits(expected[i], afterReset[i])) << i;
}
} // namespace
