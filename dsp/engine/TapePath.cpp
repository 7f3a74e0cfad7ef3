#include "engine/OstrelDSP.h"

#include <algorithm>
#include <cmath>

// Recording onto the cassette and playing it back: the oversampled record
// stage with the tape curve, the make-up gain and the playback stage
// (TapePlayback.h); the transport, hiss and dbx stages follow inside
// processTape. The crosstalk from the neighbouring track comes before, in the
// block frame.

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

    tapePlayback.setBlockValues(biasSmoothed, underBias, overBias);
    crosstalk.setBlockValues(w);
    tapeRecord.slewAmount = 0.02 * w;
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
    // Playback, with the make-up gain that undoes the record drive and the
    // curve's feedback gain.
    double pair[2] = {left, right};
    tapePlayback.process(pair[0], pair[1], 0.92 / driveGain, driveSmoothed > 0.01);

    transport.advanceOscillators(flutterSmoothed);
    for (int c = 0; c < 2; ++c)
    {
        OstrelChannelDSP& ch = channels[c];
        double undimmedRead = 0.0;
        const double transported = transport.process(c, pair[c], ch.noise, undimmedRead);
        pair[c] = hiss.process(c, transported, undimmedRead, ch.noise);
    }
    transport.scheduleDropouts(channels[0].noise[0], channels[1].noise[0]);
    dbx.process(pair[0], pair[1], dbxOn);

    left = pair[0];
    right = pair[1];
}
