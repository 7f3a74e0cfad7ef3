/*
 * Turns control settings into an auto-gain correction in dB, read from the tables in
 * AutoGainTables.h. With tape out, one row is read linearly at a fractional input position. With
 * tape in, a drive-by-input surface is read bilinearly and bias, speed and wear offsets are added,
 * each table chosen by the dbx switch. LEGACY scales the control straight to 0..15; MIXER converts
 * it to a level in dB and locates that level on kInputDb.
 */
#include "AutoGainLUT.h"

#include <algorithm>
#include <cmath>

#include "mixer/MixerCircuit.h"

namespace Lumadrift::AutoGainLUT
{
namespace
{
// NaN reads as 0.
float clamp01(float x)
{
    // NaN fails both comparisons and so lands on 0.
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

// Linear read of an axis of n entries at a step position 0..n-1.
template <int n>
float readAxis(const float (&axis)[n], float position)
{
    // At position n-1, j equals i and f is 0; bias 0.5 gives 3.5, half way between entries 3 and
    // 4.
    const int i = (int)position;
    const int j = std::min(i + 1, n - 1);
    const float f = position - (float)i;
    return axis[i] + (axis[j] - axis[i]) * f;
}

struct OffsetTables
{
    const float (&bias)[2][8];
    const float (&speed)[2][3];
    const float (&wear)[2][8];
};

// The tape-in result: wear + (bias + compensation + speed), the offsets read
// from the dbx or the plain tables.
float withTapeOffsets(float compensation, const OffsetTables& tables, int gainMode, float bias, int speedIndex,
                      float wear)
{
    const float biasDb = readAxis(tables.bias[gainMode], clamp01(bias) * 7.0f);
    const float speedDb = tables.speed[gainMode][std::clamp(speedIndex, 0, 2)];
    const float wearDb = readAxis(tables.wear[gainMode], clamp01(wear) * 7.0f);
    return wearDb + (biasDb + compensation + speedDb);
}
} // namespace

float bilinear16x16(const float* table, int gainMode, float inputIndex, float drive)
{
    const int i = std::clamp((int)inputIndex, 0, 15);
    const int i1 = std::min(i + 1, 15);
    const float fa = inputIndex - (float)i;

    // Drive 0.4 gives q 6.0: rows 6 and 7 with fd 0, so exactly row 6.
    const float q = clamp01(drive) * 15.0f;
    const int d = (int)q;
    const int d1 = std::min(d + 1, 15);
    const float fd = q - (float)d;

    // Gain mode picks a 256-entry slab; within it an entry sits at driveStep*16 + inputStep.
    const float* rows = table + std::clamp(gainMode, 0, 1) * 16 * 16;
    const auto at = [rows](int driveStep, int inputStep) { return rows[driveStep * 16 + inputStep]; };

    const float lo = at(d, i) + (at(d, i1) - at(d, i)) * fa;
    const float hi = at(d1, i) + (at(d1, i1) - at(d1, i)) * fa;
    return lo + (hi - lo) * fd;
}

float compensationGain(float dB)
{
    // The negated test also sends NaN to 0; 6 dB gives about 1.995.
    if (!(dB > -80.0f))
        return 0.0f;
    return std::pow(10.0f, 0.05f * dB);
}

float lookupDb(bool tapeIn, bool gainMode, float inputGain, float tapeDrive, float bias, int speedIndex, float wear,
               bool dbxOn)
{
    const int g = gainMode ? 1 : 0;
    const float position = clamp01(inputGain) * 15.0f;

    if (!tapeIn)
        return readAxis(kCompDb_tapeOff[g], position);

    const bool dbx = dbxOn;
    const float compensation =
        bilinear16x16(&(dbx ? kCompDb_tapeOn_dbx : kCompDb_tapeOn)[0][0][0], g, position, tapeDrive);
    const OffsetTables offsets{dbx ? kBiasOffsetDb_dbx : kBiasOffsetDb, dbx ? kSpeedOffsetDb_dbx : kSpeedOffsetDb,
                               dbx ? kWearOffsetDb_dbx : kWearOffsetDb};
    return withTapeOffsets(compensation, offsets, g, bias, speedIndex, wear);
}

namespace Mixer
{
float inputLevelDb(float inputGain)
{
    const double x = clamp01(inputGain);
    // At 0.5, 8x^3 is 1, or 0 dB; at 0.25 it is 0.125, about -18.06 dB; the floor puts 0 at -180
    // dB.
    if (x <= 0.5)
        return (float)(20.0 * std::log10(std::max(1.0e-9, 8.0 * x * x * x)));
    return (float)ld_mixer::trimGainDb(std::clamp((x - 0.5) * 2.0, 0.0, 1.0));
}

float inputIndex(float levelDb)
{
    if (!(levelDb > kInputDb[0]))
        return 0.0f;
    if (levelDb >= kInputDb[15])
        return 15.0f;

    int t = 0;
    // Finds the segment holding the level: 1.5 dB stops at t 5, giving 5 + 1.5/3.0086, about 5.50.
    while (t < 14 && levelDb > kInputDb[t + 1])
        ++t;
    return (float)t + (levelDb - kInputDb[t]) / (kInputDb[t + 1] - kInputDb[t]);
}

float lookupDb(bool tapeIn, bool gainMode, float inputGain, float tapeDrive, float bias, int speedIndex, float wear,
               bool dbxOn)
{
    const int g = gainMode ? 1 : 0;
    const float r = inputIndex(inputLevelDb(inputGain));

    if (!tapeIn)
        return readAxis(kCompDb_tapeOff[g], r); // r is already within 0..15

    const bool dbx = dbxOn;
    const float compensation = bilinear16x16(&(dbx ? kCompDb_tapeOn_dbx : kCompDb_tapeOn)[0][0][0], g, r, tapeDrive);
    const OffsetTables offsets{dbx ? kBiasOffsetDb_dbx : kBiasOffsetDb, dbx ? kSpeedOffsetDb_dbx : kSpeedOffsetDb,
                               dbx ? kWearOffsetDb_dbx : kWearOffsetDb};
    return withTapeOffsets(compensation, offsets, g, bias, speedIndex, wear);
}
} // namespace Mixer
} // namespace Lumadrift::AutoGainLUT
