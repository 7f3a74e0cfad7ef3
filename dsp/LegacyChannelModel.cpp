#include "OstrelDSP.h"
#include "SoftClip.h"

// The simpler of the two models of the recorder's input channel: a 10 Hz
// high-pass, the input gain law 8 * inputGain^3, an oversampled preamp with
// the HOT gain-mode saturation around the two-band shelving EQ, a 12 kHz
// low-pass and an anti-aliased soft clip. Linear apart from the HOT stages
// (which exist only while the gain mode is on or fading out) and the final
// clip (which acts only above +-0.9).

void OstrelDSP::processLegacyModel(double& left, double& right, double hotDrive)
{
    double pair[2] = {left, right};
    for (int c = 0; c < 2; ++c)
        pair[c] = channels[c].legacyHighPassState.process(pair[c], legacyHighPass) * inputCubeSmoothed;

    processLegacyOversampled(pair[0], pair[1], hotDrive, gainModeSmoothed);

    for (int c = 0; c < 2; ++c)
    {
        OstrelChannelDSP& ch = channels[c];
        ch.legacyLowPassState = ch.legacyLowPassState + (pair[c] - ch.legacyLowPassState) * legacyLowPassCoeff + 1e-20;
        pair[c] = softClipADAA(ch.legacyLowPassState, ch.legacyClipMemory, 0.9, 0.1);
    }
    left = pair[0];
    right = pair[1];
}

void OstrelDSP::processLegacyOversampled(double& left, double& right, double hotDrive, double gainAmount)
{
    const double d = hotDrive;
    const double g = gainAmount;
    const bool hot = g > 1e-4;
    // Stage one's small-signal gain blends toward 0.3 + 0.7 D, stage two's toward 0.5 D + 0.5.
    const double stageOneGain = 0.3 + 0.7 * d;
    const double stageTwoDrive = 0.7 * d;
    const double stageTwoGain = 0.5 * d + 0.5;

    auto preampSubSample = [&](double(&sub)[2])
    {
        for (int c = 0; c < 2; ++c)
        {
            OstrelChannelDSP& ch = channels[c];
            double u = sub[c];
            if (hot)
                u = u + g * (fastTanh(d * u) / d * stageOneGain - u);
            u = ch.legacyLowShelfState.process(u, legacyLowShelf);
            u = ch.legacyHighShelfState.process(u, legacyHighShelf);
            if (hot)
                u = u + g * (fastTanh(stageTwoDrive * u) / stageTwoDrive * stageTwoGain - u);
            sub[c] = u;
        }
    };
    legacyOversampler.process(left, right, preampSubSample);
}
