/*
 * prepare sets the low-pass, setBlockValues sets the share each block, and process adds to each
 * channel the other's filtered input.
 */
#include "tape/TrackCrosstalk.h"

#include "blocks/OnePole.h"

void TrackCrosstalk::prepare(double sampleRate)
{
    coeff = one_pole::angularCornerCoeff(37699.11184308, sampleRate); // 6 kHz
}

void TrackCrosstalk::reset()
{
    lowPass[0] = lowPass[1] = 0.0;
}

void TrackCrosstalk::setBlockValues(double wear)
{
    gain = 0.003 + 0.008 * wear;
}

void TrackCrosstalk::process(double& left, double& right)
{
    // Both low-passes take the dry inputs before either channel is rewritten.
    const double fromLeft = one_pole::lowPass(lowPass[0], left, coeff);
    const double fromRight = one_pole::lowPass(lowPass[1], right, coeff);
    left = left + gain * fromRight;
    right = right + gain * fromLeft;
}
