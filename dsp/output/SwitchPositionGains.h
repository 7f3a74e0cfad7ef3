#pragma once

#include "blocks/LinearRamp.h"

// The automatic gain compensation of one channel model at every position of
// the three switches that move the level most: tape in or out, the gain mode,
// and dbx (which acts only with the tape in). Each position has its own 50 ms
// ramp, so a change of the continuous controls still glides as before.
//
// Why per position: the signal path crossfades these switches (tape in 5 ms,
// gain mode 10 ms, dbx 50 ms, each a one-pole fade), while a single
// compensation ramp would glide linearly from the old switch setting's gain to
// the new one over 50 ms, ahead of or behind the signal. Switching the tape
// out and HOT on together let the louder path through at the old, high gain:
// a transient some 25 dB above the settled level. Blended here with the
// signal path's own crossfade positions, the compensation moves with them.
struct SwitchPositionGains
{
    LinearRamp tapeOut[2];   // [gain mode: CLEAN, HOT]
    LinearRamp tapeIn[2][2]; // [dbx off, on][gain mode]

    // Ramp length and a gain of 1 at every position.
    void reset(double sampleRate, double rampSeconds)
    {
        forEach(
            [&](LinearRamp& ramp, int)
            {
                ramp.reset(sampleRate, rampSeconds);
                ramp.setCurrentAndTargetValue(1.0f);
            });
    }

    // One step of every ramp (once per processed sample, like the other ramps).
    void advance()
    {
        forEach([this](LinearRamp& ramp, int index) { current[index] = ramp.getNextValue(); });
    }

    // The gain for the crossfade positions of the signal path (each 0..1: tape
    // in, HOT, dbx). The signal at a crossfade is the weighted sum of the
    // settings' signals, so its level is the weighted sum of their levels; the
    // gain that levels it is the inverse of the weighted sum of the inverse
    // gains. A crossfade within 1e-4 of its end counts as settled, so a
    // settled path gets exactly its own position's gain.
    float blended(double tapeInMix, double hotMix, double dbxMix) const
    {
        const double t = settled(tapeInMix), h = settled(hotMix), d = settled(dbxMix);
        const double weights[6] = {(1.0 - t) * (1.0 - h), (1.0 - t) * h,     t * (1.0 - d) * (1.0 - h),
                                   t * (1.0 - d) * h,     t * d * (1.0 - h), t * d * h};

        double level = 0.0;
        for (int k = 0; k < 6; ++k)
        {
            if (weights[k] == 1.0)
                return current[k];
            if (weights[k] > 0.0)
                level += weights[k] / static_cast<double>(std::max(current[k], kQuietestGain));
        }
        return static_cast<float>(1.0 / level);
    }

private:
    // -80 dB: the quietest compensation there is (the tables stay far above).
    static constexpr float kQuietestGain = 1.0e-4f;

    static double settled(double mix) { return mix >= 1.0 - 1e-4 ? 1.0 : (mix <= 1e-4 ? 0.0 : mix); }

    // Positions in the order of the weights in blended().
    template <typename Function>
    void forEach(Function&& function)
    {
        function(tapeOut[0], 0);
        function(tapeOut[1], 1);
        function(tapeIn[0][0], 2);
        function(tapeIn[0][1], 3);
        function(tapeIn[1][0], 4);
        function(tapeIn[1][1], 5);
    }

    float current[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};
