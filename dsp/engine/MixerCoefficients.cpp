// The engine's MIXER set-up at prepare time and the trim, gain-mode and tone
// stack refreshes from the smoothed controls.
#include "engine/OstrelDSP.h"

#include "engine/ControlLaws.h"
#include "output/OutputLevelLaw.h"

void OstrelDSP::prepareMixer()
{
    // The channel oversampling factor sizes both the MIXER oversampler and the channel stage.
    const int n = channelOversampling;
    mixerOversampler.prepare(n);

    mixerChannel.prepare(sampleRate, n);
    mixerOutput.prepare(sampleRate, mixerChannel.levelScale, mixer_core::kChannelTrim, mixer_core::kHotStepDb);

    // The model crossfade takes 0.02 s. At 48000 Hz the step is 1/960, so a MIXER-to-LEGACY fade
    // takes 960 samples.
    modelMixStep = 1.0 / (0.02 * sampleRate);

    // Seed the smoothers at their targets. The update calls also set the last-seen values, so no
    // refresh fires on the first sample.
    mixerFaderSmoothed = ostrel_laws::mixerFaderTarget(inputGain);
    mixerOutputGainSmoothed = outputLevelGain(outputLevel);
    updateMixerInputFader();
    updateMixerGainMode();
    updateMixerEq();

    // Unprimed, startBlock snaps modelMix to the model target on the first non-empty block.
    modelMixPrimed = false;
    modelMix = mixerModel.load(std::memory_order_acquire) ? 1.0 : 0.0;
}

void OstrelDSP::updateMixerInputFader()
{
    lastMixerFader = mixerFaderSmoothed;
    mixerChannel.setTrim(mixerFaderSmoothed);
}

void OstrelDSP::updateMixerGainMode()
{
    const double g = gainModeSmoothed;
    lastMixerGainMode = g;
    mixerChannel.setGainMode(g);
    mixerOutput.setGainMode(g);
}

void OstrelDSP::updateMixerEq()
{
    mixerChannel.setToneStack(lowGainSmoothed, highGainSmoothed);
}
