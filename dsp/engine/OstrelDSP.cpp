#include "engine/OstrelDSP.h"

#include "engine/ControlLaws.h"

#include <algorithm>
#include <cmath>

OstrelDSP::OstrelDSP()
{
    ghost.prepare(sampleRate);
}

void OstrelDSP::prepare(double newSampleRate)
{
    serviceReseedRequest();
    sanitiseParameterMirrors();

    if (std::isfinite(newSampleRate) && newSampleRate >= kMinSampleRate)
        sampleRate = newSampleRate;

    crosstalk.reset();
    tapeRecord.reset();
    tapePlayback.reset();
    transport.reset();
    hiss.reset();
    dbx.reset();
    ghost.reset();
    ghost.prepare(sampleRate);
    legacyOutput.reset();

    const int factor = sampleRate > 60000.0 ? 4 : 8;
    tapeOversampling = factor;
    tapeOversampler.prepare(factor);
    channelOversampling = factor;
    legacyModel.prepare(factor);

    seedNoise();
    parkMeter();

    compensation.prepare(sampleRate);

    driveSmoothed = 0.0;
    outputGainSmoothed = 1.0;
    driveGain = driveGainTarget = 1.0;
    snapSmoothedControls();

    lastSpeed = speed;
    lastTapeDrive = tapeDrive;
    lastTapeType = tapeType;
    lastSampleRate = sampleRate;
    lastLowGain = lowGain;
    lastHighGain = highGain;
    lastWear = wear;
    lastBias = bias;

    updateCoefficients();
    prepareMixer();
}

void OstrelDSP::reset()
{
    serviceReseedRequest();
    sanitiseParameterMirrors();

    clearState();
    seedNoise();
    parkMeter();
    driveGain = driveGainTarget;
    snapSmoothedControls();
    modelMixPrimed = false;
    mixerFaderSmoothed = ostrel_laws::mixerFaderTarget(inputGain);
}

void OstrelDSP::snapSmoothedControls()
{
    inputCubeSmoothed = ostrel_laws::inputCube(inputGain);
    blendSmoothed = blend;
    gainModeSmoothed = gainMode ? 1.0 : 0.0;
    flutterSmoothed = wowFlutter;
    wearSmoothed = wear;
    biasSmoothed = bias;
    lowGainSmoothed = lowGain;
    highGainSmoothed = highGain;
    processMix = bypass ? 0.0 : 1.0;
    tapeInMix = tapeIn ? 1.0 : 0.0;
    dbx.snapFade(dbxOn);
}

void OstrelDSP::clearState()
{
    crosstalk.reset();
    tapeRecord.reset();
    tapePlayback.reset();
    transport.reset();
    hiss.reset();
    dbx.reset();
    ghost.reset();
    legacyModel.reset();
    legacyOutput.reset();
    tapeOversampler.reset();
    clearMixerState();
}

void OstrelDSP::clearMixerState()
{
    mixerChannel.clear();
    mixerOutput.reset();
    mixerOversampler.reset();
    seedGaussianNoise();
}

void OstrelDSP::clearLegacyState()
{
    legacyModel.reset();
    legacyOutput.reset();
}

void OstrelDSP::seedNoise()
{
    const uint32_t s = noiseSeed.load(std::memory_order_relaxed);
    auto seeded = [s](uint32_t constant)
    {
        const uint32_t state = s ^ constant;
        return NoiseGen{state != 0 ? state : 0x9e3779b1u};
    };
    channels[0].noise[0] = seeded(0u);
    channels[1].noise[0] = seeded(0x9e3779b9u);
    channels[0].noise[1] = seeded(0x85ebca6bu);
    channels[1].noise[1] = seeded(0xc2b2ae35u);
    channels[0].noise[2] = seeded(0x27d4eb2fu);
    channels[1].noise[2] = seeded(0x165667b1u);
    channels[0].noise[3] = seeded(0x7f4a7c15u);
    channels[1].noise[3] = seeded(0x3c6ef372u);
    seedGaussianNoise();
}

void OstrelDSP::seedGaussianNoise()
{
    mixerChannel.seedNoise(noiseSeed.load(std::memory_order_relaxed));
}

void OstrelDSP::setDbx(bool on)
{
    if (on && !dbxOn)
        dbx.reset();
    dbxOn = on;
}

void OstrelDSP::requestReseed(uint32_t seed)
{
    pendingNoiseSeed.store(seed != 0 ? seed : 0x9e3779b1u, std::memory_order_relaxed);
    reseedRequested.store(true, std::memory_order_release);
}

void OstrelDSP::serviceReseedRequest()
{
    if (!reseedRequested.load(std::memory_order_relaxed))
        return;
    if (!reseedRequested.exchange(false, std::memory_order_acquire))
        return;
    noiseSeed.store(pendingNoiseSeed.load(std::memory_order_relaxed), std::memory_order_relaxed);
    seedNoise();
}

uint32_t OstrelDSP::requestedNoiseSeed() const
{
    if (reseedRequested.load(std::memory_order_acquire))
        return pendingNoiseSeed.load(std::memory_order_relaxed);
    return noiseSeed.load(std::memory_order_relaxed);
}

void OstrelDSP::sanitiseParameterMirrors()
{
    auto keepFinite = [](float& mirror, float& last)
    {
        if (std::isfinite(mirror))
            last = mirror;
        else
            mirror = last;
    };
    keepFinite(inputGain, lastFinite.inputGain);
    keepFinite(lowGain, lastFinite.lowGain);
    keepFinite(highGain, lastFinite.highGain);
    keepFinite(tapeDrive, lastFinite.tapeDrive);
    keepFinite(wowFlutter, lastFinite.wowFlutter);
    keepFinite(wear, lastFinite.wear);
    keepFinite(bias, lastFinite.bias);
    keepFinite(speed, lastFinite.speed);
    keepFinite(outputLevel, lastFinite.outputLevel);
    keepFinite(blend, lastFinite.blend);
    keepFinite(tapeType, lastFinite.tapeType);
}
