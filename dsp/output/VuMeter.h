#pragma once

#include <atomic>

// The VU meter: the mid signal's running sum of squares over a block, turned
// at the block's end into the level of a needle on a spring, published for the
// editor. The sums and the needle are the audio thread's; levelDb is the one
// value another thread reads.
class VuMeter
{
public:
    // Clears the running sum and rests the needle at -60 dB, published.
    void park()
    {
        sumSquares = 0.0;
        sampleCount = 0;
        velocity = 0.0f;
        positionDb = -60.0f;
        levelDb.store(-60.0f, std::memory_order_relaxed);
    }

    // Adds one sample of a stereo pair (its mid signal) to the block's sum.
    void add(double left, double right)
    {
        const double mid = (left + right) / 2.0;
        sumSquares += mid * mid;
        ++sampleCount;
    }

    // Block end: moves the needle toward the block's level plus the channel
    // model's calibration offset and publishes it; a block without metered
    // samples leaves the needle where it is.
    void endBlock(int numSamples, double sampleRate, bool mixerCalibration);

    // The published needle, -60..+6 dB (any thread).
    float level() const { return levelDb.load(std::memory_order_relaxed); }

    double sumSquares = 0.0; // squared mid samples of the current block
    int sampleCount = 0;     // samples in sumSquares
    float positionDb = -60.0f;
    float velocity = 0.0f;              // dB/s
    std::atomic<float> levelDb{-60.0f}; // the published needle
};
