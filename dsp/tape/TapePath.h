#pragma once

#include "blocks/NoiseGen.h"
#include "blocks/StereoOversampler.h"
#include "tape/DbxDecoder.h"
#include "tape/TapeHiss.h"
#include "tape/TapePlayback.h"
#include "tape/TapeRecordStage.h"
#include "tape/TrackCrosstalk.h"
#include "tape/Transport.h"

// The random generators the tape stages of one channel share.
struct OstrelChannelDSP
{
    // [0] hiss peak and high-pass sources, dropout draws; [1] hiss low-pass
    // source, slow drift; [2] modulation noise; [3] wow/flutter drift noise.
    NoiseGen noise[4];
};

// Recording onto the cassette and playing it back, both tracks, in signal
// order: crosstalk from the neighbouring track, the oversampled record stage
// with the tape curve, playback with the make-up gain, the transport (wow,
// flutter, modulation noise, dropouts), hiss with the tape's output clipper
// and the dbx decoder; the tape-in fade mixes the result against the
// crosstalk-mixed dry pair.
class TapePath
{
public:
    // The values that move from sample to sample, smoothed by the engine.
    struct SampleControls
    {
        double driveGain; // record drive gain (its make-up follows playback)
        double drive;     // smoothed drive amount 0..1
        double flutter;   // smoothed wow and flutter 0..1
        bool dbxOn;
    };

    // Clears every stage and readies the oversampler for `oversampling`
    // sub-samples per sample; the record drive returns to unity.
    void prepare(int oversampling);
    // Clears every stage and the oversampling filters.
    void reset();

    // Every stage's coefficients from the host rate, the oversampling factor
    // and the slowly moving tape controls (tape type 0 = Type I .. 1 = Type II,
    // speed 0 fast .. 1 slow, wear, bias 0.5 centred, drive).
    void design(double sampleRate, int oversampling, double tapeType, double speed, double wear, double bias,
                double drive);

    // Block start: the values each stage holds for a block, from the smoothed
    // wear and bias (with the under- and over-bias amounts derived from it),
    // the speed, the drive and the tape type.
    void setBlockValues(double wear, double bias, double underBias, double overBias, double speed, double drive,
                        double tapeType);

    // The channel pair -> the tape-in pair, in place: crosstalk, recording
    // (`record` runs the record stage on the pair), playback, transport, hiss
    // and dbx, faded in by tapeInMix against the crosstalk-mixed pair.
    template <class Record>
    void process(double& left, double& right, double tapeInMix, const SampleControls& controls,
                 OstrelChannelDSP (&channels)[2], Record&& record)
    {
        double dryL = left, dryR = right;
        crosstalk.process(dryL, dryR);
        double tapeL = dryL, tapeR = dryR;
        record(tapeL, tapeR);
        playBack(tapeL, tapeR, controls, channels);
        left = dryL + (tapeL - dryL) * tapeInMix;
        right = dryR + (tapeR - dryR) * tapeInMix;
    }

    // The oversampled record stage of both tracks, in place.
    void record(double& left, double& right, const SampleControls& controls);

    // The same, with another oversampled model's sub-samples run beside it
    // (StereoOversampler::processAlongside): the two serial chains overlap.
    template <class OtherModel>
    void recordBeside(double& left, double& right, const SampleControls& controls, StereoOversampler& other,
                      double& otherLeft, double& otherRight, OtherModel&& otherModel)
    {
        recordStage.setSampleValues(controls.driveGain, kLowPassShareOfDrive * controls.drive);
        TapeRecordStage::Memories memories = recordStage.loadMemories();
        auto recordSubSample = [&](StereoLanes& sub) { recordStage.process(sub, memories); };
        oversampler.processAlongside(left, right, recordSubSample, other, otherLeft, otherRight, otherModel);
        recordStage.storeMemories(memories);
    }

    // The recorded pair -> the tape pair, in place: playback, transport, hiss
    // and dbx.
    void playBack(double& left, double& right, const SampleControls& controls, OstrelChannelDSP (&channels)[2]);

    // Block values the engine's drive smoothers follow: the drive amount and
    // the record drive gain (-12 dB at no drive to +12 dB at full drive).
    double driveAmount = 0.0;
    double driveGainTarget = 1.0;

    TrackCrosstalk crosstalk;    // crosstalk between the two tracks, before the record stage
    TapeRecordStage recordStage; // the oversampled record stage of both tracks
    StereoOversampler oversampler;
    TapePlayback playback; // playback filters, bias tone, spacing loss and head bump
    Transport transport;   // wow, flutter, modulation noise and dropouts
    TapeHiss hiss;         // hiss and the tape's output clipper
    DbxDecoder dbx;        // dbx expander and de-emphasis

private:
    // Share of the record stage's treble-loss low-pass in its blend, per unit of drive.
    static constexpr double kLowPassShareOfDrive = 0.45;
};
