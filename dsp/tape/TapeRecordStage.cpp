#include "tape/TapeRecordStage.h"

#include <cmath>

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

void TapeRecordStage::design(double sampleRate, int oversampling, double hfCut, double wear, double drive)
{
    // A one-pole at the oversampled rate whose per-step pole is the base-rate
    // pole raised to 2/N; the corner goes no lower than 3.5 kHz.
    const double fc = (1.0 - 0.18 * wear) * hfCut * (1.0 - 0.22 * drive);
    const double corner = fc < 3500.0 ? 3500.0 : fc;
    const double k = 1.0 / (corner * 6.28318530718);
    const double a = 1.0 / (sampleRate * k + 1.0);
    hfLossCoeff = 1.0 - std::pow(1.0 - a, 2.0 / oversampling);
}

void TapeRecordStage::setBlockValues(double wear, double underBias, double overBias, double tapeType)
{
    // Scale 0.4 on Type I to 0.45 on Type II, lowered by under-bias and shaped
    // by over-bias; under-bias softens the knee and offsets the curve.
    constexpr double kTypeIScale = 0.4, kTypeIIScale = 0.45;
    curve.set((1.0 - 0.26 * underBias) * (kTypeIScale + (kTypeIIScale - kTypeIScale) * tapeType)
                  * (1.0 + 0.12 * overBias - 0.22 * overBias * overBias),
              2.2 - 0.55 * underBias + 0.3 * overBias, 0.004 + 0.028 * underBias * underBias);
    slewAmount = 0.02 * wear;
}
