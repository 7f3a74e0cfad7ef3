#pragma once

// The LEGACY model's output of both channels: a soft clip before the level
// compensation, then the output fader, a second soft clip and a 5 Hz DC
// blocker. Both clips leave +-0.85 untouched and limit toward +-1.0.
class LegacyOutput
{
public:
    // The values one channel carries from sample to sample.
    struct ChannelState
    {
        double preClipMemory = 0.0, postClipMemory = 0.0; // anti-aliasing memories of the clips
        double dcBlockerX1 = 0.0, dcBlockerY1 = 0.0;
    };

    // Designs the DC blocker for a sample rate; the state is left alone.
    void prepare(double sampleRate);
    // Clears both channels.
    void reset();

    // First clip of one channel (before compensation and fader).
    double preClip(int channel, double x);
    // Fader gain, second clip and DC blocker of one channel.
    double faderClipAndDcBlock(int channel, double x, double faderGain);

    // The state of one channel (0 left, 1 right), for inspection.
    ChannelState& channelState(int channel) { return channels[channel]; }
    // Pole of the DC blocker.
    double dcBlockerPole() const { return dcBlockerR; }

private:
    double dcBlockerR = 0.0;
    ChannelState channels[2];
};
