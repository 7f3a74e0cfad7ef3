// The output stage: the MIXER output amplifier or the LEGACY output (or both,
// crossfaded by modelMix while the channel model changes), the automatic gain
// compensation ramps and the meter's running sum.
#include "engine/OstrelDSP.h"

void OstrelDSP::processOutputStage(double& left, double& right)
{
    auto addToMeter = [this](double l, double r) { meter.add(l, r); };
    const GainCompensation::Step compensationStep = compensation.advance(tapeInMix, gainModeSmoothed, dbx.fade());

    if (modelMix >= 1.0)
    {
        compensationStep.applyToMixer(left, right);
        mixerOutput.process(left, right, mixerOutputGainSmoothed);
        addToMeter(left, right);
        return;
    }

    if (modelMix <= 0.0)
    {
        left = legacyOutput.preClip(0, left);
        right = legacyOutput.preClip(1, right);
        addToMeter(left, right); // the LEGACY meter reads before compensation and fader
        compensationStep.applyToLegacy(left, right);
        left = legacyOutput.faderClipAndDcBlock(0, left, outputGainSmoothed);
        right = legacyOutput.faderClipAndDcBlock(1, right, outputGainSmoothed);
        return;
    }

    // Crossfade: both paths run; the meter follows the block's target model.
    double mixerL = left, mixerR = right;
    double legacyL = legacyOutput.preClip(0, left);
    double legacyR = legacyOutput.preClip(1, right);
    if (!blockTargetIsMixer)
        addToMeter(legacyL, legacyR);
    compensationStep.applyToLegacy(legacyL, legacyR);
    compensationStep.applyToMixer(mixerL, mixerR);
    legacyL = legacyOutput.faderClipAndDcBlock(0, legacyL, outputGainSmoothed);
    legacyR = legacyOutput.faderClipAndDcBlock(1, legacyR, outputGainSmoothed);
    mixerOutput.process(mixerL, mixerR, mixerOutputGainSmoothed);
    if (blockTargetIsMixer)
        addToMeter(mixerL, mixerR);
    left = legacyL + (mixerL - legacyL) * modelMix;
    right = legacyR + (mixerR - legacyR) * modelMix;
}
