#pragma once

#include "blocks/BiquadFilters.h"

// First-order shelves by the bilinear transform with pre-warping. A cut is the
// exact inverse filter of the boost of the same size, so a boost followed by
// a cut of equal magnitude at the same frequency cancels.

// Gain 1 at DC; 10^(gainDb/20) at the Nyquist frequency.
FirstOrderCoeffs makeFirstOrderHighShelf(double frequencyHz, double gainDb, double sampleRate);

// Gain 10^(gainDb/20) at DC; 1 at the Nyquist frequency.
FirstOrderCoeffs makeFirstOrderLowShelf(double frequencyHz, double gainDb, double sampleRate);
