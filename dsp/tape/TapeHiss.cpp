/*
 * Designs the hiss filters for a sample rate and tape type, sets per-block levels from wear, speed
 * and under-bias, and adds the filtered noise to each channel's transported sample. setBlockValues
 * reads typeLevel, so prepare must run first.
 */
#include "tape/TapeHiss.h"
#include "blocks/OnePole.h"
#include "blocks/SoftClip.h"
#include "tape/TapeFilterDesign.h"

#include <algorithm>
#include <cmath>

void TapeHiss::prepare(double sampleRate, double tapeType, const BiquadCoeffs& playbackLowPass)
{
    const double fs = sampleRate;
    const double t = tapeType;
    const double u = 1.0 - t;
    // For example, tapeType 0.5 gives a level of 2.25e-4 and a peak of 1.25 dB at 3600 Hz.
    coeffs.typeLevel = 3e-4 * u + 1.5e-4 * t;
    const double peakHz = 3200.0 * u + 4000.0 * t;
    const double peakDb = 1.5 * u + 1.0 * t;

    // An amplitude of 10^(peakDb/40) makes the centre gain A^2 equal to peakDb decibels.
    coeffs.peak = designPeaking(limitDesignFrequency(peakHz, fs), fs, std::pow(10.0, peakDb / 40.0), 0.3);
    coeffs.lowPass = designTapeLowPass(limitDesignFrequency(400.0, fs), fs);
    coeffs.highPass = designTapeHighPass(limitDesignFrequency(4500.0, fs), fs);
    coeffs.playback = playbackLowPass;
    coeffs.smoothLp = one_pole::angularCornerCoeff(50265.482457440005, fs); // 8 kHz
    coeffs.envelope = one_pole::timeConstantCoeff(0.030, fs);
}

void TapeHiss::reset()
{
    for (ChannelState& ch : channels)
        ch = ChannelState{};
}

void TapeHiss::setBlockValues(double wear, double speed, double underBias)
{
    const double w = wear;
    const double a = std::max(0.0, w - 0.45) / 0.55; // hiss grows from wear 0.45
    level = (0.018 * (a * a * a) + a * coeffs.typeLevel) * (1.0 + 0.6 * speed) * (1.0 + 2.0 * underBias);

    const double w2 = w * w;
    // Both shares scale with level, so a zero level silences every source; the two dulling shares
    // always sum to 1.
    lowShare = 0.008 * w2 * level;
    brightShare = 0.005 * w2 * level;
    undulledShare = 1.0 - 0.5 * w;
    dulledShare = 0.5 * w;
}

double TapeHiss::process(int channel, double transported, double undimmedRead, NoiseGen* noise)
{
    ChannelState& ch = channels[channel];

    // Three noise sources, drawn and filtered every sample whatever the level.
    const double peak = ch.peak.process(noise[0].next(), coeffs.peak);
    const double low = ch.lowPass.process(noise[1].next(), coeffs.lowPass);
    // This is the second draw from noise[0] this sample; TapePath's dropout scheduling reads the
    // same generator afterwards.
    const double bright = ch.highPass.process(noise[0].next(), coeffs.highPass);

    double hiss = level * peak + lowShare * low + brightShare * bright;
    // At level 0 the hiss is already 0, so the filter is skipped and keeps its state.
    if (level > 0.0)
        hiss = ch.playback.process(hiss, coeffs.playback);

    one_pole::lowPass(ch.smoothLp, hiss, coeffs.smoothLp);
    one_pole::lowPass(ch.envelope, std::abs(undimmedRead), coeffs.envelope);

    // Worn tape dulls its own hiss; the programme pumps it (40 % in silence,
    // full level once the envelope reaches 1/3).
    const double dulledHiss = undulledShare * hiss + dulledShare * ch.smoothLp;
    // For example, an envelope of 0.1 gives 0.4 + 0.6 * 0.3 = 0.58.
    const double pumping = 0.4 + 0.6 * std::min(1.0, 3.0 * ch.envelope);
    const double y = transported + dulledHiss * pumping;

    return softClipADAA(y, ch.clipMemory, 0.8, 0.2);
}
