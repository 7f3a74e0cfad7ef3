#pragma once

#include "engine/OstrelDSP.h"

// One block's controls as the automatic gain compensation reads them.
struct AutoGainControls
{
    float inputGain = 0.5f;
    float tapeDrive = 0.0f;
    float bias = 0.5f;
    float speed = 0.0f;
    float wear = 0.0f;
    bool tapeIn = true;
    bool gainMode = false;
    bool dbxOn = false;
    bool autoGain = false;
};

namespace Lumadrift::AutoGainLUT
{
// Points every compensation ramp of the engine at this block's controls: the
// gain of each channel model for the present switch positions, the same at
// every position of the level switches (tape in, gain mode, dbx) so the engine
// can move the compensation with its own switch crossfades, and the amount
// ramp that fades the compensation in and out with the auto gain switch.
// The audio callback and the tests that drive the engine alone both use it,
// so the two can never disagree. No allocation.
void setCompensationTargets(OstrelDSP& dsp, const AutoGainControls& controls);
} // namespace Lumadrift::AutoGainLUT
