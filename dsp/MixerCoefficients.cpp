// Coefficients of the MIXER channel circuit: set-up at prepare time, the trim
// and gain-mode refreshes the channel model triggers while their smoothers
// move, and the tone stack's discretisation.
#include "MixerChannelStage.h"
#include "OstrelDSP.h"

#include "ControlLaws.h"
#include "MixerCircuit.h"
#include "OnePole.h"
#include "OutputLevelLaw.h"

#include <algorithm>
#include <cmath>

namespace
{
// Trim stage components: the 10 kOhm pot, the 100 kOhm feedback resistor
// (1e-5 S) and the 82 + 8.34 Ohm in series with the pot's lower section.
constexpr double kTrimPotOhms = 10000.0;
constexpr double kFeedbackConductance = 1e-5;
constexpr double kMinimumPotOhms = 0.001;

// The HOT gain-mode step, applied to the gain-mode stage and taken back at the
// output amplifier.
constexpr double kHotStepDb = 9.4;

// 10^0.04575: the channel's overall level trim, shared by the gain-mode stage,
// the output amplifier's drive and the hiss floor.
const double kChannelTrim = std::pow(10.0, 0.04575);
} // namespace

void MixerChannelStage::prepare(double hostRate, int oversampling)
{
    oversampledRate = oversampling * hostRate;
    clear();

    inputCouplingCoeff = one_pole::timeConstantCoeff(0.88, hostRate);
    gainModeCleanCoeff = one_pole::timeConstantCoeff(0.5351460798491701, oversampledRate);
    gainModeHotCoeff = one_pole::timeConstantCoeff(0.4948999635285946, oversampledRate);
    opampFeedbackCoeff.set(one_pole::timeConstantCoeff(0.2816, oversampledRate));
    eqFeedbackCoeff.set(0.5 * one_pole::timeConstantCoeff(0.14159214606628512, oversampledRate));
    highPass1Coeff = one_pole::timeConstantCoeff(0.011559327167865292, hostRate);
    highPass2Coeff = one_pole::timeConstantCoeff(0.029153770466490373, hostRate);

    preampCapStep.set(1.0 / (oversampledRate * 1.9360000000000002));
    preampFeedbackStep.set(1.0 / (oversampledRate * 8.8e-6));

    levelScale = std::pow(10.0, -0.09094415168653013);
    levelScaleInverse = 1.0 / levelScale;
    hotGainBase = kChannelTrim / 3.2;
    // Same hiss power below 21823 Hz at every rate.
    hissLevel = 4.926063433495771e-5 / std::sqrt(21823.0 / (0.5 * hostRate)) / kChannelTrim;

    lastLowPot = -1.0; // the next setToneStack always designs
}

void MixerChannelStage::setTrim(double fader)
{
    const double p = ld_mixer::potTaper(fader);
    const double upperOhms = p * kTrimPotOhms;
    const double potConductance = 1.0 / std::max(kMinimumPotOhms, upperOhms);
    const double groundConductance = 1.0 / ((1.0 - p) * kTrimPotOhms + 82.0 + 8.34);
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

void OstrelDSP::prepareMixer()
{
    const int n = channelOversampling;
    mixerOversampler.prepare(n);

    mixerChannel.prepare(sampleRate, n);
    mixerOutput.prepare(sampleRate, mixerChannel.levelScale, kChannelTrim, kHotStepDb);

    modelMixStep = 1.0 / (0.02 * sampleRate);

    mixerFaderSmoothed = ostrel_laws::mixerFaderTarget(inputGain);
    mixerOutputGainSmoothed = outputLevelGain(outputLevel);
    updateMixerInputFader();
    updateMixerGainMode();
    updateMixerEq();

    modelMixPrimed = false;
    modelMix = mixerModel.load(std::memory_order_acquire) ? 1.0 : 0.0;
}

void OstrelDSP::updateMixerInputFader()
{
    lastMixerFader = mixerFaderSmoothed;
    mixerChannel.setTrim(mixerFaderSmoothed);
}

void OstrelDSP::updateMixerGainMode()
{
    const double g = gainModeSmoothed;
    lastMixerGainMode = g;
    mixerChannel.setGainMode(g);
    mixerOutput.setGainMode(g);
}

void OstrelDSP::updateMixerEq()
{
    mixerChannel.setToneStack(lowGainSmoothed, highGainSmoothed);
}
