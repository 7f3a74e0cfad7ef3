#pragma once

// Crosstalk between the two tracks of the cassette: each channel picks up a
// 6 kHz low-passed share of the other, more on worn tape.
class TrackCrosstalk
{
public:
    // Designs the low-pass for a host rate; the state is left alone.
    void prepare(double sampleRate);
    // Clears the low-passes.
    void reset();

    // Block start: the smoothed wear (0..1) sets the share.
    void setBlockValues(double wear);

    // Both channels in place.
    void process(double& left, double& right);

    double coefficient() const { return coeff; }
    double share() const { return gain; }

private:
    double coeff = 0.0;
    double gain = 0.0;
    double lowPass[2] = {0.0, 0.0}; // [0] filters the left input, [1] the right
};
