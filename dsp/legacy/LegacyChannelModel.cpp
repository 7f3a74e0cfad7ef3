/*
 * Keeps the LEGACY channel model's per-channel memories and its coefficients apart. prepare()
 * fixes the oversampling factor and clears the memories. design() rewrites only the coefficients,
 * so it can run again whenever the rate or the EQ moves without a click from cleared state.
 * process() reads both: the high-pass and input level run at the host rate, the HOT stages and
 * shelves run per sub-sample inside the oversampler, and the low-pass and clip run back at the
 * host rate.
 */
#include "legacy/LegacyChannelModel.h"

#include "blocks/ShelfDesign.h"
#include "blocks/SoftClip.h"
#include "tape/TapeFilterDesign.h"

void LegacyChannelModel::prepare(int oversampling)
{
    oversampler.prepare(oversampling);
    reset();
}

void LegacyChannelModel::design(double sampleRate, double lowGain, double highGain)
{
    // The shelves run at the oversampled rate.
    const double rate = sampleRate * oversampler.getFactor();
    // The EQ controls map linearly to shelf gain: (gain - 0.5) * 30 gives -15 dB at 0, 0 dB at 0.5
    // and +15 dB at 1. The design rate is the oversampled one, for example 44100 * 8 = 352800 Hz.
    coeffs.highShelf = makeFirstOrderHighShelf(limitDesignFrequency(6500.0, rate), (highGain - 0.5) * 30.0, rate);
    coeffs.lowShelf = makeFirstOrderLowShelf(limitDesignFrequency(100.0, rate), (lowGain - 0.5) * 30.0, rate);
    // The high-pass and low-pass run outside the oversampler, so they are designed at the host
    // rate.
    coeffs.highPass = designTapeHighPass(limitDesignFrequency(10.0, sampleRate), sampleRate);
    // One-pole form a = 1 / (fs * k + 1). At 44.1 kHz, fs * k is about 0.585, so a is about 0.63.
    coeffs.lowPass = 1.0 / (sampleRate * 1.326291192432374e-05 + 1.0);
}

void LegacyChannelModel::reset()
{
    for (ChannelState& ch : channels)
        ch = ChannelState{};
    oversampler.reset();
}

void LegacyChannelModel::process(double& left, double& right, double inputLevel, double hotDrive, double gainAmount)
{
    double pair[2] = {left, right};
    for (int c = 0; c < 2; ++c)
        pair[c] = channels[c].highPass.process(pair[c], coeffs.highPass) * inputLevel;

    const double d = hotDrive;
    const double g = gainAmount;
    // Below this threshold both saturation stages are skipped entirely, so a fully faded-out gain
    // mode leaves the preamp exactly linear.
    const bool hot = g > 1e-4;
    // Stage one's small-signal gain blends toward 0.3 + 0.7 D, stage two's toward 0.5 D + 0.5.
    const double stageOneGain = 0.3 + 0.7 * d;
    const double stageTwoDrive = 0.7 * d;
    const double stageTwoGain = 0.5 * d + 0.5;

    auto preampSubSample = [&](double(&sub)[2])
    {
        for (int c = 0; c < 2; ++c)
        {
            ChannelState& ch = channels[c];
            double u = sub[c];
            if (hot)
                u = u + g * (fastTanh(d * u) / d * stageOneGain - u);
            u = ch.lowShelf.process(u, coeffs.lowShelf);
            u = ch.highShelf.process(u, coeffs.highShelf);
            if (hot)
                u = u + g * (fastTanh(stageTwoDrive * u) / stageTwoDrive * stageTwoGain - u);
            sub[c] = u;
        }
    };
    // The oversampler calls the lambda once per sub-sample, so the shelf memories advance at the
    // oversampled rate.
    oversampler.process(pair[0], pair[1], preampSubSample);

    for (int c = 0; c < 2; ++c)
    {
        ChannelState& ch = channels[c];
        // Not one_pole::lowPass: the offset is added last here, which rounds differently.
        ch.lowPass = ch.lowPass + (pair[c] - ch.lowPass) * coeffs.lowPass + 1e-20;
        pair[c] = softClipADAA(ch.lowPass, ch.clipMemory, 0.9, 0.1);
    }
    left = pair[0];
    right = pair[1];
}
