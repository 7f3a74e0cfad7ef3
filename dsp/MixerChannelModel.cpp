// The MIXER channel model in the engine: the MIXER channel stage's host-rate
// input section, its oversampled core between the MIXER up- and downsampler,
// and its host-rate output section (MixerChannelStage.h).
#include "OstrelDSP.h"

#include <algorithm>

void OstrelDSP::processMixerModel(double& left, double& right)
{
    if (mixerFaderSmoothed != lastMixerFader)
        updateMixerInputFader();
    if (gainModeSmoothed != lastMixerGainMode)
        updateMixerGainMode();

    // The lower half of the input knob attenuates by its cube law; the upper
    // half is the trim stage's, through mixerFaderSmoothed.
    const double level = std::min(1.0, inputCubeSmoothed);
    double eL = left, eR = right;
    mixerChannel.processInput(eL, eR, level);

    const int n = channelOversampling;
    const double stuffingGain = n;
    double yL = 0.0, yR = 0.0;
    for (int j = 0; j < n; ++j)
    {
        double xL = j == 0 ? stuffingGain * eL : 0.0;
        double xR = j == 0 ? stuffingGain * eR : 0.0;
        mixerUpsampler.process(xL, xR);
        yL = xL;
        yR = xR;
        mixerChannel.process(yL, yR);
        mixerDownsampler.process(yL, yR);
    }

    mixerChannel.processOutput(yL, yR);
    left = yL;
    right = yR;
}
