// Coefficients of the MIXER channel circuit: set-up at prepare time, the trim
// and gain-mode refreshes the channel model triggers while their smoothers
// move, and the tone stack's discretisation.
#include "OstrelDSP.h"

#include "ControlLaws.h"
#include "MixerCircuit.h"
#include "OutputLevelLaw.h"

#include <algorithm>
#include <cmath>

namespace
{
// One-pole coefficient of time constant t seconds at the given rate.
double onePoleCoeff(double rate, double t)
{
    return 1.0 - std::exp(-1.0 / (rate * t));
}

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

void OstrelDSP::prepareMixer()
{
    const int n = channelOversampling;
    const double oversampledRate = n * sampleRate;
    mixerOversampler.prepare(n);

    mixerChannels[0].clearStageValues();
    mixerChannels[1].clearStageValues();

    inputCouplingCoeff = onePoleCoeff(sampleRate, 0.88);
    gainModeCleanCoeff = onePoleCoeff(oversampledRate, 0.5351460798491701);
    gainModeHotCoeff = onePoleCoeff(oversampledRate, 0.4948999635285946);
    opampFeedbackCoeff = onePoleCoeff(oversampledRate, 0.2816);
    eqFeedbackCoeff = 0.5 * onePoleCoeff(oversampledRate, 0.14159214606628512);
    highPass1Coeff = onePoleCoeff(sampleRate, 0.011559327167865292);
    highPass2Coeff = onePoleCoeff(sampleRate, 0.029153770466490373);
    mixerOutHighPassCoeff = onePoleCoeff(sampleRate, 0.8841360000000001);
    mixerOutFeedbackCoeff = onePoleCoeff(sampleRate, 0.11415360000000001);
    mixerOutCouplingCoeff = onePoleCoeff(sampleRate, 0.06091464174215045);

    preampCapStep = 1.0 / (oversampledRate * 1.9360000000000002);
    preampFeedbackStep = 1.0 / (oversampledRate * 8.8e-6);

    mixerLevelScale = std::pow(10.0, -0.09094415168653013);
    mixerLevelScaleInverse = 1.0 / mixerLevelScale;
    mixerOutGain = std::pow(10.0, -0.095303463289416) * mixerLevelScale;
    hotGainBase = kChannelTrim / 3.2;
    mixerOutDriveBase = kChannelTrim / 4.928571428571429;
    // Same hiss power below 21823 Hz at every rate.
    mixerHissLevel = 4.926063433495771e-5 / std::sqrt(21823.0 / (0.5 * sampleRate)) / kChannelTrim;

    modelMixStep = 1.0 / (0.02 * sampleRate);

    mixerFaderSmoothed = ostrel_laws::mixerFaderTarget(inputGain);
    mixerOutputGainSmoothed = outputLevelGain(outputLevel);
    updateMixerInputFader();
    updateMixerGainMode();

    lastLowPot = -1.0; // always design at prepare time
    updateMixerEq();

    modelMixPrimed = false;
    modelMix = mixerModel.load(std::memory_order_acquire) ? 1.0 : 0.0;
}

void OstrelDSP::updateMixerInputFader()
{
    const double fader = mixerFaderSmoothed;
    lastMixerFader = fader;
    const double p = ld_mixer::potTaper(fader);
    const double upperOhms = p * kTrimPotOhms;
    trimPotConductance = 1.0 / std::max(kMinimumPotOhms, upperOhms);
    trimGroundConductance = 1.0 / ((1.0 - p) * kTrimPotOhms + 82.0 + 8.34);
    trimNodeScale = 1.0 / (trimPotConductance + kFeedbackConductance);
    trimCapScale = 1.0 / (trimPotConductance + kFeedbackConductance + trimGroundConductance);
}

void OstrelDSP::updateMixerGainMode()
{
    const double g = gainModeSmoothed;
    lastMixerGainMode = g;
    hotGain = std::pow(10.0, kHotStepDb * g / 20.0) * hotGainBase;
    mixerOutDrive = mixerOutDriveBase * std::pow(10.0, -kHotStepDb * g / 20.0);
    gainModeCoeff = gainModeCleanCoeff + (gainModeHotCoeff - gainModeCleanCoeff) * g;
}

void OstrelDSP::updateMixerEq()
{
    const double a = ld_mixer::lowPotTaper(lowGainSmoothed);
    const double b = ld_mixer::highPotTaper(highGainSmoothed);
    const double rate = channelOversampling * sampleRate;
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
    mixerEqB0 = -(p0 + p1 + p2 + p3) * t;
    mixerEqB1 = -(-3.0 * p0 - p1 + p2 + 3.0 * p3) * t;
    mixerEqB2 = -(3.0 * p0 - p1 - p2 + 3.0 * p3) * t;
    mixerEqB3 = -(-p0 + p1 - p2 + p3) * t;
    mixerEqA1 = (-3.0 * q0 - q1 + q2 + 3.0 * q3) * t;
    mixerEqA2 = (3.0 * q0 - q1 - q2 + 3.0 * q3) * t;
    mixerEqA3 = (-q0 + q1 - q2 + q3) * t;
}
