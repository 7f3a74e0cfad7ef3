// Per-sample side of the MIXER channel circuit: the host-rate input and output
// sections, the oversampled core one channel at a time, and the same core for
// both channels in one SSE2 vector while no saturator leaves its linear range.
#include "MixerChannelStage.h"

#include "CircuitSaturator.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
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

double preampColour(double v)
{
    return v + kPreampSquare * (v * v);
}

double opampColour(double u)
{
    return u - kOpampSquare * (u * u) - kOpampCube * (u * u * u);
}

// One uniform value in [-1, 1) from xorshift64*.
double nextUniform(uint64_t& s)
{
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    const uint64_t scrambled = s * 0x2545f4914f6cdd1dull;
    return static_cast<double>(scrambled >> 11) * 2.220446049250313e-16 - 1.0;
}
} // namespace

void MixerChannelStage::clear()
{
    for (int c = 0; c < 2; ++c)
    {
        inputCouplingState[c] = 0.0;
        preampCapState[c] = 0.0;
        preampFeedbackState[c] = 0.0;
        gainModeCouplingState[c] = 0.0;
        opampFeedbackState[c] = 0.0;
        eqFeedbackState[c] = 0.0;
        eqState[0][c] = eqState[1][c] = eqState[2][c] = 0.0;
        highPass1State[c] = 0.0;
        highPass2State[c] = 0.0;
        preampClipMemory[c] = 0.0;
        opampClipMemory[c] = 0.0;
        invertingClipMemory[c] = 0.0;
    }
}

void MixerChannelStage::seedNoise(uint32_t seed)
{
    const uint32_t constants[2] = {0x510e527fu, 0x9b05688cu};
    for (int c = 0; c < 2; ++c)
    {
        // SplitMix64 finaliser of the widened seed.
        uint64_t z = static_cast<uint64_t>(seed ^ constants[c]) + 0x9e3779b97f4a7c15ull;
        z ^= z >> 30;
        z *= 0xbf58476d1ce4e5b9ull;
        z ^= z >> 27;
        z *= 0x94d049bb133111ebull;
        z ^= z >> 31;
        noiseState[c] = z != 0 ? z : 0x9e3779b97f4a7c15ull;
        spareGaussian[c] = 0.0;
        hasSpareGaussian[c] = false;
    }
}

// Standard normal value (Marsaglia's polar method); every second call returns
// the spare value of the pair.
double MixerChannelStage::nextGaussian(int c)
{
    if (hasSpareGaussian[c])
    {
        hasSpareGaussian[c] = false;
        return spareGaussian[c];
    }
    uint64_t s = noiseState[c];
    double u1 = 0.0, u2 = 0.0, q = 0.0;
    do
    {
        u1 = nextUniform(s);
        u2 = nextUniform(s);
        q = u1 * u1 + u2 * u2;
    } while (!(q > 0.0 && q < 1.0));
    noiseState[c] = s;
    const double m = std::sqrt(-2.0 * std::log(q) / q);
    spareGaussian[c] = m * u2;
    hasSpareGaussian[c] = true;
    return m * u1;
}

void MixerChannelStage::processInput(double& left, double& right, double level)
{
    double* io[2] = {&left, &right};
    for (int c = 0; c < 2; ++c)
    {
        const double x = *io[c] * level * levelScaleInverse - inputCouplingState[c];
        inputCouplingState[c] += x * inputCouplingCoeff;
        *io[c] = x;
    }
}

void MixerChannelStage::processOutput(double& left, double& right)
{
    double* io[2] = {&left, &right};
    for (int c = 0; c < 2; ++c)
    {
        // Couplings of 13.77 Hz and 5.46 Hz, then the polarity inversion.
        const double a = *io[c] - highPass1State[c];
        highPass1State[c] += a * highPass1Coeff;
        const double b = a - highPass2State[c];
        highPass2State[c] += b * highPass2Coeff;
        double out = -b;
        out += nextGaussian(c) * hissLevel;
        *io[c] = out * levelScale;
    }
}

double MixerChannelStage::processChannel(int c, double x)
{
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

void MixerChannelStage::processOneChannelAtATime(double& left, double& right)
{
    left = processChannel(0, left);
    right = processChannel(1, right);
}

#if defined(__SSE2__)
namespace
{
// Both lanes of `x` and of the saturator's memory between its knees: the
// anti-aliased form then passes x through unchanged.
bool bothLinear(const CircuitSaturator& sat, __m128d x, __m128d previous)
{
    const __m128d lower = _mm_set1_pd(-sat.lowerKnee);
    const __m128d upper = _mm_set1_pd(sat.upperKnee);
    const __m128d inX = _mm_and_pd(_mm_cmpge_pd(x, lower), _mm_cmple_pd(x, upper));
    const __m128d inPrevious = _mm_and_pd(_mm_cmpge_pd(previous, lower), _mm_cmple_pd(previous, upper));
    return _mm_movemask_pd(_mm_and_pd(inX, inPrevious)) == 3;
}

// The anti-aliased saturator on both lanes; `memory` holds the two previous inputs.
__m128d saturate(const CircuitSaturator& sat, __m128d x, double* memory)
{
    const __m128d previous = _mm_load_pd(memory);
    _mm_store_pd(memory, x);
    if (bothLinear(sat, x, previous))
        return x;
    alignas(16) double lanes[2];
    alignas(16) double previousLanes[2];
    _mm_store_pd(lanes, x);
    _mm_store_pd(previousLanes, previous);
    for (int c = 0; c < 2; ++c)
        lanes[c] = sat.processAntialiased(lanes[c], previousLanes[c]);
    return _mm_load_pd(lanes);
}

__m128d preampColour(__m128d v)
{
    return _mm_add_pd(v, _mm_mul_pd(_mm_set1_pd(kPreampSquare), _mm_mul_pd(v, v)));
}

__m128d opampColour(__m128d u)
{
    const __m128d u2 = _mm_mul_pd(u, u);
    return _mm_sub_pd(_mm_sub_pd(u, _mm_mul_pd(_mm_set1_pd(kOpampSquare), u2)),
                      _mm_mul_pd(_mm_set1_pd(kOpampCube), _mm_mul_pd(u2, u)));
}
} // namespace

// The same operations as processChannel, in the same order, one lane per channel.
void MixerChannelStage::process(double& left, double& right)
{
    const __m128d x = _mm_set_pd(right, left);
    const __m128d potG = _mm_load_pd(trimPotConductance.lane);
    const __m128d groundG = _mm_load_pd(trimGroundConductance.lane);
    const __m128d feedbackG = _mm_set1_pd(kFeedbackConductance);

    const __m128d cap = _mm_load_pd(preampCapState);
    const __m128d feedback = _mm_load_pd(preampFeedbackState);
    const __m128d d = _mm_sub_pd(x, cap);
    const __m128d v =
        _mm_mul_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_add_pd(feedback, d), potG), _mm_mul_pd(d, groundG)),
                              _mm_mul_pd(x, feedbackG)),
                   _mm_load_pd(trimNodeScale.lane));
    const __m128d h = preampColour(saturate(mixer_saturators::kPreamp, v, preampClipMemory));

    const __m128d k = _mm_sub_pd(h, feedback);
    const __m128d q = _mm_mul_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_add_pd(cap, k), potG), _mm_mul_pd(h, feedbackG)),
                                            _mm_mul_pd(cap, groundG)),
                                 _mm_load_pd(trimCapScale.lane));
    _mm_store_pd(preampCapState, _mm_add_pd(cap, _mm_mul_pd(_mm_sub_pd(h, q), _mm_load_pd(preampCapStep.lane))));
    const __m128d feedbackStep = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(k, _mm_sub_pd(q, cap)), potG),
                                                       _mm_mul_pd(k, _mm_set1_pd(kPreampFeedbackConductance))),
                                            _mm_load_pd(preampFeedbackStep.lane));
    _mm_store_pd(preampFeedbackState, _mm_add_pd(feedback, feedbackStep));

    const __m128d coupling = _mm_load_pd(gainModeCouplingState);
    const __m128d y = _mm_sub_pd(_mm_mul_pd(k, _mm_load_pd(hotGain.lane)), coupling);
    _mm_store_pd(gainModeCouplingState, _mm_add_pd(coupling, _mm_mul_pd(y, _mm_load_pd(gainModeCoeff.lane))));

    const __m128d opampFeedback = _mm_load_pd(opampFeedbackState);
    const __m128d u =
        _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(kOpampGain), y), _mm_mul_pd(_mm_set1_pd(kOpampFeedback), opampFeedback));
    const __m128d o = opampColour(saturate(mixer_saturators::kOpamp, u, opampClipMemory));
    _mm_store_pd(opampFeedbackState, _mm_add_pd(opampFeedback, _mm_mul_pd(_mm_sub_pd(o, opampFeedback),
                                                                          _mm_load_pd(opampFeedbackCoeff.lane))));

    const __m128d eqFeedback = _mm_load_pd(eqFeedbackState);
    const __m128d s = _mm_sub_pd(o, eqFeedback);
    const __m128d r = _mm_add_pd(_mm_mul_pd(_mm_load_pd(eqB0.lane), s), _mm_load_pd(eqState[0]));
    _mm_store_pd(eqState[0],
                 _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_load_pd(eqB1.lane), s), _mm_mul_pd(_mm_load_pd(eqA1.lane), r)),
                            _mm_load_pd(eqState[1])));
    _mm_store_pd(eqState[1],
                 _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_load_pd(eqB2.lane), s), _mm_mul_pd(_mm_load_pd(eqA2.lane), r)),
                            _mm_load_pd(eqState[2])));
    _mm_store_pd(eqState[2], _mm_sub_pd(_mm_mul_pd(_mm_load_pd(eqB3.lane), s), _mm_mul_pd(_mm_load_pd(eqA3.lane), r)));

    // Negation flips the sign bit only, as the scalar unary minus does.
    const __m128d w = _mm_xor_pd(r, _mm_set1_pd(-0.0));
    const __m128d z = opampColour(saturate(mixer_saturators::kOpamp, w, invertingClipMemory));
    _mm_store_pd(eqFeedbackState, _mm_add_pd(eqFeedback, _mm_mul_pd(_mm_sub_pd(_mm_sub_pd(o, eqFeedback), z),
                                                                    _mm_load_pd(eqFeedbackCoeff.lane))));

    alignas(16) double out[2];
    _mm_store_pd(out, z);
    left = out[0];
    right = out[1];
}
#else
void MixerChannelStage::process(double& left, double& right)
{
    processOneChannelAtATime(left, right);
}
#endif
