#pragma once

// The oversampled core of the MIXER channel stage for both channels in one
// SSE2 vector, inline so that it joins the loop around the oversampling
// filters, and the circuit constants it shares with the one-channel core.
// Included at the end of MixerChannelStage.h.

#include "CircuitSaturator.h"
#include "MixerChannelStage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mixer_core
{
constexpr double kFeedbackConductance = 1e-5;                          // 100 kOhm
constexpr double kPreampFeedbackConductance = 0.000021276595744680852; // 1 / 47 kOhm

// Mild even-order term of the preamp.
constexpr double kPreampSquare = 0.0008225528635010246;
// Even and odd terms of the op-amp stages.
constexpr double kOpampSquare = 0.0007521049997547917;
constexpr double kOpampCube = 0.000032343179152242946;

// Closed-loop gain of the op-amp stage and its DC feedback share.
constexpr double kOpampGain = 3.2;
constexpr double kOpampFeedback = 2.2;

inline double preampColour(double v)
{
    return v + kPreampSquare * (v * v);
}

inline double opampColour(double u)
{
    return u - kOpampSquare * (u * u) - kOpampCube * (u * u * u);
}

#if defined(__SSE2__)
// Beyond a knee: the anti-aliased saturator one lane at a time (out of line,
// off the common path).
__m128d saturateEachLane(const CircuitSaturator& sat, __m128d x, __m128d previous);

// Both lanes of `x` and of the saturator's memory between its knees: the
// anti-aliased form then passes x through unchanged.
inline bool bothLinear(const CircuitSaturator& sat, __m128d x, __m128d previous)
{
    const __m128d lower = _mm_set1_pd(-sat.lowerKnee);
    const __m128d upper = _mm_set1_pd(sat.upperKnee);
    const __m128d inX = _mm_and_pd(_mm_cmpge_pd(x, lower), _mm_cmple_pd(x, upper));
    const __m128d inPrevious = _mm_and_pd(_mm_cmpge_pd(previous, lower), _mm_cmple_pd(previous, upper));
    return _mm_movemask_pd(_mm_and_pd(inX, inPrevious)) == 3;
}

// The anti-aliased saturator on both lanes; `memory` holds the two previous inputs.
inline __m128d saturate(const CircuitSaturator& sat, __m128d x, __m128d& memory)
{
    const __m128d previous = memory;
    memory = x;
    if (bothLinear(sat, x, previous))
        return x;
    return saturateEachLane(sat, x, previous);
}

inline __m128d preampColour(__m128d v)
{
    return _mm_add_pd(v, _mm_mul_pd(_mm_set1_pd(kPreampSquare), _mm_mul_pd(v, v)));
}

inline __m128d opampColour(__m128d u)
{
    const __m128d u2 = _mm_mul_pd(u, u);
    return _mm_sub_pd(_mm_sub_pd(u, _mm_mul_pd(_mm_set1_pd(kOpampSquare), u2)),
                      _mm_mul_pd(_mm_set1_pd(kOpampCube), _mm_mul_pd(u2, u)));
}
#endif
} // namespace mixer_core

inline MixerChannelStage::CoreState MixerChannelStage::loadCore() const
{
    return {StereoLanes::load(preampCapState),
            StereoLanes::load(preampFeedbackState),
            StereoLanes::load(gainModeCouplingState),
            StereoLanes::load(opampFeedbackState),
            StereoLanes::load(eqFeedbackState),
            {StereoLanes::load(eqState[0]), StereoLanes::load(eqState[1]), StereoLanes::load(eqState[2])},
            StereoLanes::load(preampClipMemory),
            StereoLanes::load(opampClipMemory),
            StereoLanes::load(invertingClipMemory)};
}

inline void MixerChannelStage::storeCore(const CoreState& state)
{
    state.preampCap.store(preampCapState);
    state.preampFeedback.store(preampFeedbackState);
    state.gainModeCoupling.store(gainModeCouplingState);
    state.opampFeedback.store(opampFeedbackState);
    state.eqFeedback.store(eqFeedbackState);
    for (int i = 0; i < 3; ++i)
        state.eq[i].store(eqState[i]);
    state.preampClip.store(preampClipMemory);
    state.opampClip.store(opampClipMemory);
    state.invertingClip.store(invertingClipMemory);
}

inline void MixerChannelStage::process(double& left, double& right)
{
    StereoLanes x = StereoLanes::of(left, right);
    CoreState state = loadCore();
    process(x, state);
    storeCore(state);
    x.store(left, right);
}

#if defined(__SSE2__)
// The same operations as processChannel, in the same order, one lane per channel.
[[gnu::always_inline]] inline void MixerChannelStage::process(StereoLanes& lanes, CoreState& state)
{
    using namespace mixer_core;
    const __m128d x = lanes.v;
    const __m128d potG = _mm_load_pd(trimPotConductance.lane);
    const __m128d groundG = _mm_load_pd(trimGroundConductance.lane);
    const __m128d feedbackG = _mm_set1_pd(kFeedbackConductance);

    // Trim node and preamp.
    const __m128d cap = state.preampCap.v;
    const __m128d feedback = state.preampFeedback.v;
    const __m128d d = _mm_sub_pd(x, cap);
    const __m128d v =
        _mm_mul_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_add_pd(feedback, d), potG), _mm_mul_pd(d, groundG)),
                              _mm_mul_pd(x, feedbackG)),
                   _mm_load_pd(trimNodeScale.lane));
    const __m128d h = preampColour(saturate(mixer_saturators::kPreamp, v, state.preampClip.v));

    // Both capacitors, from their old values.
    const __m128d k = _mm_sub_pd(h, feedback);
    const __m128d q = _mm_mul_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_add_pd(cap, k), potG), _mm_mul_pd(h, feedbackG)),
                                            _mm_mul_pd(cap, groundG)),
                                 _mm_load_pd(trimCapScale.lane));
    state.preampCap.v = _mm_add_pd(cap, _mm_mul_pd(_mm_sub_pd(h, q), _mm_load_pd(preampCapStep.lane)));
    const __m128d feedbackStep = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(k, _mm_sub_pd(q, cap)), potG),
                                                       _mm_mul_pd(k, _mm_set1_pd(kPreampFeedbackConductance))),
                                            _mm_load_pd(preampFeedbackStep.lane));
    state.preampFeedback.v = _mm_add_pd(feedback, feedbackStep);

    // Gain-mode coupling.
    const __m128d coupling = state.gainModeCoupling.v;
    const __m128d y = _mm_sub_pd(_mm_mul_pd(k, _mm_load_pd(hotGain.lane)), coupling);
    state.gainModeCoupling.v = _mm_add_pd(coupling, _mm_mul_pd(y, _mm_load_pd(gainModeCoeff.lane)));

    // Op-amp stage with DC feedback.
    const __m128d opampFeedback = state.opampFeedback.v;
    const __m128d u =
        _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(kOpampGain), y), _mm_mul_pd(_mm_set1_pd(kOpampFeedback), opampFeedback));
    const __m128d o = opampColour(saturate(mixer_saturators::kOpamp, u, state.opampClip.v));
    state.opampFeedback.v =
        _mm_add_pd(opampFeedback, _mm_mul_pd(_mm_sub_pd(o, opampFeedback), _mm_load_pd(opampFeedbackCoeff.lane)));

    // Tone stack.
    const __m128d eqFeedback = state.eqFeedback.v;
    const __m128d s = _mm_sub_pd(o, eqFeedback);
    const __m128d r = _mm_add_pd(_mm_mul_pd(_mm_load_pd(eqB0.lane), s), state.eq[0].v);
    state.eq[0].v =
        _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_load_pd(eqB1.lane), s), _mm_mul_pd(_mm_load_pd(eqA1.lane), r)),
                   state.eq[1].v);
    state.eq[1].v =
        _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_load_pd(eqB2.lane), s), _mm_mul_pd(_mm_load_pd(eqA2.lane), r)),
                   state.eq[2].v);
    state.eq[2].v = _mm_sub_pd(_mm_mul_pd(_mm_load_pd(eqB3.lane), s), _mm_mul_pd(_mm_load_pd(eqA3.lane), r));

    // Inverting stage; the negation flips the sign bit only, as the scalar
    // unary minus does.
    const __m128d w = _mm_xor_pd(r, _mm_set1_pd(-0.0));
    const __m128d z = opampColour(saturate(mixer_saturators::kOpamp, w, state.invertingClip.v));
    state.eqFeedback.v = _mm_add_pd(
        eqFeedback, _mm_mul_pd(_mm_sub_pd(_mm_sub_pd(o, eqFeedback), z), _mm_load_pd(eqFeedbackCoeff.lane)));

    lanes.v = z;
}
#else
// Without SSE2 the core runs one channel at a time on the stage's own state.
inline void MixerChannelStage::process(StereoLanes& lanes, CoreState& state)
{
    storeCore(state);
    double pair[2];
    lanes.store(pair);
    processOneChannelAtATime(pair[0], pair[1]);
    lanes = StereoLanes::load(pair);
    state = loadCore();
}
#endif
