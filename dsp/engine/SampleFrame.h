#pragma once

// Per-sample steps of the block frame shared by its per-sample loop
// (BlockFrame.cpp) and the overlapped loop (MixerBesideTape.cpp); inline so
// that both loops keep them in line.
#include "blocks/HostSamples.h"
#include "blocks/OnePole.h"
#include "engine/OstrelDSP.h"

#include <algorithm>

inline void OstrelDSP::advanceSampleControls(const SampleTargets& targets)
{
    // The smoothed controls move on every sample, bypassed or not.
    one_pole::moveToward(inputCubeSmoothed, targets.inputCube, inputSmoothCoeff);
    one_pole::moveToward(mixerFaderSmoothed, targets.mixerFader, inputSmoothCoeff);
    one_pole::moveToward(gainModeSmoothed, targets.gainMode, gainModeSmoothCoeff);
    one_pole::moveToward(driveSmoothed, driveAmount, driveSmoothCoeff);
    one_pole::moveToward(driveGain, driveGainTarget, driveSmoothCoeff);
    one_pole::moveToward(flutterSmoothed, wowFlutter, flutterSmoothCoeff);
    one_pole::moveToward(blendSmoothed, blend, blendSmoothCoeff);
    one_pole::moveToward(outputGainSmoothed, targets.outputGain, outputSmoothCoeff);
    one_pole::moveToward(mixerOutputGainSmoothed, targets.outputGain, outputSmoothCoeff);

    const double modelStep = targets.modelStep;
    if ((modelStep > 0.0 && modelMix < 1.0) || (!(modelStep > 0.0) && modelMix > 0.0))
        modelMix = std::min(1.0, std::max(0.0, modelMix + modelStep));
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
