// Per-sample side of the MIXER channel circuit: the host-rate input and output
// sections, the oversampled core one channel at a time, and the two-lane
// core's fallback beyond the knees (the two-lane core itself is inline, in
// MixerChannelCore.h).
#include "MixerChannelStage.h"

#include "CircuitSaturator.h"

#include <cmath>

using namespace mixer_core;

namespace
{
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
__m128d mixer_core::saturateEachLane(const CircuitSaturator& sat, __m128d x, __m128d previous)
{
    alignas(16) double lanes[2];
    alignas(16) double previousLanes[2];
    _mm_store_pd(lanes, x);
    _mm_store_pd(previousLanes, previous);
    for (int c = 0; c < 2; ++c)
        lanes[c] = sat.processAntialiased(lanes[c], previousLanes[c]);
    return _mm_load_pd(lanes);
}
#endif
