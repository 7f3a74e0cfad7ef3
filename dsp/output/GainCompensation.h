#pragma once

#include "blocks/LinearRamp.h"
#include "output/SwitchPositionGains.h"

// The automatic gain compensation after the tape: a level ramp for each
// channel model and an amount ramp that fades the compensation in and out.
// The processor sets the ramps' targets between blocks; the output stage
// advances them once per processed sample.
class GainCompensation
{
public:
    LinearRamp legacyGain, mixerGain; // compensation of each channel model
    LinearRamp amount;                // 0 off .. 1 fully applied
    // The compensation of each model at every position of the level switches.
    // When the processor fills them (and sets the flag), the compensation
    // follows the signal path's switch crossfades instead of legacyGain and
    // mixerGain (SwitchPositionGains.h); engine-only users keep one ramp.
    SwitchPositionGains legacyAtSwitchPosition, mixerAtSwitchPosition;
    bool atEverySwitchPosition = false;

    // 50 ms ramps at a sample rate, both gains at 1 and the amount at 0.
    void prepare(double sampleRate);

    // One channel model's compensation gain for a block: at the present
    // positions of the level switches and at each of their positions.
    struct ModelGains
    {
        float present = 1.0f;
        float tapeOut[2] = {1.0f, 1.0f};                   // [gain mode: CLEAN, HOT]
        float tapeIn[2][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}}; // [dbx off, on][gain mode]
    };
    // One block's targets of every ramp; `on` is the auto gain switch.
    struct Targets
    {
        ModelGains legacy, mixer;
        bool on = false;
    };
    // Points every ramp at the targets, and from then on follows the switch
    // crossfades with the per-position gains.
    void setTargets(const Targets& targets);

    // The amount and both models' gains of one sample.
    struct Step
    {
        float amount, legacyGain, mixerGain;

        // Compensates a LEGACY or a MIXER pair in place.
        void applyToLegacy(double& left, double& right) const
        {
            left = apply(left, legacyGain, amount);
            right = apply(right, legacyGain, amount);
        }
        void applyToMixer(double& left, double& right) const
        {
            left = apply(left, mixerGain, amount);
            right = apply(right, mixerGain, amount);
        }
    };
    // Advances every ramp once. The crossfade positions of the signal path
    // (each 0..1: tape in, HOT, dbx) are used while atEverySwitchPosition.
    Step advance(double tapeInMix, double hotMix, double dbxMix);

    // x * gain * amount + x * (1 - amount): the amount fades the gain in and out.
    static double apply(double x, float gain, float amount)
    {
        const float dry = 1.0f - amount;
        return x * gain * amount + x * dry;
    }
};
