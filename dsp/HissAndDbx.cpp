#include "OstrelDSP.h"
#include "OnePole.h"
#include "PowLUT.h"
#include "SoftClip.h"

#include <algorithm>
#include <cmath>

// The dbx stage: a downward expander below -28 dBFS followed by a fixed
// de-emphasis shelf.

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
