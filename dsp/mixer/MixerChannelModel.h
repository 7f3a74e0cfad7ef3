#pragma once

#include "blocks/StereoOversampler.h"
#include "mixer/MixerChannelStage.h"

// The MIXER channel model of both channels: the channel stage's host-rate
// input section, its oversampled core between the up- and downsampler, and
// its host-rate output section. The engine refreshes the stage's trim and
// gain-mode coefficients while their smoothed controls move.
class MixerChannelModel
{
public:
    // The stage's coefficients for a host rate and the oversampling filters
    // for `oversampling` sub-samples; clears the stage values.
    void prepare(double sampleRate, int oversampling)
    {
        oversampler.prepare(oversampling);
        stage.prepare(sampleRate, oversampling);
    }
    // Clears the stage values and the oversampling filters; the hiss
    // generators are left alone.
    void clear()
    {
        stage.clear();
        oversampler.reset();
    }

    // The sanitised input pair -> the MIXER pair, in place; `level` is the
    // input knob's attenuation (its lower half).
    void process(double& left, double& right, double level)
    {
        stage.processInput(left, right, level);
        processCore(left, right, [](StereoOversampler& os, double& l, double& r, auto& sub) { os.process(l, r, sub); });
        stage.processOutput(left, right);
    }

    // The oversampled core of one sample, in place, run by
    // `run(oversampler, left, right, subSample)`: either alone or beside
    // another oversampled model (StereoOversampler::processAlongside).
    template <class Run>
    void processCore(double& left, double& right, Run&& run)
    {
        MixerChannelStage::CoreState core = stage.loadCore();
        auto channelSubSample = [&](StereoLanes& sub) { stage.process(sub, core); };
        run(oversampler, left, right, channelSubSample);
        stage.storeCore(core);
    }

    MixerChannelStage stage;
    StereoOversampler oversampler;
};
