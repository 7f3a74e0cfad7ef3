#pragma once

// "Ghost": a single tape-echo repeat 150 ms late whose level rises over the
// upper three quarters of the control, and a short delay of the left channel
// against the right with a little cross-subtraction, which widens and blurs
// the image. The lines are written on every processed sample, whatever the
// blend, so turning Ghost up replays what was just played.
class Ghost
{
public:
    static constexpr int kEchoSize = 32768;     // samples per echo line (a power of two)
    static constexpr int kSmearCapacity = 4096; // the longest smear line

    // The delay lines of both channels.
    struct Lines
    {
        float echo[2][kEchoSize] = {};
        int echoWrite = 0;
        float smear[2][kSmearCapacity] = {};
        int smearWrite = 0;
    };

    // Sets the rate: the echo delay and the smear line length (the smallest
    // power of two from 512 that holds 4 ms plus the interpolation margin).
    // The lines are left alone.
    void prepare(double sampleRate);
    // Clears the lines.
    void reset();

    // Tape output pair -> Ghost pair, in place, at the smoothed "Ghost"
    // control (0..1).
    void process(double& left, double& right, double blend);

    int echoDelay() const { return echoDelaySamples; }
    int smearLength() const { return smearSize; }
    // The lines, for inspection.
    Lines& lines() { return line; }

private:
    double sampleRate = 44100.0;
    int echoDelaySamples = 0;
    int smearSize = 512;
    Lines line;
};
