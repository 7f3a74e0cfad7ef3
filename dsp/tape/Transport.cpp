#include "tape/Transport.h"
#include "blocks/FastSin.h"
#include "blocks/LagrangeRead.h"
#include "blocks/OnePole.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace
{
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

// Gain that brings uniform noise on [-1, 1] through two identical one-poles of
// coefficient a in cascade to unit standard deviation.
double cascadedNoiseNorm(double a)
{
    const double p = 1.0 - a;
    const double p2 = p * p;
    // Power gain of the two-pole cascade.
    const double z = std::pow(a, 4.0) * (1.0 + p2) / std::pow(1.0 - p2, 3.0);
    if (z < 1e-30)
        return 1732050807567754.5;
    return 1.0 / (std::sqrt(z) * 0.57735026919);
}
} // namespace

void Transport::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    const double fs = sampleRate;

    // Drift noises (10, 0.6 and 0.3 Hz) and the modulation noise.
    coeffs.flutterNoise = one_pole::angularCornerCoeff(62.8318530718, fs);
    coeffs.wowNoise = one_pole::angularCornerCoeff(3.769911184308, fs);
    coeffs.depthNoise = one_pole::angularCornerCoeff(1.884955592154, fs);
    coeffs.flutterNoiseNorm = cascadedNoiseNorm(coeffs.flutterNoise);
    coeffs.wowNoiseNorm = cascadedNoiseNorm(coeffs.wowNoise);
    coeffs.depthNoiseNorm = cascadedNoiseNorm(coeffs.depthNoise);
    coeffs.modNoise = one_pole::angularCornerCoeff(12566.370614360001, fs);
    coeffs.modNoiseNorm = 1.0 / std::sqrt(0.3333333333333333 * coeffs.modNoise / (2.0 - coeffs.modNoise));

    // Dropout envelope: falls with 2 ms, recovers with 6 ms.
    coeffs.dropoutFall = one_pole::timeConstantCoeff(0.002, fs);
    coeffs.dropoutRise = one_pole::timeConstantCoeff(0.006, fs);

    const double increment = 6.28318530718 / fs;
    for (int k = 0; k < 6; ++k)
        coeffs.phaseStep[k] = increment * kOscillatorHz[k];
}

void Transport::reset()
{
    for (ChannelState& ch : channels)
    {
        ch = ChannelState{};
        ch.dropoutCountdown = kFirstDropoutCountdown;
    }
    std::fill(std::begin(phase), std::end(phase), 0.0);
}

void Transport::setBlockValues(double smoothedWear, double speed, double underBias)
{
    wear = smoothedWear;
    const double w = wear;
    depthScale = std::min(1.8, 1.0 + 0.35 * std::sqrt(w) + 0.25 * std::sqrt(speed));
    const double modNoiseDepth = 0.015 * std::pow(underBias, 1.5) + 0.001 * w;
    modNoiseScale = modNoiseDepth * coeffs.modNoiseNorm;
    dropoutWearSquared = w * w;
}

void Transport::advanceOscillators(double flutter)
{
    // The oscillators run whatever the depth.
    for (int k = 0; k < 6; ++k)
    {
        phase[k] += coeffs.phaseStep[k];
        if (phase[k] > 6.28318)
            phase[k] -= 6.28318;
    }

    const double g = flutter;
    depth = (0.15 * g + 0.35 * g * g + 0.5 * g * g * g) * depthScale;
    if (depth > 0.001)
    {
        wowWave = 0.65 * fastSin(phase[0]) + 0.25 * fastSin(phase[1]) + 0.1 * fastSin(phase[2]);
        flutterWave = 0.55 * fastSin(phase[3]) + 0.3 * fastSin(phase[4]) + 0.15 * fastSin(phase[5]);
        delayCentre = depth * 0.00944 * sampleRate + 2.0;
    }
}

double Transport::process(int channel, double playback, NoiseGen* noise, double& undimmedRead)
{
    ChannelState& ch = channels[channel];
    const double fs = sampleRate;

    // Write with modulation noise.
    const double modulation = one_pole::lowPass(ch.modNoiseLp, noise[2].next(), coeffs.modNoise);
    ch.delayLine[ch.writeIndex] = static_cast<float>((1.0 + modNoiseScale * modulation) * playback);
    ch.writeIndex = (ch.writeIndex + 1) & (kDelaySize - 1);

    double delay = 1.0;
    if (depth > 0.001)
    {
        const double r = noise[3].next();
        one_pole::lowPass(ch.flutterNoiseLp[0], r, coeffs.flutterNoise);
        one_pole::lowPass(ch.flutterNoiseLp[1], ch.flutterNoiseLp[0], coeffs.flutterNoise);
        one_pole::lowPass(ch.wowNoiseLp[0], r, coeffs.wowNoise);
        one_pole::lowPass(ch.wowNoiseLp[1], ch.wowNoiseLp[0], coeffs.wowNoise);
        one_pole::lowPass(ch.depthNoiseLp[0], r, coeffs.depthNoise);
        one_pole::lowPass(ch.depthNoiseLp[1], ch.depthNoiseLp[0], coeffs.depthNoise);

        const double depthMod = 1.0 + 0.25 * clampTo(ch.depthNoiseLp[1] * coeffs.depthNoiseNorm, 2.0);
        const double wowNoise = clampTo(ch.wowNoiseLp[1] * coeffs.wowNoiseNorm, 3.0);
        const double flutterNoise = clampTo(ch.flutterNoiseLp[1] * coeffs.flutterNoiseNorm, 3.0);

        const double wow = (wowWave * depthMod + 0.35 * wowNoise) * 0.66 * depth * 0.003;             // seconds
        const double flutter = (flutterWave * depthMod + 0.6 * flutterNoise) * 0.66 * depth * 0.0003; // seconds

        ch.slowDrift = 0.9999 * ch.slowDrift + 1e-4 * noise[1].next();

        delay = (ch.slowDrift * depth * 0.0008 + flutter + wow) * fs + delayCentre;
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
    double position = ch.writeIndex - delay - 1.0;
    if (position < 0.0)
        position += kDelaySize;
    const double x = readLagrange4(ch.delayLine, kDelaySize, position);
    undimmedRead = x;

    const double coeff = ch.dropoutGain > ch.dropoutTarget ? coeffs.dropoutFall : coeffs.dropoutRise;
    one_pole::moveToward(ch.dropoutGain, ch.dropoutTarget, coeff);
    one_pole::lowPass(ch.dropoutLp, x, 0.15);

    // In a dropout part of the signal is replaced by its low-pass before the gain.
    const double loss = 1.0 - ch.dropoutGain;
    return ((1.0 - 0.7 * loss) * x + 0.7 * loss * ch.dropoutLp) * ch.dropoutGain;
}

void Transport::scheduleDropouts(NoiseGen& leftNoise, NoiseGen& rightNoise)
{
    if (wear <= 0.15)
    {
        for (ChannelState& ch : channels)
        {
            ch.dropoutTarget = 1.0;
            ch.dropoutRemaining = 0;
        }
        return;
    }
    scheduleDropout(channels[0], leftNoise);
    scheduleDropout(channels[1], rightNoise);
}

void Transport::scheduleDropout(ChannelState& ch, NoiseGen& noise)
{
    if (ch.dropoutRemaining >= 1)
    {
        if (--ch.dropoutRemaining == 0)
            ch.dropoutTarget = 1.0;
        return;
    }
    if (--ch.dropoutCountdown >= 1)
        return;

    // A dropout starts: the next gap (counted from its end), its depth and its length.
    const double fs = sampleRate;
    const double w2 = dropoutWearSquared;
    const double r1 = std::abs(noise.next());
    ch.dropoutCountdown = std::max(truncateCount(0.2 * fs), truncateCount((5.0 - 4.7 * w2) * (0.5 + 0.5 * r1) * fs));
    const double r2 = std::abs(noise.next());
    const double depthDb = std::min(18.0, 3.0 + 12.0 * w2 * r2);
    ch.dropoutTarget = std::pow(10.0, -depthDb / 20.0);
    const double r3 = std::abs(noise.next());
    ch.dropoutRemaining = std::max(1, truncateCount((3.0 + 27.0 * w2 * r3) * fs / 1000.0));
}
