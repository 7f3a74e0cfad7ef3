// The MIXER channel model: a circuit simulation of the recorder's mixer
// channel. Input level and coupling at the host rate; oversampled: trim stage
// with its saturating preamp, gain-mode coupling, op-amp stage, Baxandall tone
// stack and inverting stage; back at the host rate two coupling high-passes
// with a polarity inversion, the hiss floor and the level scale.
#include "OstrelDSP.h"

#include "CircuitSaturator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kFeedbackConductance = 1e-5;                          // 100 kOhm
constexpr double kPreampFeedbackConductance = 0.000021276595744680852; // 1 / 47 kOhm

// Mild even-order term of the preamp.
double preampColour(double v)
{
    return v + 0.0008225528635010246 * (v * v);
}

// Even and odd terms of the op-amp stages.
double opampColour(double u)
{
    return u - 0.0007521049997547917 * (u * u) - 0.000032343179152242946 * (u * u * u);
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

// Standard normal value (Marsaglia's polar method); every second call returns
// the spare value of the pair.
double nextGaussian(MixerChannelState& st)
{
    if (st.hasSpareGaussian)
    {
        st.hasSpareGaussian = false;
        return st.spareGaussian;
    }
    uint64_t s = st.noiseState;
    double u1 = 0.0, u2 = 0.0, q = 0.0;
    do
    {
        u1 = nextUniform(s);
        u2 = nextUniform(s);
        q = u1 * u1 + u2 * u2;
    } while (!(q > 0.0 && q < 1.0));
    st.noiseState = s;
    const double m = std::sqrt(-2.0 * std::log(q) / q);
    st.spareGaussian = m * u2;
    st.hasSpareGaussian = true;
    return m * u1;
}

// One oversampled sub-sample of one channel: trim/preamp, gain-mode coupling,
// op-amp stage, tone stack and inverting stage.
double processMixerSubSample(const OstrelDSP& e, MixerChannelState& st, double x)
{
    // Trim node around the pot: upper section to the feedback node, lower
    // section to ground through the coupling capacitor.
    const double d = x - st.preampCapState;
    const double v =
        ((st.preampFeedbackState + d) * e.trimPotConductance + d * e.trimGroundConductance + x * kFeedbackConductance)
        * e.trimNodeScale;
    const double clipped = mixer_saturators::kPreamp.processAntialiased(v, st.preampClipMemory);
    const double h = preampColour(clipped);

    // Both capacitors move together, from their old values.
    const double k = h - st.preampFeedbackState;
    const double oldCap = st.preampCapState;
    const double q = ((oldCap + k) * e.trimPotConductance + h * kFeedbackConductance + oldCap * e.trimGroundConductance)
                     * e.trimCapScale;
    st.preampCapState += (h - q) * e.preampCapStep;
    st.preampFeedbackState +=
        ((k - (q - oldCap)) * e.trimPotConductance + k * kPreampFeedbackConductance) * e.preampFeedbackStep;

    // Gain-mode coupling.
    const double y = k * e.hotGain - st.gainModeCouplingState;
    st.gainModeCouplingState += y * e.gainModeCoeff;

    // Op-amp stage with DC feedback.
    const double u = 3.2 * y - 2.2 * st.opampFeedbackState;
    const double o = opampColour(mixer_saturators::kOpamp.processAntialiased(u, st.opampClipMemory));
    st.opampFeedbackState += (o - st.opampFeedbackState) * e.opampFeedbackCoeff;

    // Tone stack (third order, transposed direct form II).
    const double s = o - st.eqFeedbackState;
    const double r = e.mixerEqB0 * s + st.eqState[0];
    st.eqState[0] = e.mixerEqB1 * s - e.mixerEqA1 * r + st.eqState[1];
    st.eqState[1] = e.mixerEqB2 * s - e.mixerEqA2 * r + st.eqState[2];
    st.eqState[2] = e.mixerEqB3 * s - e.mixerEqA3 * r;

    // Inverting stage after the stack.
    const double w = -r;
    const double z = opampColour(mixer_saturators::kOpamp.processAntialiased(w, st.invertingClipMemory));

    st.eqFeedbackState += (o - st.eqFeedbackState - z) * e.eqFeedbackCoeff;
    return z;
}

// Host-rate input level and 0.88 s coupling of one channel.
double inputCoupling(const OstrelDSP& e, MixerChannelState& st, double in, double level)
{
    const double x = in * level * e.mixerLevelScaleInverse - st.inputCouplingState;
    st.inputCouplingState += x * e.inputCouplingCoeff;
    return x;
}

// Host-rate output couplings (13.77 Hz and 5.46 Hz), polarity inversion, hiss
// floor and level scale of one channel.
double outputCouplingAndHiss(const OstrelDSP& e, MixerChannelState& st, double y)
{
    const double a = y - st.highPass1State;
    st.highPass1State += a * e.highPass1Coeff;
    const double b = a - st.highPass2State;
    st.highPass2State += b * e.highPass2Coeff;
    double out = -b;
    out += nextGaussian(st) * e.mixerHissLevel;
    return out * e.mixerLevelScale;
}
} // namespace

void OstrelDSP::processMixerModel(double& left, double& right)
{
    if (mixerFaderSmoothed != lastMixerFader)
        updateMixerInputFader();
    if (gainModeSmoothed != lastMixerGainMode)
        updateMixerGainMode();

    // The lower half of the input knob attenuates by its cube law; the upper
    // half is the trim stage's, through mixerFaderSmoothed.
    const double level = std::min(1.0, inputCubeSmoothed);
    MixerChannelState& stL = mixerChannels[0];
    MixerChannelState& stR = mixerChannels[1];
    const double eL = inputCoupling(*this, stL, left, level);
    const double eR = inputCoupling(*this, stR, right, level);

    auto channelSubSample = [&](double(&sub)[2])
    {
        sub[0] = processMixerSubSample(*this, stL, sub[0]);
        sub[1] = processMixerSubSample(*this, stR, sub[1]);
    };
    double yL = eL, yR = eR; // in: the coupled input; out: the model's host-rate output
    mixerOversampler.process(yL, yR, channelSubSample);

    left = outputCouplingAndHiss(*this, stL, yL);
    right = outputCouplingAndHiss(*this, stR, yR);
}
