/*
 * Designs the playback filters from the tape settings and turns the smoothed bias into per-block
 * gains. It then runs each channel through the playback low-pass, the bias tone, the spacing loss
 * and the head bump, in that order.
 */
#include "tape/TapePlayback.h"

#include "blocks/OnePole.h"
#include "tape/TapeFilterDesign.h"

#include <algorithm>
#include <cmath>

void TapePlayback::prepare(double sampleRate, double hfCut, double tapeType, double speed, double wear, double bias,
                           double drive)
{
    const double fs = sampleRate;

    // Head bump: a low-frequency peak that grows with drive (and with over-bias).
    {
        const double headBumpTypeScale = 1.06 * (1.0 - tapeType) + 1.0 * tapeType;
        const double q = 1.6 + 0.4 * speed;
        double gainDb = bias > 0.5 ? 8.0 * drive * (1.0 + 0.6 * (bias - 0.5)) : 8.0 * drive;
        gainDb = gainDb * headBumpTypeScale;
        coeffs.headBump =
            designPeaking(limitDesignFrequency(65.0 + 45.0 * speed, fs), fs, std::pow(10.0, gainDb / 40.0), q);
    }

    // Never designed below 4 kHz, whatever hfCut is.
    coeffs.playbackLowPass = designTapeLowPass(limitDesignFrequency(std::max(4000.0, hfCut), fs), fs);

    // Spacing loss of worn tape: exp(-2pi d f / v) reaches 1/sqrt(2) at fc.
    {
        const double spacing = 5e-7 * wear; // metres
        coeffs.spacingLoss = 0.0;
        if (spacing >= 1e-10)
        {
            const double velocity = 0.09525 - 0.047625 * speed; // m/s
            // Fully worn tape at fast speed gives fc ≈ 10.5 kHz. If fc is above 0.45 of the rate,
            // or wear is near zero, spacingLoss stays 0 and the stage is skipped.
            const double fc = velocity * 0.34657359 / (spacing * 6.28318530718);
            if (0.45 * fs > fc)
                coeffs.spacingLoss = one_pole::angularCornerCoeff(fc * 6.28318530718, fs);
        }
    }

    coeffs.biasTone = one_pole::angularCornerCoeff(18849.55592154, fs); // 3 kHz
}

void TapePlayback::reset()
{
    for (ChannelState& ch : channels)
        ch = ChannelState{};
}

void TapePlayback::setBlockValues(double biasSmoothed, double underBias, double overBias)
{
    biasLevelGain = std::pow(10.0, (-0.7 * std::pow(underBias, 1.5) - 1.5 * std::pow(overBias, 1.5)) / 20.0);
    // Both are 0 at centre bias. At either end the distance is 1 and the lift 0.5; bias 0.25 gives
    // a distance of 0.5 and a lift of 0.375.
    biasDistance = 2.0 * std::abs(biasSmoothed - 0.5);
    underBiased = biasSmoothed < 0.5;
    trebleLift = biasDistance * (2.0 - biasDistance) / 2.0;
}

void TapePlayback::process(double& left, double& right, double makeUp, bool headBumpOn)
{
    double pair[2] = {left * makeUp * biasLevelGain, right * makeUp * biasLevelGain};
    for (int c = 0; c < 2; ++c)
    {
        ChannelState& ch = channels[c];
        double m = ch.playback.process(pair[c], coeffs.playbackLowPass);

        // Bias tone: under-bias lifts the treble above 3 kHz, over-bias dulls it.
        const double lowPassed = one_pole::lowPass(ch.biasTone, m, coeffs.biasTone);
        // The bias-tone low-pass advances every sample in either branch; at bias 0.5 both branches
        // leave m unchanged.
        if (underBiased)
            m = m + trebleLift * (m - lowPassed);
        else
            m = m * (1.0 - biasDistance) + lowPassed * biasDistance;

        if (coeffs.spacingLoss > 0.0)
            m = one_pole::lowPass(ch.spacingLoss, m, coeffs.spacingLoss);

        // While the head bump is off, its state is held rather than cleared.
        if (headBumpOn)
            m = ch.headBump.process(m, coeffs.headBump);
        pair[c] = m;
    }
    left = pair[0];
    right = pair[1];
}
