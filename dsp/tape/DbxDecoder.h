#pragma once

#include "blocks/BiquadFilters.h"

// The dbx stage of both channels: a downward expander below -28 dBFS followed
// by a fixed de-emphasis shelf, faded in and out over 50 ms when switched.
class DbxDecoder
{
public:
    // Detector level a channel starts from (-34 dBFS).
    static constexpr double kRestingEnvelope = 0.02;

    // The values one channel carries from sample to sample.
    struct ChannelState
    {
        double envelope = 0.0; // reset() starts it at kRestingEnvelope
        BiquadState deemphasis;
    };

    // Coefficients that depend on the sample rate alone.
    struct Coefficients
    {
        double attack = 0.0, release = 0.0; // detector, 5 ms and 150 ms
        double fade = 0.0;                  // switch crossfade, 50 ms
        BiquadCoeffs deemphasis;
    };

    // Designs the coefficients for a sample rate; the state is left alone.
    void prepare(double sampleRate);
    // Restarts both detectors at the resting level and clears the
    // de-emphasis; the switch crossfade is left alone.
    void reset();

    // Sets the switch crossfade to its end for the switch position.
    void snapFade(bool on) { fadeMix = on ? 1.0 : 0.0; }
    // How far the stage is faded in (0 off, 1 on).
    double fade() const { return fadeMix; }

    // Advances the switch crossfade toward `on` and decodes the pair in place
    // while the stage is faded in at all.
    void process(double& left, double& right, bool on);

    // The state of one channel (0 left, 1 right), for inspection.
    ChannelState& channelState(int channel) { return channels[channel]; }
    const Coefficients& coefficients() const { return coeffs; }

private:
    double decode(double v, ChannelState& ch) const;

    Coefficients coeffs;
    double fadeMix = 0.0;
    ChannelState channels[2];
};
