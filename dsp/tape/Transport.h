#pragma once

#include "blocks/NoiseGen.h"

// The uneven motion of the cassette past the head, for two channels: a short
// delay line swept by six oscillators and three filtered noise drifts (wow
// and flutter), written with a small amplitude modulation (modulation noise)
// and read back with cubic interpolation; on worn tape, random dropouts
// briefly lower and dull the signal.
//
// The random sources are the channel's generators, shared with the hiss
// stage (NoiseGen.h): [0] dropout draws, [1] slow drift, [2] modulation
// noise, [3] wow/flutter drift noise. The order of draws is part of the sound.
class Transport
{
public:
    // Delay line length in samples (a power of two).
    static constexpr int kDelaySize = 8192;
    // Samples before the first dropout can start: a fixed count, not scaled by the rate.
    static constexpr int kFirstDropoutCountdown = 44100;

    // The values one channel carries from sample to sample.
    struct ChannelState
    {
        float delayLine[kDelaySize] = {};
        int writeIndex = 0;
        double lastDelay = 1.0; // samples; repeated when a delay is not a number
        double slowDrift = 0.0;
        double modNoiseLp = 0.0;
        double flutterNoiseLp[2] = {0.0, 0.0};
        double wowNoiseLp[2] = {0.0, 0.0};
        double depthNoiseLp[2] = {0.0, 0.0};
        double dropoutGain = 1.0, dropoutTarget = 1.0;
        int dropoutCountdown = 0; // reset() starts it at kFirstDropoutCountdown
        int dropoutRemaining = 0;
        double dropoutLp = 0.0;
    };

    // Coefficients that depend on the sample rate alone.
    struct Coefficients
    {
        double flutterNoise = 0.0, wowNoise = 0.0, depthNoise = 0.0; // drift low-passes (10, 0.6, 0.3 Hz)
        double flutterNoiseNorm = 1.0, wowNoiseNorm = 1.0, depthNoiseNorm = 1.0;
        double modNoise = 0.0, modNoiseNorm = 1.0; // 2 kHz modulation-noise low-pass
        double dropoutFall = 0.0, dropoutRise = 0.0;
        double phaseStep[6] = {}; // oscillator phase increments per sample
    };

    // Designs the coefficients for a sample rate; the state is left alone.
    void prepare(double sampleRate);
    // Clears both channels and restarts the oscillators at phase 0.
    void reset();

    // Block start: the smoothed wear, the speed switch (0 = fast, 1 = slow)
    // and the under-bias amount (0..1) set the depths of this block.
    void setBlockValues(double wear, double speed, double underBias);

    // Once per sample before either channel: advances the oscillators both
    // channels share and sets this sample's depth from the smoothed "Flutter"
    // control.
    void advanceOscillators(double flutter);

    // One channel: playback signal -> transport signal. undimmedRead receives
    // the delay-line read before the dropout gain.
    double process(int channel, double playback, NoiseGen* noise, double& undimmedRead);

    // After both channels' transport and hiss: starts, counts and ends the
    // dropouts of both channels (noise[c] is channel c's generator [0]).
    void scheduleDropouts(NoiseGen& leftNoise, NoiseGen& rightNoise);

    // The state of one channel (0 left, 1 right), for inspection.
    ChannelState& channelState(int channel) { return channels[channel]; }
    const Coefficients& coefficients() const { return coeffs; }

private:
    void scheduleDropout(ChannelState& ch, NoiseGen& noise);

    double sampleRate = 44100.0;
    Coefficients coeffs;

    // Per block.
    double wear = 0.0;
    double depthScale = 1.0;    // wear and speed deepen the wow and flutter
    double modNoiseScale = 0.0; // depth of the modulation noise times its norm
    double dropoutWearSquared = 0.0;

    // Per sample, shared by both channels.
    double phase[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double depth = 0.0;
    double wowWave = 0.0, flutterWave = 0.0; // weighted oscillator sums
    double delayCentre = 2.0;                // 2 samples plus 9.44 ms times the depth

    ChannelState channels[2];
};
