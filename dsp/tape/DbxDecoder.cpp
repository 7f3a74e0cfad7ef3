/*
 * Decodes dbx per channel. An envelope with a 5 ms attack and a 150 ms release drives an expander
 * below 0.04, followed by de-emphasis. process blends the decoded and undecoded signals with a 50
 * ms one-pole fade. While the fade sits at 0, the envelopes and filters are not updated.
 */
#include "tape/DbxDecoder.h"
#include "blocks/OnePole.h"
#include "blocks/PowLUT.h"
#include "tape/TapeFilterDesign.h"

#include <algorithm>
#include <cmath>

void DbxDecoder::prepare(double sampleRate)
{
    const double fs = sampleRate;
    coeffs.deemphasis = designDbxDeemphasis(limitDesignFrequency(3000.0, fs), fs);
    coeffs.attack = one_pole::timeConstantCoeff(0.005, fs);
    coeffs.release = one_pole::timeConstantCoeff(0.150, fs);
    coeffs.fade = one_pole::timeConstantCoeff(0.050, fs);
}

void DbxDecoder::reset()
{
    for (ChannelState& ch : channels)
    {
        // Envelopes restart at kRestingEnvelope rather than at zero.
        ch.envelope = kRestingEnvelope;
        ch.deemphasis.clear();
    }
}

// Expander and de-emphasis of one channel.
double DbxDecoder::decode(double v, ChannelState& ch) const
{
    const double a = std::abs(v);
    const bool release = a <= ch.envelope; // decided before the update
    one_pole::moveToward(ch.envelope, a, release ? coeffs.release : coeffs.attack);

    if (ch.envelope < 0.04) // -27.96 dBFS
    {
        // Gain r^0.65 referred to the threshold: the output follows the level
        // to the power 1.65. The divisor just above 0.04 keeps r below 1.
        const double r = ch.envelope / 0.0400000001;
        // Both floors keep the gain at or above 1e-4. As an example, r = 0.5 gives 0.5^0.65, about
        // 0.637.
        double g = std::max(1e-4, ka_lut::pow065.lookup(std::max(1e-4, r)));
        // During release the gain rises with r: r = 0.65 gives a factor of 1.09, and it approaches
        // 1.18 near the threshold.
        if (release && r > 0.3)
            g = g * (1.0 + 0.18 * (r - 0.3) / 0.7);
        v = v * g;
    }
    return ch.deemphasis.process(v, coeffs.deemphasis);
}

void DbxDecoder::process(double& left, double& right, bool on)
{
    one_pole::moveToward(fadeMix, on ? 1.0 : 0.0, coeffs.fade);

    // Snapping to 1 makes a settled switch run the decoder alone.
    if (fadeMix > 0.9999)
    {
        fadeMix = 1.0;
        left = decode(left, channels[0]);
        right = decode(right, channels[1]);
    }
    else if (fadeMix > 1e-4)
    {
        const double l = decode(left, channels[0]);
        const double r = decode(right, channels[1]);
        left = left + (l - left) * fadeMix;
        right = right + (r - right) * fadeMix;
    }
    else if (!on)
    {
        fadeMix = 0.0;
    }
}
