// Hiss and dbx measured through the LEGACY engine: the hiss appears only past
// wear 0.45 and under-bias multiplies it by up to three; the dbx stage expands
// quiet passages 1 : 1.65 below -28 dBFS and de-emphasises the treble by up
// to 10 dB.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace engine_fixture;
using namespace analysis;

// Silence in: what comes out is the hiss. The same seed draws the same noise,
// so the hiss of two settings can be compared sample by sample.
TEST(Hiss, AbsentUpToWearPointFourFiveAndScaledByUnderBias)
{
    const int total = 8192;
    EngineSetup worn;
    worn.wear = 1.0f;
    const auto reference = render(worn, silence(total));
    const double referencePeak = peakOf(reference.left);
    // Full wear on Type II tape at 3.75 ips: a hiss level of 0.01815, about
    // -48 dBFS in silence (the programme envelope leaves 40 % of it).
    double sum = 0.0;
    for (float x : reference.left)
        sum += double(x) * x;
    EXPECT_NEAR(toDb(std::sqrt(sum / total)), -48.0, 3.0);

    const struct
    {
        float wear, bias;
        double scale; // against full wear at centred bias
    } cases[] = {
        {0.0f, 0.5f, 0.0},  {0.45f, 0.5f, 0.0}, {0.45f, 0.0f, 0.0}, // no hiss at all
        {1.0f, 0.0f, 3.0},  {1.0f, 0.25f, 2.0},                     // under-bias: 1 + 2 * underBias
        {1.0f, 0.75f, 1.0}, {1.0f, 1.0f, 1.0},                      // over-bias leaves it alone
    };
    for (const auto& c : cases)
    {
        EngineSetup s;
        s.wear = c.wear;
        s.bias = c.bias;
        const auto out = render(s, silence(total));
        for (const auto* side : {&out.left, &out.right})
        {
            const auto& ref = side == &out.left ? reference.left : reference.right;
            double misfit = 0.0;
            for (int i = 0; i < total; ++i)
                misfit = std::max(misfit, std::abs((*side)[i] - c.scale * ref[i]));
            EXPECT_LT(misfit, 1e-6 * referencePeak) << "wear " << c.wear << " bias " << c.bias;
        }
    }
}

// Tone level in the dbx-on output against the dbx-off output, both settled
// (quiet tones need longer: the expander's envelope releases over 150 ms).
std::complex<double> dbxGain(double frequency, double amplitude, double settleSeconds)
{
    const double rate = 48000.0;
    const int settle = static_cast<int>(settleSeconds * rate);
    const int count = 9600; // whole periods of every probe
    const auto tone = engine_fixture::sine(settle + count, frequency, rate, amplitude);
    EngineSetup s;
    s.rate = rate;
    const auto off = render(s, {tone, tone});
    s.dbx = true;
    const auto on = render(s, {tone, tone});
    return toneAt(on.left, settle, count, frequency, rate) / toneAt(off.left, settle, count, frequency, rate);
}

// Loud enough for the expander to stay open: only the de-emphasis shelf acts,
// 0 dB at low frequencies, -5 dB at its 3 kHz midpoint, toward -10 dB above.
TEST(Dbx, DeemphasisShelfPerFrequency)
{
    const struct
    {
        double frequency, db;
    } cases[] = {
        {50.0, 0.0}, {1000.0, -0.60}, {3000.0, -5.0}, {6000.0, -8.65}, {12000.0, -9.79}, {16000.0, -9.93},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(toDb(std::abs(dbxGain(c.frequency, 0.5, 0.1))), c.db, 0.02) << c.frequency << " Hz";
}

// Below the threshold the gain follows the level to the power 0.65, so the
// output level follows the input level to the power 1.65.
TEST(Dbx, ExpandsQuietTonesOneToOnePointSixFive)
{
    const struct
    {
        double quieter, louder;
    } cases[] = {{0.0025, 0.005}, {0.005, 0.01}, {0.0025, 0.01}};
    for (const auto& c : cases)
    {
        const double gainRatio = std::abs(dbxGain(200.0, c.louder, 0.5) / dbxGain(200.0, c.quieter, 0.5));
        const double outputSlope = 1.0 + std::log(gainRatio) / std::log(c.louder / c.quieter);
        EXPECT_NEAR(outputSlope, 1.65, 0.005) << c.quieter << " to " << c.louder;
    }
}

// The expander starts from an envelope of 0.02 (half the threshold), and the
// envelope is updated before the gain is taken: a quiet signal first meets a
// gain of 0.670 (about -3.5 dB), not the 0.637 of the envelope alone, and the
// gain then falls slowly as the envelope releases.
TEST(Dbx, StartsAtTheRestartEnvelopesGain)
{
    const double rate = 48000.0;
    const std::vector<float> step(96, 1e-4f);
    EngineSetup s;
    s.rate = rate;
    const auto off = render(s, {step, step});
    s.dbx = true;
    const auto on = render(s, {step, step});
    // From 1 ms on the de-emphasis has settled on the step (its low-frequency
    // gain is 1), so what is left of the ratio is the expander's gain.
    double sumOn = 0.0, sumOff = 0.0;
    for (std::size_t i = 48; i < 96; ++i)
    {
        sumOn += on.left[i];
        sumOff += off.left[i];
    }
    EXPECT_NEAR(sumOn / sumOff, 0.669, 0.002);
}
} // namespace
