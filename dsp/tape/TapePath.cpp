/*
 * Wires the tape stages into one per-sample chain and keeps their setup in step. design sets each
 * stage's coefficients, setBlockValues sets the per-block values, and record and playBack run each
 * sample. hiss copies its low-pass from playback, so playback must be designed first.
 */
#include "tape/TapePath.h"

#include <algorithm>
#include <cmath>

void TapePath::prepare(int oversampling)
{
    reset();
    oversampler.prepare(oversampling);
    driveGainTarget = 1.0;
}

void TapePath::reset()
{
    crosstalk.reset();
    recordStage.reset();
    playback.reset();
    transport.reset();
    hiss.reset();
    dbx.reset();
    oversampler.reset();
}

void TapePath::design(double sampleRate, int oversampling, double tapeType, double speed, double wear, double bias,
                      double drive)
{
    // Tape formulation: each value blends Type I (u) and Type II (t).
    const double t = tapeType;
    const double u = 1.0 - t;
    const double hfCutFast = 11000.0 * u + 13000.0 * t; // HF limit at 3.75 ips
    const double hfCutSlow = 8000.0 * u + 11000.0 * t;  // at 1.875 ips
    const double hfCut = hfCutFast - (hfCutFast - hfCutSlow) * speed;

    crosstalk.prepare(sampleRate);
    recordStage.design(sampleRate, oversampling, hfCut, wear, drive);
    playback.prepare(sampleRate, hfCut, t, speed, wear, bias, drive);
    transport.prepare(sampleRate);
    // Relies on playback.prepare above, which designs the low-pass copied here.
    hiss.prepare(sampleRate, t, playback.coefficients().playbackLowPass);
    dbx.prepare(sampleRate);
}

void TapePath::setBlockValues(double wear, double bias, double underBias, double overBias, double speed, double drive,
                              double tapeType)
{
    const double w = wear;
    const double s = speed;
    const double d = drive;
    const double driveScale = 1.0 + 0.25 * std::sqrt(w) + 0.2 * std::sqrt(s);

    // Capped at d + 0.35; a drive of 0.001 or below counts as none.
    driveAmount = d > 0.001 ? std::min(d + 0.35, driveScale * d) : 0.0;

    // -12 dB at no drive to +12 dB at full drive, raised by wear and the slow speed.
    const double x = driveScale * (1.0 + 1.5 * w * w);
    // Equal to x * 10^((24d - 12) / 20). New tape at fast speed with drive 0 gives x = 1 and a
    // gain of about 0.251.
    driveGainTarget = std::pow(10.0, (20.0 * std::log10(x) + (24.0 * d - 12.0)) / 20.0);

    crosstalk.setBlockValues(w);
    recordStage.setBlockValues(w, underBias, overBias, tapeType);
    playback.setBlockValues(bias, underBias, overBias);
    transport.setBlockValues(w, speed, underBias);
    hiss.setBlockValues(w, speed, underBias);
}

void TapePath::record(double& left, double& right, const SampleControls& controls)
{
    recordStage.setSampleValues(controls.driveGain, kLowPassShareOfDrive * controls.drive);
    // The sub-samples update this local copy, and storeMemories writes it back; without that step
    // the record state would not carry over to the next sample.
    TapeRecordStage::Memories memories = recordStage.loadMemories();
    auto recordSubSample = [&](StereoLanes& sub) { recordStage.process(sub, memories); };
    oversampler.process(left, right, recordSubSample);
    recordStage.storeMemories(memories);
}

void TapePath::playBack(double& left, double& right, const SampleControls& controls, OstrelChannelDSP (&channels)[2])
{
    // Playback, with the make-up gain that undoes the record drive and the
    // curve's feedback gain.
    double pair[2] = {left, right};
    // driveGain must be nonzero.
    playback.process(pair[0], pair[1], 0.92 / controls.driveGain, controls.drive > 0.01);

    transport.advanceOscillators(controls.flutter);
    for (int c = 0; c < 2; ++c)
    {
        OstrelChannelDSP& ch = channels[c];
        double undimmedRead = 0.0;
        const double transported = transport.process(c, pair[c], ch.noise, undimmedRead);
        pair[c] = hiss.process(c, transported, undimmedRead, ch.noise);
    }
    // Runs after each channel's hiss has drawn twice from its noise[0] this sample.
    transport.scheduleDropouts(channels[0].noise[0], channels[1].noise[0]);
    // dbx takes both channels together, after the hiss and its clipper.
    dbx.process(pair[0], pair[1], controls.dbxOn);

    left = pair[0];
    right = pair[1];
}
