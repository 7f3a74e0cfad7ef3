#pragma once

#include "SoftClip.h"
#include "SoftClipPair.h"
#include "TapeCurveV2.h"

// The oversampled record stage of both tracks, one sub-sample at a time: the
// driven signal through the tape curve with its input memory, a blend with a
// low-passed copy for the treble lost while recording (the share grows with
// the drive), and a soft clip of the recorded level.
//
// The two tracks run the same arithmetic side by side, in one SSE2 register
// where available (lane 0 left, lane 1 right); each lane's result is
// bit-identical to the one-channel form.
class TapeRecordStage
{
public:
    TapeRecordStage();

    // The tape curve; its scale, power and bias are set at block start.
    TapeCurveV2 curve;
    // Per block: strength of the slew term against fast input changes.
    double slewAmount = 0.0;
    // Coefficient of the treble-loss low-pass at the oversampled rate.
    double hfLossCoeff = 0.0;

    // Clears both tracks' curve memories and low-passes.
    void reset();

    // Per input sample: the record drive gain and the share of the low-passed
    // copy in the blend.
    void setSampleValues(double newDriveGain, double newBlendShare)
    {
        driveGain = newDriveGain;
        blendShare = newBlendShare;
    }

    // One sub-sample of both tracks, in place.
    void process(double& left, double& right);

private:
    static constexpr double kCurveFeedback = 0.08; // share of the previous output fed back into the curve
    static constexpr double kClipThreshold = 0.8, kClipWidth = 0.2;

    double driveGain = 1.0, blendShare = 0.0;
    alignas(16) double prevIn[2] = {0.0, 0.0};
    alignas(16) double prevOut[2] = {0.0, 0.0};
    alignas(16) double blendLp[2] = {0.0, 0.0};
};

inline void TapeRecordStage::process(double& left, double& right)
{
#if defined(__SSE2__)
    __m128d in = _mm_load_pd(prevIn);
    __m128d out = _mm_load_pd(prevOut);
    const __m128d x = _mm_mul_pd(_mm_set_pd(right, left), _mm_set1_pd(driveGain));
    const __m128d y = curve.processMemoryPair(x, _mm_set1_pd(kCurveFeedback), _mm_set1_pd(slewAmount), in, out);
    _mm_store_pd(prevIn, in);
    _mm_store_pd(prevOut, out);

    __m128d lp = _mm_load_pd(blendLp);
    lp = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(y, lp), _mm_set1_pd(hfLossCoeff)), _mm_set1_pd(1e-20)), lp);
    _mm_store_pd(blendLp, lp);

    const __m128d mixed =
        _mm_add_pd(_mm_mul_pd(_mm_set1_pd(1.0 - blendShare), y), _mm_mul_pd(_mm_set1_pd(blendShare), lp));
    const __m128d clipped = softClipPair(mixed, kClipThreshold, kClipWidth);
    left = _mm_cvtsd_f64(clipped);
    right = _mm_cvtsd_f64(_mm_unpackhi_pd(clipped, clipped));
#else
    double* const pair[2] = {&left, &right};
    for (int c = 0; c < 2; ++c)
    {
        const double y = curve.processMemory(*pair[c] * driveGain, kCurveFeedback, slewAmount, prevIn[c], prevOut[c]);
        blendLp[c] = (y - blendLp[c]) * hfLossCoeff + 1e-20 + blendLp[c];
        *pair[c] = softClip((1.0 - blendShare) * y + blendShare * blendLp[c], kClipThreshold, kClipWidth);
    }
#endif
}
