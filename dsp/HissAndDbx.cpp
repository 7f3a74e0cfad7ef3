#include "OstrelDSP.h"
#include "OnePole.h"
#include "PowLUT.h"
#include "SoftClip.h"

#include <algorithm>
#include <cmath>

// The noise of a worn cassette with its output clipper, and the dbx stage: a
// downward expander below -28 dBFS followed by a fixed de-emphasis shelf.

void OstrelDSP::updateHissBlockValues()
{
    const double w = wearSmoothed;
    hissWearAmount = std::max(0.0, w - 0.45) / 0.55;
    const double a = hissWearAmount;
    hissLevel = (0.018 * (a * a * a) + a * typeHissLevel) * (1.0 + 0.6 * speed) * (1.0 + 2.0 * underBias);
}

double OstrelDSP::processHiss(int channel, double transported, double undimmedRead)
{
    OstrelChannelDSP& ch = channels[channel];
    const double w = wearSmoothed;
    const double h = hissLevel;

    // Three noise sources, drawn and filtered every sample whatever the level.
    const double peak = ch.hissPeakState.process(ch.noise[0].next(), hissPeak);
    const double low = ch.hissLowPassState.process(ch.noise[1].next(), hissLowPass);
    const double bright = ch.hissHighPassState.process(ch.noise[0].next(), hissHighPass);

    const double w2 = w * w;
    double hiss = h * peak + 0.008 * w2 * h * low + 0.005 * w2 * h * bright;
    if (h > 0.0)
        hiss = ch.hissPlaybackState.process(hiss, playbackLowPass);

    one_pole::lowPass(ch.hissSmoothLp, hiss, hissLowPassCoeff);
    one_pole::lowPass(ch.hissEnvelope, std::abs(undimmedRead), hissEnvelopeCoeff);

    // Worn tape dulls its own hiss; the programme pumps it (40 % in silence,
    // full level once the envelope reaches 1/3).
    const double dulledHiss = (1.0 - 0.5 * w) * hiss + 0.5 * w * ch.hissSmoothLp;
    const double pumping = 0.4 + 0.6 * std::min(1.0, 3.0 * ch.hissEnvelope);
    const double y = transported + dulledHiss * pumping;

    return softClipADAA(y, ch.tapeClipMemory, 0.8, 0.2);
}

namespace
{
// Expander and de-emphasis of one channel.
double dbxChannel(double v, OstrelChannelDSP& ch, double attackCoeff, double releaseCoeff,
                  const BiquadCoeffs& deemphasis)
{
    const double a = std::abs(v);
    const bool release = a <= ch.dbxEnvelope; // decided before the update
    one_pole::moveToward(ch.dbxEnvelope, a, release ? releaseCoeff : attackCoeff);

    if (ch.dbxEnvelope < 0.04) // -27.96 dBFS
    {
        // Gain r^0.65 referred to the threshold: the output follows the level
        // to the power 1.65. The divisor just above 0.04 keeps r below 1.
        const double r = ch.dbxEnvelope / 0.0400000001;
        double g = std::max(1e-4, ka_lut::pow065.lookup(std::max(1e-4, r)));
        if (release && r > 0.3)
            g = g * (1.0 + 0.18 * (r - 0.3) / 0.7);
        v = v * g;
    }
    return ch.dbxDeemphasisState.process(v, deemphasis);
}
} // namespace

void OstrelDSP::processDbx(double& left, double& right)
{
    one_pole::moveToward(dbxMix, dbxOn ? 1.0 : 0.0, dbxFadeCoeff);

    if (dbxMix > 0.9999)
    {
        dbxMix = 1.0;
        left = dbxChannel(left, channels[0], dbxAttackCoeff, dbxReleaseCoeff, dbxDeemphasis);
        right = dbxChannel(right, channels[1], dbxAttackCoeff, dbxReleaseCoeff, dbxDeemphasis);
    }
    else if (dbxMix > 1e-4)
    {
        const double l = dbxChannel(left, channels[0], dbxAttackCoeff, dbxReleaseCoeff, dbxDeemphasis);
        const double r = dbxChannel(right, channels[1], dbxAttackCoeff, dbxReleaseCoeff, dbxDeemphasis);
        left = left + (l - left) * dbxMix;
        right = right + (r - right) * dbxMix;
    }
    else if (!dbxOn)
    {
        dbxMix = 0.0;
    }
}
