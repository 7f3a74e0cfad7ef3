/*
 * Runs each audio block. It services pending reseed and reset requests, loads every parameter once
 * into a snapshot and copies a mono input onto the second channel. It then either returns early
 * once the bypass fade has finished, or pushes the snapshot into the engine and the auto-gain
 * targets and processes both channels in place. The host-bypassed path only widens the input and
 * parks the meter.
 */
#include "OstrelProcessor.h"

#include "AutoGainTargets.h"

namespace
{
// A mono input bus delivers one channel; the engine always works in stereo.
void widenMonoInput(const juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    // Copies only when there is a second channel to fill, a single input channel, samples present,
    // and channel 0 not flagged as cleared.
    if (buffer.getNumChannels() >= 2 && processor.getTotalNumInputChannels() == 1 && buffer.getNumSamples() > 0
        && !buffer.hasBeenCleared())
        buffer.copyFrom(1, 0, buffer, 0, 0, buffer.getNumSamples());
}

// One load of every parameter per block, in host order.
struct ParameterSnapshot
{
    float inputGain, lowGain, highGain, gainMode, tapeDrive, wowFlutter, wear, bias, speed, tapeIn, tapeType, dbxOn,
        outputLevel, blend, bypass, autoGain;
};
} // namespace

void OstrelProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // A restored seed first, then a host reset, so the reset reseeds from it.
    dsp.serviceReseedRequest();
    // exchange reads and clears the flag in one step, so a request raised after it waits for the
    // next block.
    if (resetRequested.exchange(false, std::memory_order_acq_rel))
        dsp.reset();

    const ParameterSnapshot p{inputGainRaw->load(),   lowGainRaw->load(),    highGainRaw->load(), gainModeRaw->load(),
                              tapeDriveRaw->load(),   wowFlutterRaw->load(), wearRaw->load(),     biasRaw->load(),
                              speedRaw->load(),       tapeInRaw->load(),     tapeTypeRaw->load(), dbxOnRaw->load(),
                              outputLevelRaw->load(), blendRaw->load(),      bypassRaw->load(),   autoGainRaw->load()};

    widenMonoInput(*this, buffer);

    dsp.bypass = p.bypass >= 0.5f;
    // Bypass is set first so this check sees the current switch; once the fade is done the buffer
    // is left untouched.
    if (dsp.bypassFadeFinished())
    {
        dsp.parkMeter();
        return;
    }

    dsp.inputGain = p.inputGain;
    dsp.lowGain = p.lowGain;
    dsp.highGain = p.highGain;
    dsp.gainMode = p.gainMode >= 0.5f;
    dsp.tapeDrive = p.tapeDrive;
    dsp.wowFlutter = p.wowFlutter;
    dsp.wear = p.wear;
    dsp.bias = p.bias;
    dsp.speed = p.speed;
    dsp.tapeIn = p.tapeIn >= 0.5f;
    dsp.tapeType = p.tapeType;
    dsp.setDbx(p.dbxOn >= 0.5f);
    dsp.outputLevel = p.outputLevel;
    dsp.blend = p.blend;

    AutoGainControls controls;
    controls.inputGain = p.inputGain;
    controls.tapeDrive = p.tapeDrive;
    controls.bias = p.bias;
    controls.speed = p.speed;
    controls.wear = p.wear;
    controls.tapeIn = p.tapeIn >= 0.5f;
    controls.gainMode = p.gainMode >= 0.5f;
    controls.dbxOn = p.dbxOn >= 0.5f;
    controls.autoGain = p.autoGain >= 0.5f;
    Lumadrift::AutoGainLUT::setCompensationTargets(dsp, controls);

    const int channels = buffer.getNumChannels();
    // A mono buffer gives a null right pointer.
    float* left = channels >= 1 ? buffer.getWritePointer(0) : nullptr;
    float* right = channels >= 2 ? buffer.getWritePointer(1) : nullptr;
    dsp.processBlock(left, right, buffer.getNumSamples());
}

void OstrelProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    widenMonoInput(*this, buffer);
    dsp.parkMeter();
}
