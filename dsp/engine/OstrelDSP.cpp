// The engine's lifecycle (construction, prepare, reset, clearing and seeding)
// and its coefficient designs: the smoothing coefficients and every section's
// design from the slowly moving controls, and the MIXER set-up with its trim,
// gain-mode and tone-stack refreshes.
#include "engine/OstrelDSP.h"

#include "blocks/OnePole.h"
#include "engine/ControlLaws.h"
#include "output/OutputLevelLaw.h"

#include <algorithm>
#include <cmath>

OstrelDSP::OstrelDSP()
{
    ghost.prepare(sampleRate);
}

void OstrelDSP::prepare(double newSampleRate)
{
    // The pending reseed is served first so that seedNoise() below uses the requested seed. The
    // mirrors are sanitised before the smoothers are snapped and the designs run, so neither ever
    // reads a non-finite value.
    serviceReseedRequest();
    sanitiseParameterMirrors();

    // A refused rate keeps the previous sampleRate, so every design below still runs on an
    // accepted rate.
    if (isUsableSampleRate(newSampleRate))
        sampleRate = newSampleRate;

    ghost.reset();
    ghost.prepare(sampleRate);
    output.legacyOutput.reset();

    // At most 60 kHz the factor is 8, above it 4. For example, 48 kHz and 96 kHz both run
    // internally at 384 kHz. The tape path and the LEGACY model share the factor, and the LEGACY
    // prepare also clears its state.
    const int factor = sampleRate > 60000.0 ? 4 : 8;
    tapeOversampling = factor;
    tape.prepare(factor);
    channelOversampling = factor;
    legacyModel.prepare(factor);

    seedNoise();
    parkMeter();

    output.compensation.prepare(sampleRate);

    // snapSmoothedControls() leaves these three alone, so prepare sets their start values itself.
    driveSmoothed = 0.0;
    outputGainSmoothed = 1.0;
    driveGain = 1.0;
    snapSmoothedControls();

    // The inputs are stored before the design so that the block start's comparison finds nothing
    // changed and skips a redundant redesign.
    rememberCoefficientInputs();
    updateCoefficients();
    // prepareMixer() comes last: it reads channelOversampling and the snapped gain-mode and EQ
    // values set above.
    prepareMixer();
}

void OstrelDSP::reset()
{
    serviceReseedRequest();
    sanitiseParameterMirrors();

    // reset() clears and reseeds but does not redesign; the rate and the coefficients stay as
    // prepare() left them.
    clearState();
    seedNoise();
    parkMeter();
    // The drive gain jumps to the current target instead of easing toward it from its old value.
    driveGain = tape.driveGainTarget;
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
    // A reset while bypassed starts fully bypassed, with no fade from processed output.
    processMix = bypass ? 0.0 : 1.0;
    tapeInMix = tapeIn ? 1.0 : 0.0;
    tape.dbx.snapFade(dbxOn);
}

void OstrelDSP::clearState()
{
    tape.reset();
    ghost.reset();
    legacyModel.reset();
    output.legacyOutput.reset();
    clearMixerState();
}

void OstrelDSP::clearMixerState()
{
    mixer.clear();
    output.mixerOutput.reset();
    seedGaussianNoise();
}

void OstrelDSP::clearLegacyState()
{
    legacyModel.reset();
    output.legacyOutput.reset();
}

void OstrelDSP::seedNoise()
{
    // Each of the eight generators XORs the seed with its own constant, so no two share a stream.
    // A result of zero takes the fallback: for example, seed 0x9e3779b9 gives zero for
    // channels[1].noise[0].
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
    mixer.stage.seedNoise(noiseSeed.load(std::memory_order_relaxed));
}

void OstrelDSP::setDbx(bool on)
{
    // Only an off-to-on switch restarts the detectors, so setting on again every block does not.
    if (on && !dbxOn)
        tape.dbx.reset();
    dbxOn = on;
}

void OstrelDSP::requestReseed(uint32_t seed)
{
    // The seed is stored before the flag, and the flag is set with release ordering, so the audio
    // thread's acquiring exchange sees this seed.
    pendingNoiseSeed.store(seed != 0 ? seed : 0x9e3779b1u, std::memory_order_relaxed);
    reseedRequested.store(true, std::memory_order_release);
}

void OstrelDSP::serviceReseedRequest()
{
    // A cheap relaxed check skips the read-modify-write when no request is pending. The exchange
    // then clears the flag, so each request is served once.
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
    // A finite mirror updates its last finite copy; a non-finite one is overwritten by that copy.
    // For example, inputGain NaN before any finite value becomes 0.5.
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

void OstrelDSP::rememberCoefficientInputs()
{
    // The EQ inputs are remembered from the smoothed values, matching what legacyModel.design()
    // receives.
    lastLowGain = static_cast<float>(lowGainSmoothed);
    lastHighGain = static_cast<float>(highGainSmoothed);
    lastWear = wear;
    lastSpeed = speed;
    lastTapeDrive = tapeDrive;
    lastBias = bias;
    lastTapeType = tapeType;
    lastSampleRate = sampleRate;
}

void OstrelDSP::updateCoefficients()
{
    const double fs = sampleRate;

    // Control smoothers.
    driveSmoothCoeff = one_pole::timeConstantCoeff(0.005, fs);
    inputSmoothCoeff = one_pole::timeConstantCoeff(0.005, fs);
    outputSmoothCoeff = one_pole::timeConstantCoeff(0.010, fs);
    blendSmoothCoeff = one_pole::timeConstantCoeff(0.020, fs);
    gainModeSmoothCoeff = one_pole::timeConstantCoeff(0.010, fs);
    bypassSmoothCoeff = one_pole::timeConstantCoeff(0.005, fs);
    flutterSmoothCoeff = one_pole::timeConstantCoeff(0.010, fs);
    wearSmoothCoeff = one_pole::timeConstantCoeff(0.020, fs);
    biasSmoothCoeff = one_pole::timeConstantCoeff(0.015, fs);
    eqSmoothCoeff = one_pole::timeConstantCoeff(0.020, fs);
    tapeInSmoothCoeff = one_pole::timeConstantCoeff(0.005, fs);

    // The sections' own designs, in signal order.
    legacyModel.design(fs, lowGainSmoothed, highGainSmoothed);
    tape.design(fs, tapeOversampling, tapeType, speed, wear, bias, tapeDrive);
    output.legacyOutput.prepare(fs);
}

void OstrelDSP::prepareMixer()
{
    const int n = channelOversampling;
    mixer.prepare(sampleRate, n);
    // This must follow mixer.prepare(), because it reads the stage's levelScale.
    output.mixerOutput.prepare(sampleRate, mixer.stage.levelScale, mixer_core::kChannelTrim, mixer_core::kHotStepDb);

    // A 20 ms crossfade: at 44.1 kHz the step is 1 / 882, the member's initial value.
    modelMixStep = 1.0 / (0.02 * sampleRate);

    // Both gains snap to their targets, so no fade runs after prepare.
    mixerFaderSmoothed = ostrel_laws::mixerFaderTarget(inputGain);
    mixerOutputGainSmoothed = outputLevelGain(outputLevel);
    updateMixerInputFader();
    updateMixerGainMode();
    updateMixerEq();

    // modelMix snaps to the currently selected model, and the crossfade is primed again by the
    // first block with samples.
    modelMixPrimed = false;
    modelMix = mixerModel.load(std::memory_order_acquire) ? 1.0 : 0.0;
}

void OstrelDSP::updateMixerInputFader()
{
    // The applied value is kept for the refresh detection.
    lastMixerFader = mixerFaderSmoothed;
    mixer.stage.setTrim(mixerFaderSmoothed);
}

void OstrelDSP::updateMixerGainMode()
{
    const double g = gainModeSmoothed;
    lastMixerGainMode = g;
    // The same smoothed gain mode drives both the channel stage and the MIXER output amplifier,
    // keeping them in step.
    mixer.stage.setGainMode(g);
    output.mixerOutput.setGainMode(g);
}

void OstrelDSP::updateMixerEq()
{
    mixer.stage.setToneStack(lowGainSmoothed, highGainSmoothed);
}
