// Every fixed coefficient the per-sample chain reads, from the slowly moving
// controls (tape type, speed, wear, bias, drive, the smoothed LEGACY EQ) and
// the sample rate: the tape designs and the control smoothers here, the
// LEGACY model, transport, hiss, dbx and LEGACY output designs by their
// stages. Run by prepare and at block start when an input moved.
#include "OstrelDSP.h"
#include "OnePole.h"
#include "TapeFilterDesign.h"

#include <algorithm>
#include <cmath>

void OstrelDSP::updateCoefficients()
{
    const double fs = sampleRate;
    const double slow = speed;
    const double worn = wear;
    const double biasPos = bias;
    const double drive = tapeDrive;

    // Tape formulation: each value blends Type I (u) and Type II (t).
    const double t = tapeType;
    const double u = 1.0 - t;
    const double hfCutFast = 11000.0 * u + 13000.0 * t; // HF limit at 3.75 ips
    const double hfCutSlow = 8000.0 * u + 11000.0 * t;  // at 1.875 ips
    const double headBumpTypeScale = 1.06 * u + 1.0 * t;
    const double hfCut = hfCutFast - (hfCutFast - hfCutSlow) * slow;

    // Head bump: a low-frequency peak that grows with drive (and with over-bias).
    {
        const double q = 1.6 + 0.4 * slow;
        double gainDb = biasPos > 0.5 ? 8.0 * drive * (1.0 + 0.6 * (biasPos - 0.5)) : 8.0 * drive;
        gainDb = gainDb * headBumpTypeScale;
        headBump = designPeaking(limitDesignFrequency(65.0 + 45.0 * slow, fs), fs, std::pow(10.0, gainDb / 40.0), q);
    }

    // HF loss of the record stage, a one-pole at the tape oversampled rate whose
    // per-step pole is the base-rate pole raised to 2/N.
    {
        const double fc = (1.0 - 0.18 * worn) * hfCut * (1.0 - 0.22 * drive);
        const double k = fc < 3500.0 ? 4.547284088339568e-05 : 1.0 / (fc * 6.28318530718);
        const double a = 1.0 / (fs * k + 1.0);
        tapeRecord.hfLossCoeff = 1.0 - std::pow(1.0 - a, 2.0 / tapeOversampling);
    }

    playbackLowPass = designTapeLowPass(limitDesignFrequency(std::max(4000.0, hfCut), fs), fs);

    // Spacing loss of worn tape: exp(-2pi d f / v) reaches 1/sqrt(2) at fc.
    {
        const double spacing = 5e-7 * worn; // metres
        spacingLossCoeff = 0.0;
        if (spacing >= 1e-10)
        {
            const double velocity = 0.09525 - 0.047625 * slow; // m/s
            const double fc = velocity * 0.34657359 / (spacing * 6.28318530718);
            if (0.45 * fs > fc)
                spacingLossCoeff = one_pole::angularCornerCoeff(fc * 6.28318530718, fs);
        }
    }

    // Bias tone (3 kHz) and crosstalk (6 kHz) low-passes.
    biasToneCoeff = one_pole::angularCornerCoeff(18849.55592154, fs);
    crosstalkCoeff = one_pole::angularCornerCoeff(37699.11184308, fs);

    // Control smoothers.
    driveSmoothCoeff = one_pole::timeConstantCoeff(0.005, fs);
    inputSmoothCoeff = one_pole::timeConstantCoeff(0.005, fs);
    outputSmoothCoeff = one_pole::timeConstantCoeff(0.010, fs);
    blendSmoothCoeff = one_pole::timeConstantCoeff(0.020, fs);
    gainModeSmoothCoeff = one_pole::timeConstantCoeff(0.010, fs);
    bypassSmoothCoeff = one_pole::timeConstantCoeff(0.005, fs);
    flutterSmoothCoeff = one_pole::timeConstantCoeff(0.010, fs);
    wearSmoothCoeff = one_pole::timeConstantCoeff(0.020, fs);
    biasSmoothCoeff = one_pole::timeConstantCoeff(0.015, fs);
    eqSmoothCoeff = one_pole::timeConstantCoeff(0.020, fs);
    tapeInSmoothCoeff = one_pole::timeConstantCoeff(0.005, fs);

    // The stages' own designs, in signal order.
    legacyModel.design(fs, lowGainSmoothed, highGainSmoothed);
    transport.prepare(fs);
    hiss.prepare(fs, t, playbackLowPass);
    dbx.prepare(fs);
    legacyOutput.prepare(fs);
}
