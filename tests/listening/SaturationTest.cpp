// Tape saturation as a listener hears it: the harmonics a sine picks up on
// the way through the record stage, against drive, input level and bias.
#include "ListeningSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;
using namespace analysis;

constexpr double toneHz = 500.0; // its ninth harmonic stays below the playback low-pass

std::vector<double> harmonicsOf(EngineSetup s, double amplitude)
{
    const auto out = listening::settledTone(s, toneHz, amplitude, 0.2);
    return harmonics(out, 0, out.size(), toneHz, s.rate, 9);
}

// THD rises with drive at every level and with level at every drive, and
// the tape, not the channel, makes it: with the tape out a loud tone stays clean.
TEST(Saturation, DistortionRisesWithDriveAndLevel)
{
    const float drives[] = {0.0f, 0.5f, 1.0f};
    const double levels[] = {0.05, 0.15, 0.4};
    double table[3][3];
    for (int d = 0; d < 3; ++d)
        for (int l = 0; l < 3; ++l)
        {
            EngineSetup s;
            s.tapeDrive = drives[d];
            table[d][l] = thd(harmonicsOf(s, levels[l]));
        }
    for (int d = 0; d < 3; ++d)
        for (int l = 0; l < 3; ++l)
        {
            if (d > 0)
            {
                EXPECT_GT(table[d][l], 1.5 * table[d - 1][l]) << "drive " << drives[d] << " level " << levels[l];
            }
            if (l > 0)
            {
                EXPECT_GT(table[d][l], 1.5 * table[d][l - 1]) << "drive " << drives[d] << " level " << levels[l];
            }
        }
    // A quiet tone on an undriven tape is clean; full drive on a loud one is
    // plainly distorted (the soft clip after the curve holds it near +-1).
    EXPECT_LT(table[0][0], 0.001);
    EXPECT_GT(table[2][2], 0.15);
    EngineSetup dry;
    dry.tapeIn = false;
    EXPECT_LT(thd(harmonicsOf(dry, 0.4)), 0.0001) << "without the tape the same tone stays clean";
}

// In the small-signal region the curve acts as its Taylor series: the second
// harmonic grows with the level into the curve and the third with its
// square. The drive is a gain into the curve (+12 dB from drive 0.5 to 1),
// so the second harmonic must rise by 12 dB and the third by 24 dB.
TEST(Saturation, DriveIsTwelveDecibelsMoreIntoTheCurveFromHalfToFull)
{
    EngineSetup half, full;
    half.tapeDrive = 0.5f;
    full.tapeDrive = 1.0f;
    const auto h = harmonicsOf(half, 0.01), f = harmonicsOf(full, 0.01);
    // 3 dB for the curve's higher terms and the drive's other effects (its
    // high-frequency loss blend), which also grow with the drive.
    EXPECT_NEAR(toDb((f[2] / f[1]) / (h[2] / h[1])), 12.0, 3.0) << "second harmonic";
    EXPECT_NEAR(toDb((f[3] / f[1]) / (h[3] / h[1])), 24.0, 3.0) << "third harmonic";
}

// A centred bias records nearly symmetrically: the odd harmonics lead. Under-bias
// moves the working point up the curve (its offset grows from 0.004 to
// 0.032, 8 times or 18 dB, with the square of the under-bias), which raises
// the even harmonics and takes the odd lead away; over-bias keeps the
// working point and the odd character.
TEST(Saturation, BiasShapesOddAgainstEven)
{
    auto measure = [](float bias)
    {
        EngineSetup s;
        s.tapeDrive = 0.6f;
        s.bias = bias;
        return harmonicsOf(s, 0.2);
    };
    const auto centre = measure(0.5f);
    EXPECT_GT(oddOverEvenDb(centre), 15.0) << "centred: odd harmonics lead";
    const struct
    {
        float bias;
        double secondRiseDb, tolerance; // second harmonic against the centred bias
    } cases[] = {
        {0.0f, 18.0 + 4.0, 3.0}, // 8 x the offset, and a softer curve (power 1.65 instead of 2.2)
        {0.25f, 8.8 + 2.0, 2.5}, // 2.75 x the offset
        {0.75f, 0.0, 2.0},       // the offset stays
        {1.0f, 0.0, 2.0},
    };
    for (const auto& c : cases)
    {
        const auto h = measure(c.bias);
        EXPECT_NEAR(toDb((h[2] / h[1]) / (centre[2] / centre[1])), c.secondRiseDb, c.tolerance) << "bias " << c.bias;
        if (c.bias > 0.5f)
        {
            EXPECT_GT(oddOverEvenDb(h), 15.0) << "over-bias keeps the odd character, bias " << c.bias;
        }
    }
    EXPECT_LT(oddOverEvenDb(measure(0.0f)), oddOverEvenDb(centre) - 10.0) << "full under-bias";
}
} // namespace
