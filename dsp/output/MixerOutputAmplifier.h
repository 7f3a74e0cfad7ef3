#pragma once

// The MIXER model's output amplifier after tape and Ghost, for both channels:
// an input high-pass, gain with DC feedback, an asymmetric clipper, mild even
// and odd terms, and the output coupling.
class MixerOutputAmplifier
{
public:
    // The values one channel carries from sample to sample.
    struct ChannelState
    {
        double highPass = 0.0, feedback = 0.0, coupling = 0.0; // the three one-pole memories
        double clipMemory = 0.0;                               // anti-aliasing memory of the clipper
    };

    // Coefficients from the sample rate and the channel circuit's level.
    struct Coefficients
    {
        double highPass = 0.0, feedback = 0.0, coupling = 0.0; // one-pole coefficients
        double levelScaleInverse = 1.0; // takes back the channel circuit's level scale at the input
        double gain = 1.0;              // output gain, with the level scale
        double driveBase = 0.0;         // input drive in CLEAN
        double drive = 0.0;             // input drive at the present gain mode
    };

    // Designs for a host rate, the channel circuit's level scale, its overall
    // trim and its HOT gain step (dB), and clears the state; the drive starts
    // at CLEAN.
    void prepare(double sampleRate, double levelScale, double channelTrim, double hotStepDb);
    // Clears both channels.
    void reset();

    // The smoothed gain mode (0 CLEAN .. 1 HOT) takes the channel's HOT step
    // back from the drive.
    void setGainMode(double amount);

    // Both channels in place; outputGain is the smoothed output fader.
    void process(double& left, double& right, double outputGain)
    {
        const double drive = coeffs.drive * outputGain;
        left = processChannel(channels[0], left * coeffs.levelScaleInverse * drive);
        right = processChannel(channels[1], right * coeffs.levelScaleInverse * drive);
    }

    // The state of one channel (0 left, 1 right), for inspection.
    ChannelState& channelState(int channel) { return channels[channel]; }
    Coefficients& coefficients() { return coeffs; }

private:
    double processChannel(ChannelState& st, double v) const;

    Coefficients coeffs;
    double hotStepDb = 0.0;
    ChannelState channels[2];
};
