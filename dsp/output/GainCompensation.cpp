#include "output/GainCompensation.h"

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

void GainCompensation::setTargets(const Targets& targets)
{
    const auto setModel = [](LinearRamp& ramp, SwitchPositionGains& positions, const ModelGains& gains)
    {
        ramp.setTargetValue(gains.present);
        for (int hot = 0; hot < 2; ++hot)
        {
            positions.tapeOut[hot].setTargetValue(gains.tapeOut[hot]);
            for (int dbx = 0; dbx < 2; ++dbx)
                positions.tapeIn[dbx][hot].setTargetValue(gains.tapeIn[dbx][hot]);
        }
    };
    setModel(legacyGain, legacyAtSwitchPosition, targets.legacy);
    setModel(mixerGain, mixerAtSwitchPosition, targets.mixer);
    atEverySwitchPosition = true;
    amount.setTargetValue(targets.on ? 1.0f : 0.0f);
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
