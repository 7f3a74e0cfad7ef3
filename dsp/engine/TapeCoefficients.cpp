// Every fixed coefficient the per-sample chain reads, from the slowly moving
// controls (tape type, speed, wear, bias, drive, the smoothed LEGACY EQ) and
// the sample rate: the record stage's treble loss and the control smoothers
// here, every other stage's design by the stage. Run by prepare and at block
// start when an input moved.
#include "engine/OstrelDSP.h"
#include "blocks/OnePole.h"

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
    const double hfCut = hfCutFast - (hfCutFast - hfCutSlow) * slow;

    // HF loss of the record stage, a one-pole at the tape oversampled rate whose
    // per-step pole is the base-rate pole raised to 2/N.
    {
        const double fc = (1.0 - 0.18 * worn) * hfCut * (1.0 - 0.22 * drive);
        const double k = fc < 3500.0 ? 4.547284088339568e-05 : 1.0 / (fc * 6.28318530718);
        const double a = 1.0 / (fs * k + 1.0);
        tapeRecord.hfLossCoeff = 1.0 - std::pow(1.0 - a, 2.0 / tapeOversampling);
    }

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
    crosstalk.prepare(fs);
    tapePlayback.prepare(fs, hfCut, t, slow, worn, biasPos, drive);
    transport.prepare(fs);
    hiss.prepare(fs, t, tapePlayback.coefficients().playbackLowPass);
    dbx.prepare(fs);
    legacyOutput.prepare(fs);
}
