/*
 * Runs one channel of the MIXER amplifier per sample: a one-pole high-pass, gain with a low-passed
 * copy of the output fed back, the anti-aliased clipper, a small polynomial, and a coupling
 * high-pass before the output gain. prepare derives the coefficients and clears the state;
 * setGainMode rescales the drive that process applies.
 */
#include "output/MixerOutputAmplifier.h"

#include "mixer/CircuitSaturator.h"
#include "blocks/OnePole.h"

#include <cmath>

namespace
{
// Closed-loop gain of the amplifier above its DC feedback corner (69/14), and
// the feedback share (69/14 - 1).
constexpr double kAmplifierGain = 4.928571428571429;
constexpr double kAmplifierFeedback = 3.928571428571429;
} // namespace

void MixerOutputAmplifier::prepare(double sampleRate, double levelScale, double channelTrim, double hotGainStepDb)
{
    // Memories from an earlier rate never carry into the new design.
    reset();
    hotStepDb = hotGainStepDb;
    coeffs.highPass = one_pole::timeConstantCoeff(0.8841360000000001, sampleRate);
    coeffs.feedback = one_pole::timeConstantCoeff(0.11415360000000001, sampleRate);
    coeffs.coupling = one_pole::timeConstantCoeff(0.06091464174215045, sampleRate);
    coeffs.levelScaleInverse = 1.0 / levelScale;
    coeffs.gain = std::pow(10.0, -0.095303463289416) * levelScale;
    coeffs.driveBase = channelTrim / kAmplifierGain;
    coeffs.drive = coeffs.driveBase;
}

void MixerOutputAmplifier::reset()
{
    for (ChannelState& ch : channels)
        ch = ChannelState{};
}

void MixerOutputAmplifier::setGainMode(double amount)
{
    // Amount 0 keeps driveBase. With a 6 dB step, amount 0.5 lowers the drive by 3 dB, a factor of
    // about 0.708.
    coeffs.drive = coeffs.driveBase * std::pow(10.0, -hotStepDb * amount / 20.0);
}

// v: the driven input of one channel.
double MixerOutputAmplifier::processChannel(ChannelState& st, double v) const
{
    const double h = v - st.highPass;
    st.highPass += h * coeffs.highPass;

    // Once the feedback memory settles at DC with y close to u, u = 4.93 h - 3.93 u, so u = h:
    // unity gain at DC.
    double u = kAmplifierGain * h - kAmplifierFeedback * st.feedback;
    u = mixer_saturators::kOutputAmplifier.processAntialiased(u, st.clipMemory);
    const double y = u + 0.0004950785430041449 * (u * u) - 0.0001869574959112243 * (u * u * u);
    one_pole::moveToward(st.feedback, y, coeffs.feedback);

    // Subtracting the slow follower of y is a second high-pass. The follower moves afterwards, so
    // this sample uses its previous value.
    const double out = coeffs.gain * (y - st.coupling);
    one_pole::moveToward(st.coupling, y, coeffs.coupling);
    return out;
}
