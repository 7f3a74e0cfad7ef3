#pragma once

#include "blocks/BiquadFilters.h"
#include "blocks/StereoOversampler.h"

// The simpler of the two models of the recorder's input channel, for both
// channels: a 10 Hz high-pass, the input level, an oversampled preamp with the
// HOT gain-mode saturation around the two-band shelving EQ, a 12 kHz low-pass
// and an anti-aliased soft clip. Linear apart from the HOT stages (which exist
// only while the gain mode is on or fading out) and the final clip (which acts
// only above +-0.9).
class LegacyChannelModel
{
public:
    // The values one channel carries from sample to sample.
    struct ChannelState
    {
        BiquadState highPass;
        FirstOrderState lowShelf, highShelf; // at the oversampled rate
        double lowPass = 0.0;
        double clipMemory = 0.0; // anti-aliasing memory of the output clip
    };

    // Coefficients from the sample rate and the smoothed EQ controls.
    struct Coefficients
    {
        BiquadCoeffs highPass;
        FirstOrderCoeffs lowShelf, highShelf;
        double lowPass = 0.0;
    };

    // Takes the oversampling factor (4 or 8) and clears the state.
    void prepare(int oversampling);
    // Designs the coefficients for a host rate and the EQ controls (0..1,
    // 0.5 flat, +-15 dB at the ends); the state is left alone.
    void design(double sampleRate, double lowGain, double highGain);
    // Clears both channels and the oversampling filters.
    void reset();

    // Sanitised input pair -> LEGACY pair, in place. inputLevel is the input
    // gain law's level, hotDrive = 1 + 10 * inputGain * gainAmount, and
    // gainAmount the smoothed gain mode (0 CLEAN .. 1 HOT).
    void process(double& left, double& right, double inputLevel, double hotDrive, double gainAmount);

    // The state of one channel (0 left, 1 right), for inspection.
    ChannelState& channelState(int channel) { return channels[channel]; }
    const Coefficients& coefficients() const { return coeffs; }
    int oversampling() const { return oversampler.getFactor(); }

private:
    Coefficients coeffs;
    ChannelState channels[2];
    StereoOversampler oversampler;
};
