/*
 * Runs Ghost one sample at a time. Each input goes into the echo lines, and one repeat from 150 ms
 * back is added to it. The result goes into the smear lines, where the left channel is read an
 * interpolated depth of up to 4 ms later than the right, and each channel has a little of the
 * other subtracted. prepare must run before process because it sizes the smear line; reset only
 * clears the lines.
 */
#include "output/Ghost.h"
#include "blocks/LagrangeRead.h"

#include <algorithm>

namespace
{
// Zero slope at both ends of 0..1; the callers keep q in that range.
double smoothstep(double q)
{
    return q * q * (3.0 - 2.0 * q);
}
} // namespace

void Ghost::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;

    // The limit is taken before the conversion so no rate can overflow the int.
    echoDelaySamples = static_cast<int>(std::min(32767.0, 0.15 * sampleRate));

    // At 44.1 kHz, 4 ms plus 8 samples is 184.4, so 512 stays. At 192 kHz it is 776, which gives
    // 1024. The length never passes kSmearCapacity and stays a power of two for the mask below.
    int length = 512;
    while (length < kSmearCapacity && length < 0.004 * sampleRate + 8.0)
        length *= 2;
    smearSize = length;
}

void Ghost::reset()
{
    line = Lines{};
}

void Ghost::process(double& left, double& right, double blend)
{
    const double b = blend;
    // Zero up to b = 0.25, then 0.45 at b = 1; for example, b = 0.625 gives q = 0.5, so the gain
    // is 0.225.
    const double echoGain = 0.45 * smoothstep(std::max(0.0, (b - 0.25) / 0.75));
    // The smear reaches full depth at b = 0.5.
    const double smearShape = smoothstep(std::min(1.0, 2.0 * b));
    // The cap keeps an 8-sample margin in the line for the four-point read.
    const double smearDepth = std::min(static_cast<double>(smearSize - 8), smearShape * 0.004 * sampleRate);

    // One repeat, read from the lines' un-echoed content: no feedback.
    line.echo[0][line.echoWrite] = static_cast<float>(left);
    line.echo[1][line.echoWrite] = static_cast<float>(right);
    const int delay = echoDelaySamples;
    if (echoGain > 1e-4 && delay > 0)
    {
        // The power-of-two mask wraps a negative index, and the delay stays below kEchoSize, so
        // the sample just written is never read.
        const int k = (line.echoWrite - delay) & (kEchoSize - 1);
        left += line.echo[0][k] * echoGain;
        right += line.echo[1][k] * echoGain;
    }
    line.echoWrite = (line.echoWrite + 1) & (kEchoSize - 1);

    line.smear[0][line.smearWrite] = static_cast<float>(left);
    line.smear[1][line.smearWrite] = static_cast<float>(right);
    line.smearWrite = (line.smearWrite + 1) & (smearSize - 1);
    if (smearDepth > 0.001)
    {
        // The newest sample sits at write - 1: the left output lags by 2 + depth
        // samples (interpolated), the right by 2.
        const int write = line.smearWrite;
        double leftPosition = write - 3 - smearDepth;
        if (leftPosition < 0.0)
            leftPosition += smearSize;
        double rightPosition = write - 3;
        if (rightPosition < 0.0)
            rightPosition += smearSize;
        const double delayedLeft = readLagrange4(line.smear[0], smearSize, leftPosition);
        const double delayedRight = readLagrange4(line.smear[1], smearSize, rightPosition);
        // At most 0.15, at full smear.
        const double cross = 0.15 * smearShape * smearShape;
        left = delayedLeft - cross * delayedRight;
        right = delayedRight - cross * delayedLeft;
    }
}
