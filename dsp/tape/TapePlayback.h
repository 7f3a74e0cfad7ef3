#pragma once

#include "blocks/BiquadFilters.h"

// Playing the cassette back, for both tracks: the level and the tone of a
// mis-set bias, the playback low-pass, the spacing loss of worn tape and the
// head bump.
class TapePlayback
{
public:
    // The values one channel carries from sample to sample.
    struct ChannelState
    {
        BiquadState playback, headBump;
        double biasTone = 0.0;    // the bias tone's low-pass
        double spacingLoss = 0.0; // the spacing loss low-pass
    };

    // Coefficients from the sample rate and the slowly moving controls.
    struct Coefficients
    {
        BiquadCoeffs playbackLowPass, headBump;
        double biasTone = 0.0;    // 3 kHz one-pole
        double spacingLoss = 0.0; // one-pole; 0 while the loss lies above 0.45 fs
    };

    // Designs the coefficients for a host rate, the tape's treble limit
    // (hfCut, Hz), the formulation (0 = Type I, 1 = Type II), the speed
    // switch (0 = fast, 1 = slow), wear, bias (0.5 centred) and the record
    // drive; the state is left alone.
    void prepare(double sampleRate, double hfCut, double tapeType, double speed, double wear, double bias,
                 double drive);
    // Clears both channels.
    void reset();

    // Block start: the smoothed bias and the under- and over-bias amounts
    // derived from it (0..1, at most one non-zero).
    void setBlockValues(double biasSmoothed, double underBias, double overBias);

    // The recorded pair -> the played-back pair, in place. makeUp is the
    // record stage's make-up gain; the head bump acts while headBumpOn (the
    // drive is up).
    void process(double& left, double& right, double makeUp, bool headBumpOn);
    // The state of one channel (0 left, 1 right), for inspection.
    ChannelState& channelState(int channel) { return channels[channel]; }
    const Coefficients& coefficients() const { return coeffs; }

private:
    Coefficients coeffs;

    // Per block.
    double biasLevelGain = 1.0; // the level a mis-set bias leaves on the tape
    bool underBiased = false;
    double biasDistance = 0.0; // 2 |bias - 0.5|
    double trebleLift = 0.0;   // share of the treble added back while under-biased

    ChannelState channels[2];
};
