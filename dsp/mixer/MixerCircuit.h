#pragma once

// Design side of the MIXER channel circuit: the trim pot's taper and gain law,
// the tone-stack pot tapers and the Baxandall tone stack's analog transfer
// function. Plain free functions so that the engine, the parameter texts and
// the MIXER gain-compensation lookup all read the same numbers.
namespace ld_mixer
{
// The input trim stage: a 10 kOhm pot whose upper section, in parallel with
// the 100 kOhm feedback resistor, sets the gain against its lower section,
// which reaches ground through 82 Ohm and a further 8.34 Ohm in series.
constexpr double kTrimPotOhms = 10000.0;
constexpr double kTrimFeedbackOhms = 100000.0;
constexpr double kTrimSeriesOhms = 82.0;
constexpr double kTrimSeriesExtraOhms = 8.34;

// Resistance from the wiper to ground: the pot's lower section and the two
// series resistors, added in this order.
constexpr double trimLowerLegOhms(double lowerSectionOhms)
{
    return lowerSectionOhms + kTrimSeriesOhms + kTrimSeriesExtraOhms;
}

// Wiper fraction (0..1) of the 10 kOhm input trim pot for a rotation 0..1
// (clamped): three straight segments through (0.389, 0.7155) and (0.742, 0.9843).
double potTaper(double rotation);

// Gain of the input trim stage in dB for a rotation 0..1: 0 dB at 0,
// 40.14 dB at 1 (the pot's upper section in parallel with 100 kOhm over the
// lower section plus its 90.34 Ohm series resistance).
double trimGainDb(double rotation);

// Tone-stack pot positions for a control 0..1; the control's centre 0.5 gives
// 0.488 (low pot) and 0.515 (high pot), the pots' flat setting.
double lowPotTaper(double control);
double highPotTaper(double control);

// The tone stack's analog transfer function
//   H(s) = (num[0] s^3 + num[1] s^2 + num[2] s + num[3])
//        / (den[0] s^3 + den[1] s^2 + den[2] s + den[3])
// for the low pot at lowPos and the high pot at highPos (0..1), normalised so
// that den[3] = 1. The stack inverts (negative DC gain).
void baxandallNormCoeffs(double lowPos, double highPos, double* num, double* den);

// 10 log10 |H(j 2 pi f)|^2 of the tone stack at the given pot positions.
double eqMagnitudeDb(double lowPos, double highPos, double frequencyHz);

// Low EQ gain at 100 Hz and high EQ gain at 10 kHz for a control 0..1,
// relative to the centre setting (both exactly 0 at 0.5).
double eqLowDb(double control);
double eqHighDb(double control);
} // namespace ld_mixer
