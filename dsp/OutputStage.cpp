// The output stage: the MIXER output amplifier or the LEGACY output (or both,
// crossfaded by modelMix while the channel model changes), the automatic gain
// compensation ramps and the meter's running sum.
#include "OstrelDSP.h"

#include <algorithm>

namespace
{
// x * g * a + x * (1 - a): the amount a fades the compensation gain g in and out.
double compensate(double x, float gain, float amount)
{
    const float dry = 1.0f - amount;
    return x * gain * amount + x * dry;
}
} // namespace

// One step of every compensation ramp; the two model gains of this sample.
OstrelDSP::CompensationStep OstrelDSP::advanceCompensation()
{
    CompensationStep step;
    step.amount = autoGainAmount.getNextValue();
    step.legacyGain = autoGainLegacy.getNextValue();
    step.mixerGain = autoGainMixer.getNextValue();
    legacyAtSwitchPosition.advance();
    mixerAtSwitchPosition.advance();

    // The blend follows the switch crossfades; the single ramp glides over
    // 50 ms. Where the two differ (a switch moved), the lower gain is taken, so
    // the compensation never rises ahead of the signal by either measure; a
    // settled path has both at the same value.
    if (compensateAtEverySwitchPosition)
    {
        step.legacyGain =
            std::min(step.legacyGain, legacyAtSwitchPosition.blended(tapeInMix, gainModeSmoothed, dbx.fade()));
        step.mixerGain =
            std::min(step.mixerGain, mixerAtSwitchPosition.blended(tapeInMix, gainModeSmoothed, dbx.fade()));
    }
    return step;
}

void OstrelDSP::applyAutoGainLegacy(double& left, double& right)
{
    const auto step = advanceCompensation();
    left = compensate(left, step.legacyGain, step.amount);
    right = compensate(right, step.legacyGain, step.amount);
}

void OstrelDSP::applyAutoGainMixer(double& left, double& right)
{
    const auto step = advanceCompensation();
    left = compensate(left, step.mixerGain, step.amount);
    right = compensate(right, step.mixerGain, step.amount);
}

void OstrelDSP::applyAutoGainBoth(double& legacyLeft, double& legacyRight, double& mixerLeft, double& mixerRight)
{
    const auto step = advanceCompensation();
    legacyLeft = compensate(legacyLeft, step.legacyGain, step.amount);
    legacyRight = compensate(legacyRight, step.legacyGain, step.amount);
    mixerLeft = compensate(mixerLeft, step.mixerGain, step.amount);
    mixerRight = compensate(mixerRight, step.mixerGain, step.amount);
}

void OstrelDSP::processOutputStage(double& left, double& right)
{
    auto addToMeter = [this](double l, double r)
    {
        const double mid = (l + r) / 2.0;
        vuSumSquares += mid * mid;
        ++vuSampleCount;
    };

    if (modelMix >= 1.0)
    {
        applyAutoGainMixer(left, right);
        mixerOutput.process(left, right, mixerOutputGainSmoothed);
        addToMeter(left, right);
        return;
    }

    if (modelMix <= 0.0)
    {
        left = legacyOutput.preClip(0, left);
        right = legacyOutput.preClip(1, right);
        addToMeter(left, right); // the LEGACY meter reads before compensation and fader
        applyAutoGainLegacy(left, right);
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
    applyAutoGainBoth(legacyL, legacyR, mixerL, mixerR);
    legacyL = legacyOutput.faderClipAndDcBlock(0, legacyL, outputGainSmoothed);
    legacyR = legacyOutput.faderClipAndDcBlock(1, legacyR, outputGainSmoothed);
    mixerOutput.process(mixerL, mixerR, mixerOutputGainSmoothed);
    if (blockTargetIsMixer)
        addToMeter(mixerL, mixerR);
    left = legacyL + (mixerL - legacyL) * modelMix;
    right = legacyR + (mixerR - legacyR) * modelMix;
}
