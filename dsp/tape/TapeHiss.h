#pragma once

#include "blocks/BiquadFilters.h"
#include "blocks/NoiseGen.h"

// The noise of a worn cassette, added to the transported signal of each
// channel, followed by the tape's output clipper. Three filtered noise
// sources make the hiss (a peak near 3-4 kHz, a low rumble and a bright
// band); worn tape dulls its own hiss and the programme pumps it.
//
// The random sources are the channel's generators, shared with the transport
// (NoiseGen.h): [0] the peak and bright sources, [1] the low source.
class TapeHiss
{
public:
    // The values one channel carries from sample to sample.
    struct ChannelState
    {
        BiquadState peak, lowPass, highPass, playback;
        double smoothLp = 0.0; // wear's dulling low-pass
        double envelope = 0.0; // programme level that pumps the hiss
        double clipMemory = 0.0;
    };

    // Coefficients from the sample rate and the tape formulation.
    struct Coefficients
    {
        BiquadCoeffs peak, lowPass, highPass;
        BiquadCoeffs playback; // the tape's playback low-pass, which the hiss passes too
        double smoothLp = 0.0, envelope = 0.0;
        double typeLevel = 0.0; // hiss level of the formulation at full wear
    };

    // Designs the coefficients for a sample rate and tape type (0 = Type I,
    // 1 = Type II) with the playback low-pass of the tape path; the state is
    // left alone.
    void prepare(double sampleRate, double tapeType, const BiquadCoeffs& playbackLowPass);
    // Clears both channels.
    void reset();

    // Block start: the smoothed wear, the speed switch (0 = fast, 1 = slow)
    // and the under-bias amount (0..1) set the hiss level of this block.
    void setBlockValues(double wear, double speed, double underBias);

    // One channel: the transport signal plus its hiss, clipped. undimmedRead
    // is the transport's read before the dropout gain (it drives the pumping).
    double process(int channel, double transported, double undimmedRead, NoiseGen* noise);

    // The state of one channel (0 left, 1 right), for inspection.
    ChannelState& channelState(int channel) { return channels[channel]; }
    const Coefficients& coefficients() const { return coeffs; }

private:
    Coefficients coeffs;

    // Per block: the level and the shares of each source and of the dulling.
    double level = 0.0;
    double lowShare = 0.0, brightShare = 0.0;
    double undulledShare = 1.0, dulledShare = 0.0;

    ChannelState channels[2];
};
