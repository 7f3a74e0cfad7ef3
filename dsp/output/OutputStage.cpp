/*
 * Routes one sample by the model crossfade. MIXER alone is compensated, then amplified and metered
 * after its fader. LEGACY alone is clipped, metered, then compensated and faded. In between, both
 * paths run and are mixed linearly.
 */
#include "output/OutputStage.h"

void OutputStage::process(double& left, double& right, const SampleValues& values)
{
    // Advancing before the branches steps every ramp exactly once per sample, whichever path
    // returns.
    const GainCompensation::Step compensationStep =
        compensation.advance(values.tapeInMix, values.hotMix, values.dbxMix);

    if (values.modelMix >= 1.0)
    {
        compensationStep.applyToMixer(left, right);
        mixerOutput.process(left, right, values.mixerFader);
        meter.add(left, right);
        return;
    }

    if (values.modelMix <= 0.0)
    {
        left = legacyOutput.preClip(0, left);
        right = legacyOutput.preClip(1, right);
        meter.add(left, right); // the LEGACY meter reads before compensation and fader
        compensationStep.applyToLegacy(left, right);
        left = legacyOutput.faderClipAndDcBlock(0, left, values.legacyFader);
        right = legacyOutput.faderClipAndDcBlock(1, right, values.legacyFader);
        return;
    }

    // Crossfade: both paths run; the meter follows the block's target model.
    double mixerL = left, mixerR = right;
    double legacyL = legacyOutput.preClip(0, left);
    double legacyR = legacyOutput.preClip(1, right);
    if (!values.meterMixer)
        meter.add(legacyL, legacyR);
    compensationStep.applyToLegacy(legacyL, legacyR);
    compensationStep.applyToMixer(mixerL, mixerR);
    legacyL = legacyOutput.faderClipAndDcBlock(0, legacyL, values.legacyFader);
    legacyR = legacyOutput.faderClipAndDcBlock(1, legacyR, values.legacyFader);
    mixerOutput.process(mixerL, mixerR, values.mixerFader);
    if (values.meterMixer)
        meter.add(mixerL, mixerR);
    // For example, modelMix 0.25 gives 75 % LEGACY and 25 % MIXER.
    left = legacyL + (mixerL - legacyL) * values.modelMix;
    right = legacyR + (mixerR - legacyR) * values.modelMix;
}
