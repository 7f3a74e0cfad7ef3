// The MIXER channel model and the tape record stage side by side.
//
// Both are long serial chains: every oversampled sub-sample of the MIXER core
// and of the tape curve waits for the one before it, so each runs far below
// the processor's arithmetic throughput and, one after the other, their costs
// add. The MIXER model of a sample does not depend on the tape of the sample
// before it, so here the MIXER model of sample i+1 runs sub-sample by
// sub-sample beside the record stage of sample i, and the processor overlaps
// the two chains. Each stage's arithmetic is the per-sample frame's
// (BlockFrame.cpp), so every output bit is the same.
//
// It runs only in the steady case: the MIXER model alone feeds the tape, not
// bypassed, with the tape in, and the smoothers the overlap reads or decides
// by at rest. Those then hold until the block's end, since targets and
// coefficients are fixed for a block. Everything else follows the frame.
#include "engine/OstrelDSP.h"

#include "blocks/HostSamples.h"
#include "blocks/OnePole.h"
#include "engine/SampleFrame.h"

#include <bit>
#include <cstdint>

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

bool OstrelDSP::mixerBesideTapeApplies(const SampleTargets& targets) const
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
    const bool mixerControlsSettled = atRest(inputCubeSmoothed, targets.inputCube, inputSmoothCoeff)
                                      && atRest(mixerFaderSmoothed, targets.mixerFader, inputSmoothCoeff)
                                      && atRest(gainModeSmoothed, targets.gainMode, gainModeSmoothCoeff);
    return processed && tapeInSettled && mixerControlsSettled;
}

void OstrelDSP::processMixerBesideTape(float* left, float* right, int from, int to, const SampleTargets& targets,
                                       bool& stateClearedThisBlock)
{
    double nextMixerL = 0.0, nextMixerR = 0.0; // the next sample's MIXER pair, computed ahead
    for (int i = from; i < to; ++i)
    {
        // At rest, but moved as in the frame so that every state is its own.
        advanceSampleControls(targets);
        one_pole::moveToward(processMix, targets.process, bypassSmoothCoeff);
        one_pole::moveToward(tapeInMix, targets.tapeIn, tapeInSmoothCoeff);

        const double inL = host_samples::read(left, i);
        const double inR = host_samples::read(right, i);

        // Channel model: computed beside the previous sample's tape, except
        // for the first sample.
        double channelL = nextMixerL, channelR = nextMixerR;
        if (i == from)
        {
            channelL = inL;
            channelR = inR;
            processMixerModel(channelL, channelR);
        }

        // Tape, with the next sample's MIXER model beside its record stage.
        double dryL = channelL, dryR = channelR;
        crosstalk.process(dryL, dryR);
        double tapeL = dryL, tapeR = dryR;
        const bool nextInRun = i + 1 < to;
        if (nextInRun)
        {
            nextMixerL = host_samples::read(left, i + 1);
            nextMixerR = host_samples::read(right, i + 1);
            recordTapeBesideMixerModel(tapeL, tapeR, nextMixerL, nextMixerR);
        }
        else
            processTapeOversampled(tapeL, tapeR);
        processTapePlayback(tapeL, tapeR);
        double outL = dryL + (tapeL - dryL) * tapeInMix;
        double outR = dryR + (tapeR - dryR) * tapeInMix;

        // The MIXER model ran ahead of a state clear: the frame would run it
        // from the cleared state, so it runs again.
        if (processOutputSection(inL, inR, outL, outR, stateClearedThisBlock) && nextInRun)
        {
            nextMixerL = host_samples::read(left, i + 1);
            nextMixerR = host_samples::read(right, i + 1);
            processMixerModel(nextMixerL, nextMixerR);
        }

        host_samples::write(left, i, outL);
        host_samples::write(right, i, outR);
    }
}

void OstrelDSP::recordTapeBesideMixerModel(double& tapeL, double& tapeR, double& mixerL, double& mixerR)
{
    processMixerModelInput(mixerL, mixerR);
    setRecordSampleValues();

    TapeRecordStage::Memories memories = tapeRecord.loadMemories();
    MixerChannelStage::CoreState core = mixerChannel.loadCore();
    auto recordSubSample = [&](StereoLanes& sub) { tapeRecord.process(sub, memories); };
    auto channelSubSample = [&](StereoLanes& sub) { mixerChannel.process(sub, core); };
    tapeOversampler.processAlongside(tapeL, tapeR, recordSubSample, mixerOversampler, mixerL, mixerR,
                                     channelSubSample);
    tapeRecord.storeMemories(memories);
    mixerChannel.storeCore(core);

    mixerChannel.processOutput(mixerL, mixerR);
}
