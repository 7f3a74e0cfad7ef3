// The per-block frame of the engine: the block-start updates, the per-sample
// chain in signal order with its crossfades, the non-finite guard and the VU
// meter, and the same chain with the MIXER model run beside the tape.
#include "engine/OstrelDSP.h"

#include "blocks/DenormalGuard.h"
#include "blocks/HostSamples.h"
#include "blocks/OnePole.h"
#include "engine/ControlLaws.h"
#include "output/OutputLevelLaw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

void OstrelDSP::processBlock(float* left, float* right, int numSamples)
{
    ScopedFlushDenormals noDenormals;

    const int n = std::max(0, numSamples);
    const SampleTargets targets = startBlock(n);

    // The per-sample chain, in signal order.
    bool stateClearedThisBlock = false;
    for (int i = 0; i < n; ++i)
    {
        if (mixerBesideTapeApplies(targets)) // the rest of the block overlaps the MIXER model and the tape
        {
            processMixerBesideTape(left, right, i, n, targets, stateClearedThisBlock);
            break;
        }
        advanceSampleControls(targets);
        const double inL = host_samples::read(left, i), inR = host_samples::read(right, i);
        double l = inL, r = inR;

        one_pole::moveToward(processMix, targets.process, bypassSmoothCoeff);
        if (processMix >= 1e-4) // bypassed samples pass unchanged
        {
            processChannelModels(l, r); // MIXER and LEGACY, crossfaded by modelMix
            one_pole::moveToward(tapeInMix, targets.tapeIn, tapeInSmoothCoeff);
            if (tapeInMix > 1e-4)
                tape.process(l, r, tapeInMix, tapeControls(), channels,
                             [this](double& a, double& b) { tape.record(a, b, tapeControls()); });
            processOutputSection(inL, inR, l, r, stateClearedThisBlock); // Ghost, output, bypass fade, guard
        }
        host_samples::write(left, i, l);
        host_samples::write(right, i, r);
    }

    output.meter.endBlock(n, sampleRate, blockTargetIsMixer);
}

OstrelDSP::SampleTargets OstrelDSP::startBlock(int n)
{
    serviceReseedRequest();
    sanitiseParameterMirrors();

    // Slow controls: smoothed once per block, then the coefficient sets they
    // feed, redesigned only when an input moved.
    const double eqStep = one_pole::coeffForSteps(eqSmoothCoeff, n);
    one_pole::moveToward(lowGainSmoothed, lowGain, eqStep);
    one_pole::moveToward(highGainSmoothed, highGain, eqStep);

    const bool coefficientsMoved = std::abs(lowGainSmoothed - lastLowGain) > 1e-4
                                   || std::abs(highGainSmoothed - lastHighGain) > 1e-4
                                   || std::abs(wear - lastWear) > 1e-4f || std::abs(speed - lastSpeed) > 1e-4f
                                   || std::abs(tapeDrive - lastTapeDrive) > 1e-4f || std::abs(bias - lastBias) > 1e-4f
                                   || std::abs(tapeType - lastTapeType) > 1e-4f || !(sampleRate == lastSampleRate);
    if (coefficientsMoved)
    {
        updateCoefficients();
        rememberCoefficientInputs();
    }

    // Read after the coefficient update, which may have changed them.
    one_pole::moveToward(wearSmoothed, wear, one_pole::coeffForSteps(wearSmoothCoeff, n));
    one_pole::moveToward(biasSmoothed, bias, one_pole::coeffForSteps(biasSmoothCoeff, n));

    underBias = 2.0 * std::max(0.0, 0.5 - biasSmoothed);
    overBias = 2.0 * std::max(0.0, biasSmoothed - 0.5);

    // Bypass and the input control.
    SampleTargets targets;
    targets.process = bypass ? 0.0 : 1.0;
    targets.inputCube = ostrel_laws::inputCube(inputGain);
    targets.mixerFader = ostrel_laws::mixerFaderTarget(inputGain);
    targets.gainMode = gainMode ? 1.0 : 0.0;

    // Channel model: read once, holds for the whole block.
    const bool targetMixer = mixerModel.load(std::memory_order_acquire);
    blockTargetIsMixer = targetMixer;
    if (!modelMixPrimed)
        modelMix = targetMixer ? 1.0 : 0.0;
    else if (!targetMixer && modelMix >= 1.0)
        clearLegacyState(); // LEGACY fades in from rest
    else if (targetMixer && modelMix <= 0.0)
        clearMixerState(); // MIXER fades in from rest
    if (n > 0)
        modelMixPrimed = true;
    targets.modelStep = targetMixer ? modelMixStep : -modelMixStep;
    updateMixerEq();

    // Tape.
    targets.tapeIn = tapeIn ? 1.0 : 0.0;
    tape.setBlockValues(wearSmoothed, biasSmoothed, underBias, overBias, speed, tapeDrive, tapeType);

    // Output fader.
    targets.outputGain = outputLevelGain(outputLevel);
    return targets;
}

template <class Visit>
void OstrelDSP::forEachMixerControl(const SampleTargets& targets, Visit&& visit)
{
    visit(inputCubeSmoothed, targets.inputCube, inputSmoothCoeff);
    visit(mixerFaderSmoothed, targets.mixerFader, inputSmoothCoeff);
    visit(gainModeSmoothed, targets.gainMode, gainModeSmoothCoeff);
}

inline void OstrelDSP::advanceSampleControls(const SampleTargets& targets)
{
    // The smoothed controls move on every sample, bypassed or not.
    forEachMixerControl(targets,
                        [](double& value, double target, double coeff) { one_pole::moveToward(value, target, coeff); });
    one_pole::moveToward(driveSmoothed, tape.driveAmount, driveSmoothCoeff);
    one_pole::moveToward(driveGain, tape.driveGainTarget, driveSmoothCoeff);
    one_pole::moveToward(flutterSmoothed, wowFlutter, flutterSmoothCoeff);
    one_pole::moveToward(blendSmoothed, blend, blendSmoothCoeff);
    one_pole::moveToward(outputGainSmoothed, targets.outputGain, outputSmoothCoeff);
    one_pole::moveToward(mixerOutputGainSmoothed, targets.outputGain, outputSmoothCoeff);

    const double modelStep = targets.modelStep;
    if ((modelStep > 0.0 && modelMix < 1.0) || (!(modelStep > 0.0) && modelMix > 0.0))
        modelMix = std::min(1.0, std::max(0.0, modelMix + modelStep));
}

inline double OstrelDSP::mixerInputLevel()
{
    if (mixerFaderSmoothed != lastMixerFader)
        updateMixerInputFader();
    if (gainModeSmoothed != lastMixerGainMode)
        updateMixerGainMode();

    // The lower half of the input knob attenuates by its cube law; the upper
    // half is the trim stage's, through mixerFaderSmoothed.
    return std::min(1.0, inputCubeSmoothed);
}

void OstrelDSP::processMixerModel(double& left, double& right)
{
    mixer.process(left, right, mixerInputLevel());
}

inline void OstrelDSP::processChannelModels(double& left, double& right)
{
    const double hotDrive = 1.0 + 10.0 * inputGain * gainModeSmoothed;

    double mixerL = 0.0, mixerR = 0.0;
    if (modelMix > 0.0)
    {
        mixerL = left;
        mixerR = right;
        processMixerModel(mixerL, mixerR);
    }
    if (modelMix >= 1.0)
    {
        left = mixerL;
        right = mixerR;
        return;
    }
    legacyModel.process(left, right, inputCubeSmoothed, hotDrive, gainModeSmoothed);
    if (modelMix > 0.0)
    {
        left = left + (mixerL - left) * modelMix;
        right = right + (mixerR - right) * modelMix;
    }
}

void OstrelDSP::processOutputStage(double& left, double& right)
{
    output.process(left, right,
                   {modelMix, blockTargetIsMixer, outputGainSmoothed, mixerOutputGainSmoothed, tapeInMix,
                    gainModeSmoothed, tape.dbx.fade()});
}

inline bool OstrelDSP::processOutputSection(double inL, double inR, double& left, double& right,
                                            bool& stateClearedThisBlock)
{
    double processedL = left, processedR = right;
    ghost.process(processedL, processedR, blendSmoothed);
    processOutputStage(processedL, processedR);

    left = inL + (processedL - inL) * processMix;
    right = inR + (processedR - inR) * processMix;

    // Also a value beyond the float range: the host buffer must never receive an infinity.
    if (host_samples::fits(left) && host_samples::fits(right))
        return false;
    left = right = 0.0;
    if (stateClearedThisBlock)
        return false;
    clearState();
    stateClearedThisBlock = true;
    return true;
}

// ---- The MIXER model beside the tape -------------------------------------
//
// Both are long serial chains: every oversampled sub-sample of the MIXER core
// and of the tape curve waits for the one before it, so each runs far below
// the processor's arithmetic throughput and, one after the other, their costs
// add. The MIXER model of a sample does not depend on the tape of the sample
// before it, so here the MIXER model of sample i+1 runs sub-sample by
// sub-sample beside the record stage of sample i, and the processor overlaps
// the two chains. Each section's arithmetic is the per-sample chain's, so
// every output bit is the same.
//
// It runs only in the steady case: the MIXER model alone feeds the tape, not
// bypassed, with the tape in, and the smoothers the overlap reads or decides
// by at rest. Those then hold until the block's end, since targets and
// coefficients are fixed for a block.

namespace
{
// True when one more step leaves the smoothed value's bits unchanged; with
// the block's target and coefficient it then stays for the rest of the block.
bool atRest(double value, double target, double coeff)
{
    double next = value;
    one_pole::moveToward(next, target, coeff);
    return std::bit_cast<uint64_t>(next) == std::bit_cast<uint64_t>(value);
}
} // namespace

bool OstrelDSP::mixerBesideTapeApplies(const SampleTargets& targets)
{
    // The MIXER model alone: the crossfade sits at its MIXER end (checked
    // first; it rules out every LEGACY sample).
    if (!(targets.modelStep > 0.0 && modelMix >= 1.0))
        return false;
    // Every sample processed and its tape in.
    const bool processed = processMix >= 1e-4 && atRest(processMix, targets.process, bypassSmoothCoeff);
    const bool tapeInSettled = tapeInMix > 1e-4 && atRest(tapeInMix, targets.tapeIn, tapeInSmoothCoeff);
    // The MIXER model of the next sample runs before this sample's controls
    // are done with, so the controls it reads must not move.
    bool mixerControlsSettled = true;
    forEachMixerControl(targets, [&](double& value, double target, double coeff)
                        { mixerControlsSettled = mixerControlsSettled && atRest(value, target, coeff); });
    return processed && tapeInSettled && mixerControlsSettled;
}

void OstrelDSP::processMixerBesideTape(float* left, float* right, int from, int to, const SampleTargets& targets,
                                       bool& stateClearedThisBlock)
{
    double nextL = 0.0, nextR = 0.0; // the next sample's MIXER pair, computed ahead
    for (int i = from; i < to; ++i)
    {
        // At rest, but moved as in the per-sample chain so that every state is its own.
        advanceSampleControls(targets);
        one_pole::moveToward(processMix, targets.process, bypassSmoothCoeff);
        one_pole::moveToward(tapeInMix, targets.tapeIn, tapeInSmoothCoeff);
        const double inL = host_samples::read(left, i), inR = host_samples::read(right, i);

        // Channel model: computed beside the previous sample's tape, except
        // for the first sample.
        double l = nextL, r = nextR;
        if (i == from)
        {
            l = inL;
            r = inR;
            processMixerModel(l, r);
        }

        // Tape, with the next sample's MIXER model beside its record stage.
        const bool nextInRun = i + 1 < to;
        const TapePath::SampleControls controls = tapeControls();
        auto recordBesideNextMixer = [&](double& tapeL, double& tapeR)
        {
            if (!nextInRun)
            {
                tape.record(tapeL, tapeR, controls);
                return;
            }
            nextL = host_samples::read(left, i + 1);
            nextR = host_samples::read(right, i + 1);
            mixer.stage.processInput(nextL, nextR, mixerInputLevel());
            mixer.processCore(nextL, nextR,
                              [&](StereoOversampler& os, double& a, double& b, auto& channelSubSample)
                              { tape.recordBeside(tapeL, tapeR, controls, os, a, b, channelSubSample); });
            mixer.stage.processOutput(nextL, nextR);
        };
        tape.process(l, r, tapeInMix, controls, channels, recordBesideNextMixer);

        // The MIXER model ran ahead of a state clear: the chain would run it
        // from the cleared state, so it runs again.
        if (processOutputSection(inL, inR, l, r, stateClearedThisBlock) && nextInRun)
        {
            nextL = host_samples::read(left, i + 1);
            nextR = host_samples::read(right, i + 1);
            processMixerModel(nextL, nextR);
        }

        host_samples::write(left, i, l);
        host_samples::write(right, i, r);
    }
}
