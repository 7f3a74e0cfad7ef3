#include "tape/TapeRecordStage.h"

TapeRecordStage::TapeRecordStage()
{
    // The curve's resting setting until the first block sets it.
    curve.scale = 0.5;
    curve.invScale = 2.0;
    curve.biasOffset = 0.0;
    curve.biasCurve = 0.0;
    curve.fcBuild(2.2);
}

void TapeRecordStage::reset()
{
    for (int c = 0; c < 2; ++c)
        prevIn[c] = prevOut[c] = blendLp[c] = 0.0;
}
