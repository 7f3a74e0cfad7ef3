#include "OstrelDSP.h"
#include "LagrangeRead.h"

#include <algorithm>

// "Ghost": a single tape-echo repeat 150 ms late whose level rises over the
// upper three quarters of the control, and a short delay of the left channel
// against the right with a little cross-subtraction, which widens and blurs
// the image. The lines are written on every processed sample, whatever the
// blend, so turning Ghost up replays what was just played.

namespace
{
constexpr int kEchoSize = 32768;

double smoothstep(double q)
{
    return q * q * (3.0 - 2.0 * q);
}

// Stores x at the line's write index and advances it; returns the new index.
int writeSmear(OstrelChannelDSP& line, double x)
{
    line.smearBuffer[line.smearWrite] = static_cast<float>(x);
    line.smearWrite = (line.smearWrite + 1) % line.smearLength;
    return line.smearWrite;
}
} // namespace

void OstrelDSP::processGhost(double& left, double& right)
{
    const double b = blendSmoothed;
    const double echoGain = 0.45 * smoothstep(std::max(0.0, (b - 0.25) / 0.75));
    const double smearShape = smoothstep(std::min(1.0, 2.0 * b));
    OstrelChannelDSP& leftLine = channels[0];
    OstrelChannelDSP& rightLine = channels[1];
    const double smearDepth = std::min(static_cast<double>(leftLine.smearLength - 8), smearShape * 0.004 * sampleRate);

    // One repeat, read from the lines' un-echoed content: no feedback.
    OstrelChannelDSP& echo = channels[0];
    echo.echoBuffer[0][echo.echoWrite] = static_cast<float>(left);
    echo.echoBuffer[1][echo.echoWrite] = static_cast<float>(right);
    const int delay = echoDelaySamples;
    if (echoGain > 1e-4 && delay > 0)
    {
        const int k = (echo.echoWrite - delay) & (kEchoSize - 1);
        left += echo.echoBuffer[0][k] * echoGain;
        right += echo.echoBuffer[1][k] * echoGain;
    }
    echo.echoWrite = (echo.echoWrite + 1) & (kEchoSize - 1);

    const int leftWrite = writeSmear(leftLine, left);
    const int rightWrite = writeSmear(rightLine, right);
    if (smearDepth > 0.001)
    {
        // The newest sample sits at write - 1: the left output lags by 2 + depth
        // samples (interpolated), the right by 2.
        double leftPosition = leftWrite - 3 - smearDepth;
        if (leftPosition < 0.0)
            leftPosition += leftLine.smearLength;
        double rightPosition = rightWrite - 3;
        if (rightPosition < 0.0)
            rightPosition += rightLine.smearLength;
        const double delayedLeft = readLagrange4(leftLine.smearBuffer, leftLine.smearLength, leftPosition);
        const double delayedRight = readLagrange4(rightLine.smearBuffer, rightLine.smearLength, rightPosition);
        const double cross = 0.15 * smearShape * smearShape;
        left = delayedLeft - cross * delayedRight;
        right = delayedRight - cross * delayedLeft;
    }
}
