#include "OnePole.h"
#include "OstrelDSP.h"
#include "SoftClip.h"

#include <cmath>

// Recording onto the cassette and playing it back: crosstalk from the
// neighbouring track, the oversampled record stage with the tape curve, the
// make-up gain, the playback low-pass, the tone of a mis-set bias, the
// spacing loss of worn tape and the head bump. The transport, hiss and dbx
// stages follow inside processTape.

void OstrelDSP::updateTapePathBlockValues()
{
    const double w = wearSmoothed;
    const double s = speed;
    const double d = tapeDrive;
    const double driveScale = 1.0 + 0.25 * std::sqrt(w) + 0.2 * std::sqrt(s);

    driveAmount = d > 0.001 ? std::min(d + 0.35, driveScale * d) : 0.0;

    // -12 dB at no drive to +12 dB at full drive, raised by wear and the slow speed.
    const double x = driveScale * (1.0 + 1.5 * w * w);
    driveGainTarget = std::pow(10.0, (20.0 * std::log10(x) + (24.0 * d - 12.0)) / 20.0);

    biasLevelGain = std::pow(10.0, (-0.7 * std::pow(underBias, 1.5) - 1.5 * std::pow(overBias, 1.5)) / 20.0);
    crosstalkGain = 0.003 + 0.008 * w;
    tapeRecord.slewAmount = 0.02 * w;
}

void OstrelDSP::applyCrosstalk(double& left, double& right)
{
    const double fromLeft = one_pole::lowPass(crosstalkLp[0], left, crosstalkCoeff);
    const double fromRight = one_pole::lowPass(crosstalkLp[1], right, crosstalkCoeff);
    left = left + crosstalkGain * fromRight;
    right = right + crosstalkGain * fromLeft;
}

void OstrelDSP::processTapeOversampled(double& left, double& right)
{
    setRecordSampleValues();
    TapeRecordStage::Memories memories = tapeRecord.loadMemories();
    auto recordSubSample = [&](StereoLanes& sub) { tapeRecord.process(sub, memories); };
    tapeOversampler.process(left, right, recordSubSample);
    tapeRecord.storeMemories(memories);
}

void OstrelDSP::processTape(double& left, double& right)
{
    processTapeOversampled(left, right);
    processTapePlayback(left, right);
}

void OstrelDSP::processTapePlayback(double& left, double& right)
{
    // Make-up: undo the record drive and the curve's feedback gain.
    const double makeUp = 0.92 / driveGain;
    double pair[2] = {left * makeUp * biasLevelGain, right * makeUp * biasLevelGain};

    const double biasDistance = 2.0 * std::abs(biasSmoothed - 0.5);
    const bool underBiased = biasSmoothed < 0.5;
    transport.advanceOscillators(flutterSmoothed);

    for (int c = 0; c < 2; ++c)
    {
        OstrelChannelDSP& ch = channels[c];
        double m = ch.playbackState.process(pair[c], playbackLowPass);

        // Bias tone: under-bias lifts the treble above 3 kHz, over-bias dulls it.
        const double lowPassed = one_pole::lowPass(ch.biasToneLp, m, biasToneCoeff);
        if (underBiased)
            m = m + (biasDistance * (2.0 - biasDistance) / 2.0) * (m - lowPassed);
        else
            m = m * (1.0 - biasDistance) + lowPassed * biasDistance;

        if (spacingLossCoeff > 0.0)
            m = one_pole::lowPass(ch.spacingLossLp, m, spacingLossCoeff);

        if (driveSmoothed > 0.01)
            m = ch.headBumpState.process(m, headBump);

        double undimmedRead = 0.0;
        const double transported = transport.process(c, m, ch.noise, undimmedRead);
        pair[c] = hiss.process(c, transported, undimmedRead, ch.noise);
    }
    transport.scheduleDropouts(channels[0].noise[0], channels[1].noise[0]);
    dbx.process(pair[0], pair[1], dbxOn);

    left = pair[0];
    right = pair[1];
}
