#include "GainCompensation.h"

#include <algorithm>

void GainCompensation::prepare(double sampleRate)
{
    for (auto* ramp : {&legacyGain, &mixerGain, &amount})
        ramp->reset(sampleRate, 0.05);
    legacyAtSwitchPosition.reset(sampleRate, 0.05);
    mixerAtSwitchPosition.reset(sampleRate, 0.05);
    legacyGain.setCurrentAndTargetValue(1.0f);
    mixerGain.setCurrentAndTargetValue(1.0f);
    amount.setCurrentAndTargetValue(0.0f);
}

GainCompensation::Step GainCompensation::advance(double tapeInMix, double hotMix, double dbxMix)
{
    Step step;
    step.amount = amount.getNextValue();
    step.legacyGain = legacyGain.getNextValue();
    step.mixerGain = mixerGain.getNextValue();
    legacyAtSwitchPosition.advance();
    mixerAtSwitchPosition.advance();

    // The blend follows the switch crossfades; the single ramp glides over
    // 50 ms. Where the two differ (a switch moved), the lower gain is taken, so
    // the compensation never rises ahead of the signal by either measure; a
    // settled path has both at the same value.
    if (atEverySwitchPosition)
    {
        step.legacyGain = std::min(step.legacyGain, legacyAtSwitchPosition.blended(tapeInMix, hotMix, dbxMix));
        step.mixerGain = std::min(step.mixerGain, mixerAtSwitchPosition.blended(tapeInMix, hotMix, dbxMix));
    }
    return step;
}
