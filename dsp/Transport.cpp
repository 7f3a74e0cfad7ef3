#include "OstrelDSP.h"
#include "FastSin.h"
#include "LagrangeRead.h"
#include "OnePole.h"

#include <algorithm>
#include <climits>
#include <cmath>

// The uneven motion of the cassette past the head: a short delay line swept by
// six oscillators and three filtered noise drifts (wow and flutter), written
// with a small amplitude modulation (modulation noise) and read back with
// cubic interpolation; on worn tape, random dropouts briefly lower and dull
// the signal.

namespace
{
constexpr int kDelaySize = 8192;
constexpr double kOscillatorHz[6] = {0.85, 1.4705, 0.5355, 4.8, 6.3, 8.1};

double clampTo(double x, double limit)
{
    return std::min(limit, std::max(-limit, x));
}

// Truncating conversion of a non-negative sample count; counts beyond the
// int range stop at its end.
int truncateCount(double samples)
{
    return samples < 2147483647.0 ? static_cast<int>(samples) : INT_MAX;
}
} // namespace

void OstrelDSP::updateTransportBlockValues()
{
    const double w = wearSmoothed;
    wowDepthScale = std::min(1.8, 1.0 + 0.35 * std::sqrt(w) + 0.25 * std::sqrt(static_cast<double>(speed)));
    modNoiseDepth = 0.015 * std::pow(underBias, 1.5) + 0.001 * w;
    dropoutWearSquared = w * w;
    modNoiseScale = modNoiseDepth * modNoiseNorm;
    const double increment = 6.28318530718 / sampleRate;
    for (int k = 0; k < 6; ++k)
        transportPhaseStep[k] = increment * kOscillatorHz[k];
}

void OstrelDSP::advanceTransportOscillators()
{
    // The oscillators run whatever the depth; both channels share them.
    for (int k = 0; k < 6; ++k)
    {
        transportPhase[k] += transportPhaseStep[k];
        if (transportPhase[k] > 6.28318)
            transportPhase[k] -= 6.28318;
    }

    // Depth of the "Flutter" control, the same for both channels.
    const double g = flutterSmoothed;
    const double depth = (0.15 * g + 0.35 * g * g + 0.5 * g * g * g) * wowDepthScale;
    transportDepth = depth;
    if (depth > 0.001)
    {
        transportWowWave = 0.65 * fastSin(transportPhase[0]) + 0.25 * fastSin(transportPhase[1])
                           + 0.1 * fastSin(transportPhase[2]);
        transportFlutterWave = 0.55 * fastSin(transportPhase[3]) + 0.3 * fastSin(transportPhase[4])
                               + 0.15 * fastSin(transportPhase[5]);
        transportDelayCentre = depth * 0.00944 * sampleRate + 2.0;
    }
}

double OstrelDSP::processTransport(int channel, double playback, double& undimmedRead)
{
    OstrelChannelDSP& ch = channels[channel];
    const double fs = sampleRate;

    // Write with modulation noise.
    const double modulation = one_pole::lowPass(ch.modNoiseLp, ch.noise[2].next(), modNoiseCoeff);
    ch.wowDelay[ch.wowDelayWrite] = static_cast<float>((1.0 + modNoiseScale * modulation) * playback);
    ch.wowDelayWrite = (ch.wowDelayWrite + 1) % kDelaySize;

    const double depth = transportDepth;
    double delay = 1.0;
    if (depth > 0.001)
    {
        const double r = ch.noise[3].next();
        one_pole::lowPass(ch.flutterNoiseLp[0], r, flutterNoiseCoeff);
        one_pole::lowPass(ch.flutterNoiseLp[1], ch.flutterNoiseLp[0], flutterNoiseCoeff);
        one_pole::lowPass(ch.wowNoiseLp[0], r, wowNoiseCoeff);
        one_pole::lowPass(ch.wowNoiseLp[1], ch.wowNoiseLp[0], wowNoiseCoeff);
        one_pole::lowPass(ch.depthNoiseLp[0], r, depthNoiseCoeff);
        one_pole::lowPass(ch.depthNoiseLp[1], ch.depthNoiseLp[0], depthNoiseCoeff);

        const double depthMod = 1.0 + 0.25 * clampTo(ch.depthNoiseLp[1] * depthNoiseNorm, 2.0);
        const double wowNoise = clampTo(ch.wowNoiseLp[1] * wowNoiseNorm, 3.0);
        const double flutterNoise = clampTo(ch.flutterNoiseLp[1] * flutterNoiseNorm, 3.0);

        const double wow = (transportWowWave * depthMod + 0.35 * wowNoise) * 0.66 * depth * 0.003;        // seconds
        const double flutter = (transportFlutterWave * depthMod + 0.6 * flutterNoise) * 0.66 * depth * 0.0003; // seconds

        ch.slowDrift = 0.9999 * ch.slowDrift + 1e-4 * ch.noise[1].next();

        // Centred on 2 samples plus 9.44 ms times the depth.
        delay = (ch.slowDrift * depth * 0.0008 + flutter + wow) * fs + transportDelayCentre;
        if (delay < 1.0) // a NaN passes to the check below
            delay = 1.0;
    }

    // The clamp keeps all four interpolation taps inside the line; a delay
    // that is not a number repeats the last one.
    if (std::isnan(delay))
        delay = ch.lastDelay;
    else
    {
        delay = std::min(8190.0, delay);
        ch.lastDelay = delay;
    }

    // The write index is already advanced: a delay of 1 reads the sample
    // written one step before this one.
    double position = ch.wowDelayWrite - delay - 1.0;
    if (position < 0.0)
        position += kDelaySize;
    const double x = readLagrange4(ch.wowDelay, kDelaySize, position);
    undimmedRead = x;

    // Dropout envelope: falls with 2 ms, recovers with 6 ms.
    const double coeff = ch.dropoutGain > ch.dropoutTarget ? dropoutFallCoeff : dropoutRiseCoeff;
    one_pole::moveToward(ch.dropoutGain, ch.dropoutTarget, coeff);
    one_pole::lowPass(ch.dropoutLp, x, 0.15);

    // In a dropout part of the signal is replaced by its low-pass before the gain.
    const double loss = 1.0 - ch.dropoutGain;
    return ((1.0 - 0.7 * loss) * x + 0.7 * loss * ch.dropoutLp) * ch.dropoutGain;
}

void OstrelDSP::scheduleDropouts()
{
    const double w = wearSmoothed;
    if (w <= 0.15)
    {
        for (OstrelChannelDSP& ch : channels)
        {
            ch.dropoutTarget = 1.0;
            ch.dropoutRemaining = 0;
        }
        return;
    }

    const double fs = sampleRate;
    const double w2 = dropoutWearSquared;
    for (OstrelChannelDSP& ch : channels)
    {
        if (ch.dropoutRemaining >= 1)
        {
            if (--ch.dropoutRemaining == 0)
                ch.dropoutTarget = 1.0;
            continue;
        }
        if (--ch.dropoutCountdown >= 1)
            continue;

        // A dropout starts: the next gap (counted from its end), its depth and its length.
        const double r1 = std::abs(ch.noise[0].next());
        ch.dropoutCountdown =
            std::max(truncateCount(0.2 * fs), truncateCount((5.0 - 4.7 * w2) * (0.5 + 0.5 * r1) * fs));
        const double r2 = std::abs(ch.noise[0].next());
        const double depthDb = std::min(18.0, 3.0 + 12.0 * w2 * r2);
        ch.dropoutTarget = std::pow(10.0, -depthDb / 20.0);
        const double r3 = std::abs(ch.noise[0].next());
        ch.dropoutRemaining = std::max(1, truncateCount((3.0 + 27.0 * w2 * r3) * fs / 1000.0));
    }
}
