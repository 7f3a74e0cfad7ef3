#pragma once

#include "blocks/SoftClip.h"
#include "blocks/StereoLanes.h"
#include "tape/TapeCurveV2.h"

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

    // Designs the treble-loss low-pass for the tape's treble limit (hfCut,
    // Hz), lowered by wear and drive (0..1), at `oversampling` sub-samples per
    // sample of sampleRate.
    void design(double sampleRate, int oversampling, double hfCut, double wear, double drive);
    // Clears both tracks' curve memories and low-passes.
    void reset();

    // Block start: the tape curve for the tape type (0 = Type I .. 1 = Type II)
    // and the bias (the under- and over-bias amounts, 0..1, at most one
    // non-zero), and the slew term from the smoothed wear.
    void setBlockValues(double wear, double underBias, double overBias, double tapeType);

    // The tape curve; its scale, power and bias are set at block start.
    TapeCurveV2 curve;
    // Per block: strength of the slew term against fast input changes.
    double slewAmount = 0.0;
    // Coefficient of the treble-loss low-pass at the oversampled rate.
    double hfLossCoeff = 0.0;

    // Per input sample: the record drive gain and the share of the low-passed
    // copy in the blend.
    void setSampleValues(double newDriveGain, double newBlendShare)
    {
        driveGain = newDriveGain;
        blendShare = newBlendShare;
    }

    // Both tracks' curve memories and low-pass, held in registers by the
    // caller across a run of sub-samples: load, process each, store.
    struct Memories
    {
        StereoLanes prevIn, prevOut, blendLp;
    };
    Memories loadMemories() const;
    void storeMemories(const Memories& memories);

    // One sub-sample of both tracks (lane 0 left, lane 1 right), in place.
    void process(StereoLanes& x, Memories& memories) const;

    // One sub-sample of both tracks, in place, with the memories in the stage.
    void process(double& left, double& right);

private:
    static constexpr double kCurveFeedback = 0.08; // share of the previous output fed back into the curve
    static constexpr double kClipThreshold = 0.8, kClipWidth = 0.2;

    double driveGain = 1.0, blendShare = 0.0;
    alignas(16) double prevIn[2] = {0.0, 0.0};
    alignas(16) double prevOut[2] = {0.0, 0.0};
    alignas(16) double blendLp[2] = {0.0, 0.0};
};

inline TapeRecordStage::Memories TapeRecordStage::loadMemories() const
{
    return {StereoLanes::load(prevIn), StereoLanes::load(prevOut), StereoLanes::load(blendLp)};
}

inline void TapeRecordStage::storeMemories(const Memories& memories)
{
    memories.prevIn.store(prevIn);
    memories.prevOut.store(prevOut);
    memories.blendLp.store(blendLp);
}

inline void TapeRecordStage::process(StereoLanes& lanes, Memories& memories) const
{
#if defined(LUMADRIFT_SSE2_LANES)
    const __m128d x = _mm_mul_pd(lanes.v, _mm_set1_pd(driveGain));
    const __m128d y = curve.processMemoryPair(x, _mm_set1_pd(kCurveFeedback), _mm_set1_pd(slewAmount),
                                              memories.prevIn.v, memories.prevOut.v);

    const __m128d lp = _mm_add_pd(
        _mm_add_pd(_mm_mul_pd(_mm_sub_pd(y, memories.blendLp.v), _mm_set1_pd(hfLossCoeff)), _mm_set1_pd(1e-20)),
        memories.blendLp.v);
    memories.blendLp.v = lp;

    const __m128d mixed =
        _mm_add_pd(_mm_mul_pd(_mm_set1_pd(1.0 - blendShare), y), _mm_mul_pd(_mm_set1_pd(blendShare), lp));
    lanes.v = softClipPair(mixed, kClipThreshold, kClipWidth);
#else
    double io[2], in[2], out[2], lp[2];
    lanes.store(io);
    memories.prevIn.store(in);
    memories.prevOut.store(out);
    memories.blendLp.store(lp);
    for (int c = 0; c < 2; ++c)
    {
        const double y = curve.processMemory(io[c] * driveGain, kCurveFeedback, slewAmount, in[c], out[c]);
        lp[c] = (y - lp[c]) * hfLossCoeff + 1e-20 + lp[c];
        io[c] = softClip((1.0 - blendShare) * y + blendShare * lp[c], kClipThreshold, kClipWidth);
    }
    lanes = StereoLanes::load(io);
    memories = {StereoLanes::load(in), StereoLanes::load(out), StereoLanes::load(lp)};
#endif
}

inline void TapeRecordStage::process(double& left, double& right)
{
    StereoLanes lanes = StereoLanes::of(left, right);
    Memories memories = loadMemories();
    process(lanes, memories);
    storeMemories(memories);
    lanes.store(left, right);
}
