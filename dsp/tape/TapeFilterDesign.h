#pragma once

#include "blocks/BiquadFilters.h"

// Second-order bilinear-transform designs of the tape, hiss and dbx filters.
// Every design takes its frequency in Hz and the design sample rate and works
// with the angle w = 6.28318530718 * f / fs (this truncated 2pi belongs to the
// designs); the results are already divided by a0.

// The highest design frequency at a rate: every nominal frequency is first
// limited to 0.45 of the rate it is designed at.
inline double limitDesignFrequency(double nominalHz, double designRate)
{
    const double ceiling = 0.45 * designRate;
    return ceiling < nominalHz ? ceiling : nominalHz;
}

// Low-pass and high-pass with the damping 0.5 * 0.707 * sin(w) (a quality
// factor of about 1.414).
BiquadCoeffs designTapeLowPass(double frequencyHz, double sampleRate);
BiquadCoeffs designTapeHighPass(double frequencyHz, double sampleRate);

// Peaking filter of amplitude A (gain A^2 at the centre) and quality factor q
// (damping sin(w) / (2q)).
BiquadCoeffs designPeaking(double frequencyHz, double sampleRate, double amplitude, double q);

// The dbx de-emphasis: a high shelf, 0 dB at low frequencies and -10 dB toward
// the Nyquist frequency, with a shelf slope of 1/1.4.
BiquadCoeffs designDbxDeemphasis(double frequencyHz, double sampleRate);
