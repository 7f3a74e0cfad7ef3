// The per-block frame of the engine: block-start updates, the per-sample chain
// in signal order with its crossfades, the non-finite guard and the VU meter.
#include "engine/OstrelDSP.h"

#include "engine/ControlLaws.h"
#include "blocks/DenormalGuard.h"
#include "blocks/HostSamples.h"
#include "blocks/OnePole.h"
#include "output/OutputLevelLaw.h"
#include "engine/SampleFrame.h"

#include <algorithm>
#include <cmath>

void OstrelDSP::processBlock(float* left, float* right, int numSamples)
{
    ScopedFlushDenormals noDenormals;

    const int n = std::max(0, numSamples);
    serviceReseedRequest();
    sanitiseParameterMirrors();

    // ---- Block start -------------------------------------------------------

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
        lastLowGain = static_cast<float>(lowGainSmoothed);
        lastHighGain = static_cast<float>(highGainSmoothed);
        lastWear = wear;
        lastSpeed = speed;
        lastTapeDrive = tapeDrive;
        lastBias = bias;
        lastTapeType = tapeType;
        lastSampleRate = sampleRate;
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

    // Tape: record stage, transport and hiss.
    targets.tapeIn = tapeIn ? 1.0 : 0.0;
    updateTapePathBlockValues();
    const double tapeTypeD = tapeType;
    tapeRecord.curve.set((1.0 - 0.26 * underBias) * (0.4 + 0.04999999999999999 * tapeTypeD)
                             * (1.0 + 0.12 * overBias - 0.22 * overBias * overBias),
                         2.2 - 0.55 * underBias + 0.3 * overBias, 0.004 + 0.028 * underBias * underBias);
    transport.setBlockValues(wearSmoothed, speed, underBias);
    hiss.setBlockValues(wearSmoothed, speed, underBias);

    // Output fader.
    targets.outputGain = outputLevelGain(outputLevel);

    // ---- Per sample --------------------------------------------------------

    bool stateClearedThisBlock = false;
    for (int i = 0; i < n; ++i)
    {
        // The MIXER model alone into the tape, every control it depends on at
        // rest: from here to the block's end the MIXER model of each sample
        // runs beside the previous sample's tape (MixerBesideTape.cpp).
        if (mixerBesideTapeApplies(targets))
        {
            processMixerBesideTape(left, right, i, n, targets, stateClearedThisBlock);
            break;
        }

        advanceSampleControls(targets);

        const double inL = host_samples::read(left, i);
        const double inR = host_samples::read(right, i);

        one_pole::moveToward(processMix, targets.process, bypassSmoothCoeff);
        if (processMix < 1e-4)
        {
            host_samples::write(left, i, inL);
            host_samples::write(right, i, inR);
            continue;
        }

        const double hotDrive = 1.0 + 10.0 * inputGain * gainModeSmoothed;

        // Channel models, crossfaded.
        double mixerL = 0.0, mixerR = 0.0;
        if (modelMix > 0.0)
        {
            mixerL = inL;
            mixerR = inR;
            processMixerModel(mixerL, mixerR);
        }
        double channelL = mixerL, channelR = mixerR;
        if (modelMix < 1.0)
        {
            double legacyL = inL, legacyR = inR;
            legacyModel.process(legacyL, legacyR, inputCubeSmoothed, hotDrive, gainModeSmoothed);
            if (modelMix > 0.0)
            {
                channelL = legacyL + (mixerL - legacyL) * modelMix;
                channelR = legacyR + (mixerR - legacyR) * modelMix;
            }
            else
            {
                channelL = legacyL;
                channelR = legacyR;
            }
        }

        // Tape, mixed in by the tape-in fade against the crosstalk-mixed dry pair.
        double tapeOutL = channelL, tapeOutR = channelR;
        one_pole::moveToward(tapeInMix, targets.tapeIn, tapeInSmoothCoeff);
        if (tapeInMix > 1e-4)
        {
            double dryL = channelL, dryR = channelR;
            crosstalk.process(dryL, dryR);
            double tapeL = dryL, tapeR = dryR;
            processTape(tapeL, tapeR);
            tapeOutL = dryL + (tapeL - dryL) * tapeInMix;
            tapeOutR = dryR + (tapeR - dryR) * tapeInMix;
        }

        double outL = tapeOutL, outR = tapeOutR;
        processOutputSection(inL, inR, outL, outR, stateClearedThisBlock);
        host_samples::write(left, i, outL);
        host_samples::write(right, i, outR);
    }

    meter.endBlock(n, sampleRate, blockTargetIsMixer);
}
