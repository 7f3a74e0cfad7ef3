// The MIXER channel circuit's coefficients (set-up at prepare time, the trim
// and gain-mode refreshes, the tone stack's discretisation), its host-rate
// input and output sections, its hiss generators and the two-lane core's
// fallback beyond the knees (the core itself is inline, in the header).
#include "mixer/MixerChannelStage.h"

#include "blocks/OnePole.h"

#include <algorithm>
#include <cmath>

using namespace mixer_core;

namespace
{
// The smallest resistance the trim pot's upper section is taken to have, so
// that its conductance stays finite at the end of its travel.
constexpr double kMinimumPotOhms = 0.001;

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

void MixerChannelStage::prepare(double hostRate, int oversampling)
{
    oversampledRate = oversampling * hostRate;
    clear();

    inputCouplingCoeff = one_pole::timeConstantCoeff(0.88, hostRate);
    // The time constants (seconds) of the fitted circuit model, with their digits
    // as fitted: each stands for a coupling capacitor with the resistance it
    // sees, whose separate values the fit does not keep.
    gainModeCleanCoeff = one_pole::timeConstantCoeff(0.5351460798491701, oversampledRate);
    gainModeHotCoeff = one_pole::timeConstantCoeff(0.4948999635285946, oversampledRate);
    opampFeedbackCoeff.set(one_pole::timeConstantCoeff(0.2816, oversampledRate));
    eqFeedbackCoeff.set(0.5 * one_pole::timeConstantCoeff(0.14159214606628512, oversampledRate));
    highPass1Coeff = one_pole::timeConstantCoeff(0.011559327167865292, hostRate);
    highPass2Coeff = one_pole::timeConstantCoeff(0.029153770466490373, hostRate);

    // The preamp's coupling capacitor moves with a time constant of 1.936 s
    // (written with the digits the fit gave it); its feedback capacitor, 8.8 uF,
    // integrates the feedback node's current.
    preampCapStep.set(1.0 / (oversampledRate * 1.9360000000000002));
    preampFeedbackStep.set(1.0 / (oversampledRate * 8.8e-6));

    levelScale = std::pow(10.0, -0.09094415168653013);
    levelScaleInverse = 1.0 / levelScale;
    hotGainBase = kChannelTrim / kOpampGain;
    // Same hiss power below 21823 Hz at every rate.
    hissLevel = 4.926063433495771e-5 / std::sqrt(21823.0 / (0.5 * hostRate)) / kChannelTrim;

    lastLowPot = -1.0; // the next setToneStack always designs
}

void MixerChannelStage::setTrim(double fader)
{
    const double p = ld_mixer::potTaper(fader);
    const double upperOhms = p * ld_mixer::kTrimPotOhms;
    const double potConductance = 1.0 / std::max(kMinimumPotOhms, upperOhms);
    const double groundConductance = 1.0 / ld_mixer::trimLowerLegOhms((1.0 - p) * ld_mixer::kTrimPotOhms);
    trimPotConductance.set(potConductance);
    trimGroundConductance.set(groundConductance);
    trimNodeScale.set(1.0 / (potConductance + kFeedbackConductance));
    trimCapScale.set(1.0 / (potConductance + kFeedbackConductance + groundConductance));
}

void MixerChannelStage::setGainMode(double amount)
{
    hotGain.set(std::pow(10.0, kHotStepDb * amount / 20.0) * hotGainBase);
    gainModeCoeff.set(gainModeCleanCoeff + (gainModeHotCoeff - gainModeCleanCoeff) * amount);
}

void MixerChannelStage::setToneStack(double lowControl, double highControl)
{
    const double a = ld_mixer::lowPotTaper(lowControl);
    const double b = ld_mixer::highPotTaper(highControl);
    const double rate = oversampledRate;
    if (a == lastLowPot && b == lastHighPot && rate == lastEqRate)
        return;
    lastLowPot = a;
    lastHighPot = b;
    lastEqRate = rate;

    double num[4];
    double den[4];
    ld_mixer::baxandallNormCoeffs(a, b, num, den);

    // Bilinear transform without pre-warping, s = K (1 - z^-1) / (1 + z^-1).
    const double k = 2.0 * rate;
    const double p0 = k * k * k * num[0];
    const double p1 = k * k * num[1];
    const double p2 = k * num[2];
    const double p3 = num[3];
    const double q0 = k * k * k * den[0];
    const double q1 = k * k * den[1];
    const double q2 = k * den[2];
    const double q3 = den[3];
    const double t = 1.0 / (q0 + q1 + q2 + q3);

    // The numerator is negated: the digital filter is the non-inverted stack,
    // and the channel model's inverting stage that follows restores the
    // stack's inversion there.
    eqB0.set(-(p0 + p1 + p2 + p3) * t);
    eqB1.set(-(-3.0 * p0 - p1 + p2 + 3.0 * p3) * t);
    eqB2.set(-(3.0 * p0 - p1 - p2 + 3.0 * p3) * t);
    eqB3.set(-(-p0 + p1 - p2 + p3) * t);
    eqA1.set((-3.0 * q0 - q1 + q2 + 3.0 * q3) * t);
    eqA2.set((3.0 * q0 - q1 - q2 + 3.0 * q3) * t);
    eqA3.set((-q0 + q1 - q2 + q3) * t);
}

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

void MixerChannelStage::processOneChannelAtATime(double& left, double& right)
{
    left = processChannel(0, left);
    right = processChannel(1, right);
}

#if defined(LUMADRIFT_SSE2_LANES)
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
