#pragma once

#include "output/GainCompensation.h"
#include "output/LegacyOutput.h"
#include "output/MixerOutputAmplifier.h"
#include "output/VuMeter.h"

// The output stage: the MIXER output amplifier or the LEGACY output (or both,
// crossfaded while the channel model changes), the automatic gain
// compensation ramps and the meter's running sum.
class OutputStage
{
public:
    // One sample's positions of the engine's fades and smoothed gains.
    struct SampleValues
    {
        double modelMix;                  // channel-model crossfade, 1 = MIXER only
        bool meterMixer;                  // the block's target model is MIXER (the meter follows it)
        double legacyFader;               // the LEGACY output fader's smoothed gain
        double mixerFader;                // the MIXER amplifier's smoothed drive
        double tapeInMix, hotMix, dbxMix; // the switch crossfades the compensation follows
    };

    // Clears the amplifiers' memories.
    void reset()
    {
        mixerOutput.reset();
        legacyOutput.reset();
    }

    // The Ghost pair -> the processed pair, in place.
    void process(double& left, double& right, const SampleValues& values);

    GainCompensation compensation;    // the automatic gain compensation's ramps
    MixerOutputAmplifier mixerOutput; // the MIXER model's output amplifier of both channels
    LegacyOutput legacyOutput;        // the LEGACY model's output clips, fader and DC blocker
    VuMeter meter;
};
