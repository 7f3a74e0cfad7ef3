// The tape coefficient designs against reference values of the design, and
// the filters' responses where they have a known value: a peaking filter's
// gain at its centre, and the +3 dB (Q 1.414) peak of the tape low-passes at
// their design frequency.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace
{
using namespace engine_fixture;
using namespace analysis;

double magnitudeAt(const BiquadCoeffs& c, double frequency, double rate)
{
    const auto z = std::polar(1.0, -2.0 * std::numbers::pi * frequency / rate);
    return std::abs((c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z));
}

void expectCoeffs(const BiquadCoeffs& c, const double (&expected)[5])
{
    EXPECT_DOUBLE_EQ(c.b0, expected[0]);
    EXPECT_DOUBLE_EQ(c.b1, expected[1]);
    EXPECT_DOUBLE_EQ(c.b2, expected[2]);
    EXPECT_DOUBLE_EQ(c.a1, expected[3]);
    EXPECT_DOUBLE_EQ(c.a2, expected[4]);
}

TEST(TapeCoefficients, ReferenceDesignsAt48k)
{
    // Type II, 3.75 ips, new tape, centred bias, no drive.
    EngineSetup s;
    s.rate = 48000;
    auto e = preparedEngine(s);
    EXPECT_DOUBLE_EQ(e->tape.hiss.coefficients().typeLevel, 0.00015);
    EXPECT_DOUBLE_EQ(e->tape.recordStage.hfLossCoeff, 0.22000668738358564);
    EXPECT_EQ(e->tape.playback.coefficients().spacingLoss, 0.0);
    expectCoeffs(
        e->tape.playback.coefficients().playbackLowPass,
        {0.41856589616962575, 0.8371317923392515, 0.41856589616962575, 0.1933040136397002, 0.48095957103880266});
    expectCoeffs(e->tape.dbx.coefficients().deemphasis, {0.3773617498495547, -0.46011430787576246, 0.1523998658425626, -1.5303076058104468,
                                    0.5999549136268015});
    EXPECT_DOUBLE_EQ(e->tape.transport.coefficients().flutterNoiseNorm, 95.74613362475459);
    EXPECT_DOUBLE_EQ(e->tape.transport.coefficients().modNoiseNorm, 4.8009438878204085);
    EXPECT_DOUBLE_EQ(e->output.legacyOutput.dcBlockerPole(), 0.9993455015305021);

    // Type I, 1.875 ips, full wear and drive: the lowest HF-loss corner
    // (5116.8 Hz) and an active spacing loss (5253.9 Hz).
    s.tapeType = 0.0f;
    s.speed = 1.0f;
    s.wear = 1.0f;
    s.tapeDrive = 1.0f;
    e = preparedEngine(s);
    EXPECT_DOUBLE_EQ(e->tape.recordStage.hfLossCoeff, 0.12029979109678368);
    EXPECT_DOUBLE_EQ(e->tape.playback.coefficients().spacingLoss, 0.4972850491643048);
}

// The playback low-pass sits at the tape's HF limit (by type and speed),
// never above 0.45 of the rate; the spacing loss only acts inside the band.
TEST(TapeCoefficients, PlaybackCornerAndSpacingLossFollowTapeAndRate)
{
    const struct
    {
        double rate;
        float tapeType, speed, wear;
        double playbackHz;
        bool spacingLoss;
    } cases[] = {
        {48000, 1.0f, 0.0f, 0.0f, 13000, false}, {48000, 1.0f, 1.0f, 0.0f, 11000, false},
        {48000, 0.0f, 0.0f, 0.0f, 11000, false}, {48000, 0.0f, 1.0f, 1.0f, 8000, true},
        {16000, 1.0f, 0.0f, 0.0f, 7200, false},  // limited to 0.45 of the rate
        {48000, 1.0f, 0.0f, 0.5f, 13000, true},  // 21 kHz loss: inside 0.45 * 48 kHz
        {44100, 1.0f, 0.0f, 0.5f, 13000, false}, // but not inside 0.45 * 44.1 kHz
    };
    const double peak = 1.0 / (2.0 * 0.5 * 0.707); // Q of the tape low-passes
    for (const auto& c : cases)
    {
        EngineSetup s;
        s.rate = c.rate;
        s.tapeType = c.tapeType;
        s.speed = c.speed;
        s.wear = c.wear;
        auto e = preparedEngine(s);
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, type " << c.tapeType << " speed " << c.speed);
        EXPECT_NEAR(magnitudeAt(e->tape.playback.coefficients().playbackLowPass, c.playbackHz, c.rate), peak, 1e-6);
        EXPECT_EQ(e->tape.playback.coefficients().spacingLoss > 0.0, c.spacingLoss) << "wear " << c.wear;
    }
}

TEST(TapeCoefficients, PeakingFiltersReachTheirGainAtTheirCentre)
{
    const double rate = 48000;
    // Head bump: 8 dB per unit of drive, more with over-bias, 6 % more on Type I,
    // at 65 Hz (3.75 ips) or 110 Hz (1.875 ips).
    const struct
    {
        float drive, bias, tapeType, speed;
        double centreHz, db;
    } bumps[] = {
        {1.0f, 1.0f, 0.0f, 1.0f, 110.0, 8 * 1.3 * 1.06},
        {1.0f, 0.5f, 1.0f, 0.0f, 65.0, 8.0},
        {0.5f, 0.2f, 1.0f, 0.0f, 65.0, 4.0},
        {0.0f, 0.5f, 1.0f, 0.0f, 65.0, 0.0},
    };
    for (const auto& b : bumps)
    {
        EngineSetup s;
        s.rate = rate;
        s.tapeDrive = b.drive;
        s.bias = b.bias;
        s.tapeType = b.tapeType;
        s.speed = b.speed;
        auto e = preparedEngine(s);
        EXPECT_NEAR(toDb(magnitudeAt(e->tape.playback.coefficients().headBump, b.centreHz, rate)), b.db, 1e-3)
            << b.drive << " " << b.bias;
    }

    // Hiss peak: +1.5 dB at 3.2 kHz on Type I, +1 dB at 4 kHz on Type II.
    for (float type : {0.0f, 1.0f})
    {
        EngineSetup s;
        s.rate = rate;
        s.tapeType = type;
        auto e = preparedEngine(s);
        EXPECT_NEAR(toDb(magnitudeAt(e->tape.hiss.coefficients().peak, type == 0.0f ? 3200.0 : 4000.0, rate)), type == 0.0f ? 1.5 : 1.0,
                    1e-3);
    }
}
} // namespace
