/*
 * The LEGACY output keeps per-channel clip memories and a first-order DC blocker. Each sample
 * calls preClip, then faderClipAndDcBlock for that channel, with the compensation in between.
 */
#include "output/LegacyOutput.h"
#include "blocks/SoftClip.h"

namespace
{
constexpr double kClipThreshold = 0.85;
constexpr double kClipWidth = 0.15;
} // namespace

void LegacyOutput::prepare(double sampleRate)
{
    dcBlockerR = 1.0 - 31.4159265359 / sampleRate; // 2 pi 5 Hz
}

void LegacyOutput::reset()
{
    for (ChannelState& ch : channels)
        ch = ChannelState{};
}

double LegacyOutput::preClip(int channel, double x)
{
    return softClipADAA(x, channels[channel].preClipMemory, kClipThreshold, kClipWidth);
}

double LegacyOutput::faderClipAndDcBlock(int channel, double x, double faderGain)
{
    ChannelState& ch = channels[channel];
    const double y = softClipADAA(x * faderGain, ch.postClipMemory, kClipThreshold, kClipWidth);
    // y[n] = x[n] - x[n-1] + R y[n-1], with a zero at DC. At 48 kHz, R is about 0.99935.
    const double z = y - ch.dcBlockerX1 + dcBlockerR * ch.dcBlockerY1;
    ch.dcBlockerX1 = y;
    ch.dcBlockerY1 = z;
    return z;
}
