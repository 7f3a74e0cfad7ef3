// The MIXER channel model in the engine: the MIXER channel stage's host-rate
// input section, its oversampled core between the MIXER up- and downsampler,
// and its host-rate output section (MixerChannelStage.h).
#include "engine/OstrelDSP.h"

#include <algorithm>

void OstrelDSP::processMixerModel(double& left, double& right)
{
    processMixerModelInput(left, right);

    MixerChannelStage::CoreState core = mixerChannel.loadCore();
    auto channelSubSample = [&](StereoLanes& sub) { mixerChannel.process(sub, core); };
    mixerOversampler.process(left, right, channelSubSample);
    mixerChannel.storeCore(core);

    mixerChannel.processOutput(left, right);
}

void OstrelDSP::processMixerModelInput(double& left, double& right)
{
    if (mixerFaderSmoothed != lastMixerFader)
        updateMixerInputFader();
    if (gainModeSmoothed != lastMixerGainMode)
        updateMixerGainMode();

    // The lower half of the input knob attenuates by its cube law; the upper
    // half is the trim stage's, through mixerFaderSmoothed.
    const double level = std::min(1.0, inputCubeSmoothed);
    mixerChannel.processInput(left, right, level);
}
