#pragma once

#include "blocks/StereoLanes.h"
#include "mixer/CircuitSaturator.h"
#include "mixer/MixerCircuit.h"

#include <cmath>
#include <cstdint>

// The circuit values of the core, shared by its one-channel and two-lane forms.
namespace mixer_core
{
// The trim stage's feedback resistor, and the preamp's 47 kOhm feedback resistor.
constexpr double kFeedbackConductance = 1.0 / ld_mixer::kTrimFeedbackOhms;
constexpr double kPreampFeedbackConductance = 1.0 / 47000.0;

// Mild even-order term of the preamp.
constexpr double kPreampSquare = 0.0008225528635010246;
// Even and odd terms of the op-amp stages.
constexpr double kOpampSquare = 0.0007521049997547917;
constexpr double kOpampCube = 0.000032343179152242946;

// Closed-loop gain of the op-amp stage and its DC feedback share.
constexpr double kOpampGain = 3.2;
constexpr double kOpampFeedback = 2.2;

// The HOT gain-mode step, applied to the gain-mode stage and taken back at the
// output amplifier.
constexpr double kHotStepDb = 9.4;

// 10^0.04575: the channel's overall level trim, shared by the gain-mode stage,
// the output amplifier's drive and the hiss floor.
inline const double kChannelTrim = std::pow(10.0, 0.04575);

inline double preampColour(double v)
{
    return v + kPreampSquare * (v * v);
}

inline double opampColour(double u)
{
    return u - kOpampSquare * (u * u) - kOpampCube * (u * u * u);
}

#if defined(LUMADRIFT_SSE2_LANES)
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

// The MIXER channel circuit of both channels: host-rate input level and
// coupling, the oversampled core (trim stage with its saturating preamp,
// gain-mode coupling, op-amp stage, Baxandall tone stack and inverting stage)
// and, back at the host rate, two coupling high-passes with a polarity
// inversion, the hiss floor and the level scale. The oversampling filters
// around the core belong to the caller.
//
// Every value is held as a pair, [0] left and [1] right, side by side, so the
// core runs both channels in one two-lane vector (below); a
// saturator with a lane beyond its knees runs one lane at a time. Both give
// the bits of the core run one channel at a time.
class MixerChannelStage
{
public:
    // A coefficient of the core, held once per lane so that the two-lane path
    // loads it as one vector.
    struct alignas(16) LanePair
    {
        double lane[2] = {0.0, 0.0};

        void set(double v) { lane[0] = lane[1] = v; }
        double value() const { return lane[0]; }
    };

    // ---- Set-up (prepare time and the block start) ------------------------

    // Host- and oversampled-rate coefficients and the level scale for
    // `oversampling` sub-samples per host sample; clears the stage values.
    void prepare(double hostRate, int oversampling);
    // Zeroes every stage value; the hiss generators are left alone.
    void clear();
    // Seeds both hiss generators from the engine's noise seed.
    void seedNoise(uint32_t seed);

    // Trim coefficients for a fader position 0..1 (the trim pot's rotation).
    void setTrim(double fader);
    // Gain-mode coupling and gain for a mode amount 0 (CLEAN) .. 1 (HOT).
    void setGainMode(double amount);
    // Tone stack for the smoothed EQ controls 0..1; designs only when the pot
    // positions or the oversampled rate changed.
    void setToneStack(double lowControl, double highControl);

    // ---- Per sample ------------------------------------------------------

    // Host rate: input level and 0.88 s coupling of the pair, in place.
    void processInput(double& left, double& right, double level);
    // The core's state of both channels (lane 0 left, lane 1 right), held in
    // registers by the caller across a run of sub-samples: load, process
    // each, store.
    struct CoreState
    {
        StereoLanes preampCap, preampFeedback, gainModeCoupling, opampFeedback, eqFeedback, eq[3];
        StereoLanes preampClip, opampClip, invertingClip;
    };
    CoreState loadCore() const;
    void storeCore(const CoreState& state);

    // One oversampled sub-sample of the core, both channels, in place.
    void process(StereoLanes& x, CoreState& state);
    // The same with the state in the stage.
    void process(double& left, double& right);
    // The same sub-sample computed one channel at a time: the arithmetic
    // process() matches bit for bit, and the whole core without SSE2.
    void processOneChannelAtATime(double& left, double& right);
    // Host rate: output couplings, polarity inversion, hiss floor and level
    // scale of the pair, in place.
    void processOutput(double& left, double& right);

    // ---- Coefficients (set by the setters above; read by the engine and tests)

    // Overall level of the model's output; its inverse scales the input.
    double levelScale = 1.0, levelScaleInverse = 1.0;
    // Gain into the op-amp stage: hotGainBase in CLEAN, 9.4 dB more in HOT.
    LanePair hotGain;
    double hotGainBase = 0.0;
    // Trim node: conductances of the pot's upper section and of its lower
    // section with the series resistance, and the node equations' scales.
    LanePair trimPotConductance, trimGroundConductance, trimNodeScale, trimCapScale;
    // Tone stack, transposed direct form II (a0 = 1).
    LanePair eqB0{{1.0, 1.0}}, eqB1, eqB2, eqB3, eqA1, eqA2, eqA3;

    // ---- State of both channels, [0] left, [1] right --------------------

    alignas(16) double inputCouplingState[2] = {};
    alignas(16) double preampCapState[2] = {};
    alignas(16) double preampFeedbackState[2] = {};
    alignas(16) double gainModeCouplingState[2] = {};
    alignas(16) double opampFeedbackState[2] = {};
    alignas(16) double eqFeedbackState[2] = {};
    alignas(16) double eqState[3][2] = {};
    alignas(16) double highPass1State[2] = {};
    alignas(16) double highPass2State[2] = {};
    // Anti-aliasing memories (previous inputs) of the three saturators.
    alignas(16) double preampClipMemory[2] = {};
    alignas(16) double opampClipMemory[2] = {};
    alignas(16) double invertingClipMemory[2] = {};
    // Gaussian hiss generators (xorshift64* state and the spare value of
    // the last polar-method pair).
    uint64_t noiseState[2] = {0x9e3779b97f4a7c15ull, 0x9e3779b97f4a7c15ull};
    double spareGaussian[2] = {};
    bool hasSpareGaussian[2] = {};

private:
    // The core for channel c alone.
    double processChannel(int c, double x);
    // Next standard normal value of channel c's generator.
    double nextGaussian(int c);

    // Oversampled-rate steps of the core.
    LanePair gainModeCoeff, opampFeedbackCoeff, eqFeedbackCoeff, preampCapStep, preampFeedbackStep;
    // Host-rate couplings and the gain-mode coupling's two ends.
    double inputCouplingCoeff = 0.0, highPass1Coeff = 0.0, highPass2Coeff = 0.0;
    double gainModeCleanCoeff = 0.0, gainModeHotCoeff = 0.0;
    double hissLevel = 0.0;
    double oversampledRate = 0.0;
    double lastLowPot = -1.0, lastHighPot = -1.0, lastEqRate = 0.0;
};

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

// The core for one channel: the plain form, and the whole core without SSE2.
inline double MixerChannelStage::processChannel(int c, double x)
{
    using namespace mixer_core;
    // Trim node around the pot: upper section to the feedback node, lower
    // section to ground through the coupling capacitor.
    const double d = x - preampCapState[c];
    const double v = ((preampFeedbackState[c] + d) * trimPotConductance.value() + d * trimGroundConductance.value()
                      + x * kFeedbackConductance)
                     * trimNodeScale.value();
    const double clipped = mixer_saturators::kPreamp.processAntialiased(v, preampClipMemory[c]);
    const double h = preampColour(clipped);

    // Both capacitors move together, from their old values.
    const double k = h - preampFeedbackState[c];
    const double oldCap = preampCapState[c];
    const double q =
        ((oldCap + k) * trimPotConductance.value() + h * kFeedbackConductance + oldCap * trimGroundConductance.value())
        * trimCapScale.value();
    preampCapState[c] += (h - q) * preampCapStep.value();
    preampFeedbackState[c] +=
        ((k - (q - oldCap)) * trimPotConductance.value() + k * kPreampFeedbackConductance) * preampFeedbackStep.value();

    // Gain-mode coupling.
    const double y = k * hotGain.value() - gainModeCouplingState[c];
    gainModeCouplingState[c] += y * gainModeCoeff.value();

    // Op-amp stage with DC feedback.
    const double u = kOpampGain * y - kOpampFeedback * opampFeedbackState[c];
    const double o = opampColour(mixer_saturators::kOpamp.processAntialiased(u, opampClipMemory[c]));
    opampFeedbackState[c] += (o - opampFeedbackState[c]) * opampFeedbackCoeff.value();

    // Tone stack (third order, transposed direct form II).
    const double s = o - eqFeedbackState[c];
    const double r = eqB0.value() * s + eqState[0][c];
    eqState[0][c] = eqB1.value() * s - eqA1.value() * r + eqState[1][c];
    eqState[1][c] = eqB2.value() * s - eqA2.value() * r + eqState[2][c];
    eqState[2][c] = eqB3.value() * s - eqA3.value() * r;

    // Inverting stage after the stack.
    const double w = -r;
    const double z = opampColour(mixer_saturators::kOpamp.processAntialiased(w, invertingClipMemory[c]));

    eqFeedbackState[c] += (o - eqFeedbackState[c] - z) * eqFeedbackCoeff.value();
    return z;
}

#if defined(LUMADRIFT_SSE2_LANES)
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
    state.eq[0].v = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_load_pd(eqB1.lane), s), _mm_mul_pd(_mm_load_pd(eqA1.lane), r)),
                               state.eq[1].v);
    state.eq[1].v = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_load_pd(eqB2.lane), s), _mm_mul_pd(_mm_load_pd(eqA2.lane), r)),
                               state.eq[2].v);
    state.eq[2].v = _mm_sub_pd(_mm_mul_pd(_mm_load_pd(eqB3.lane), s), _mm_mul_pd(_mm_load_pd(eqA3.lane), r));

    // Inverting stage; the negation flips the sign bit only, as the scalar
    // unary minus does.
    const __m128d w = _mm_xor_pd(r, _mm_set1_pd(-0.0));
    const __m128d z = opampColour(saturate(mixer_saturators::kOpamp, w, state.invertingClip.v));
    state.eqFeedback.v =
        _mm_add_pd(eqFeedback, _mm_mul_pd(_mm_sub_pd(_mm_sub_pd(o, eqFeedback), z), _mm_load_pd(eqFeedbackCoeff.lane)));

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
