#pragma once

#include "AutoGainTables.h"

// Automatic gain compensation: the output correction, in dB, that offsets the
// level change of the input gain, gain mode, tape drive, bias, speed, wear and
// dbx settings. It is read from the tables of AutoGainTables.h once per audio
// block, one lookup per channel model; the engine ramps to the resulting gains.
// Pure functions of the block's parameter snapshot: no allocation, no state.
namespace Lumadrift::AutoGainLUT
{
// LEGACY model. The switches are the parameters read with the 0.5 threshold;
// speedIndex is 0 (3.75 ips) or 2 (1.875 ips) and is clamped to 0..2.
float lookupDb(bool tapeIn, bool gainMode, float inputGain, float tapeDrive, float bias, int speedIndex, float wear,
               bool dbxOn);

// Bilinear read of a [2][16][16] table at a fractional input index 0..15 and
// a drive 0..1 (drive step = drive x 15).
float bilinear16x16(const float* table, int gainMode, float inputIndex, float drive);

// 10^(dB/20) in single precision; exactly 0 at -80 dB and below.
float compensationGain(float dB);

namespace Mixer
{
// MIXER model, with the same arguments as the LEGACY lookup.
float lookupDb(bool tapeIn, bool gainMode, float inputGain, float tapeDrive, float bias, int speedIndex, float wear,
               bool dbxOn);

// Input level in dB of an input gain setting: a cube law below the centre
// (0 dB at 0.5), the input trim stage's gain above it.
float inputLevelDb(float inputGain);

// Fractional position 0..15 of an input level on kInputDb.
float inputIndex(float levelDb);
} // namespace Mixer
} // namespace Lumadrift::AutoGainLUT
