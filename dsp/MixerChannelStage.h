#pragma once

#include "StereoLanes.h"

#include <cstdint>

// The MIXER channel circuit of both channels: host-rate input level and
// coupling, the oversampled core (trim stage with its saturating preamp,
// gain-mode coupling, op-amp stage, Baxandall tone stack and inverting stage)
// and, back at the host rate, two coupling high-passes with a polarity
// inversion, the hiss floor and the level scale. The oversampling filters
// around the core belong to the caller.
//
// Every value is held as a pair, [0] left and [1] right, side by side, so the
// core runs both channels in one two-lane vector (MixerChannelCore.h); a
// saturator with a lane beyond its knees runs one lane at a time. Both give
// the bits of the core run one channel at a time.
class MixerChannelStage
{
public:
    // A coefficient of the core, held once per lane so that the two-lane path
    // loads it as one vector.
    struct alignas(16) LanePair
    {
        double lane[2] = {0.0, 0.0};

        void set(double v) { lane[0] = lane[1] = v; }
        double value() const { return lane[0]; }
    };

    // ---- Set-up (prepare time and the block start) ------------------------

    // Host- and oversampled-rate coefficients and the level scale for
    // `oversampling` sub-samples per host sample; clears the stage values.
    void prepare(double hostRate, int oversampling);
    // Zeroes every stage value; the hiss generators are left alone.
    void clear();
    // Seeds both hiss generators from the engine's noise seed.
    void seedNoise(uint32_t seed);

    // Trim coefficients for a fader position 0..1 (the trim pot's rotation).
    void setTrim(double fader);
    // Gain-mode coupling and gain for a mode amount 0 (CLEAN) .. 1 (HOT).
    void setGainMode(double amount);
    // Tone stack for the smoothed EQ controls 0..1; designs only when the pot
    // positions or the oversampled rate changed.
    void setToneStack(double lowControl, double highControl);

    // ---- Per sample ------------------------------------------------------

    // Host rate: input level and 0.88 s coupling of the pair, in place.
    void processInput(double& left, double& right, double level);
    // The core's state of both channels (lane 0 left, lane 1 right), held in
    // registers by the caller across a run of sub-samples: load, process
    // each, store.
    struct CoreState
    {
        StereoLanes preampCap, preampFeedback, gainModeCoupling, opampFeedback, eqFeedback, eq[3];
        StereoLanes preampClip, opampClip, invertingClip;
    };
    CoreState loadCore() const;
    void storeCore(const CoreState& state);

    // One oversampled sub-sample of the core, both channels, in place.
    void process(StereoLanes& x, CoreState& state);
    // The same with the state in the stage.
    void process(double& left, double& right);
    // The same sub-sample computed one channel at a time: the arithmetic
    // process() matches bit for bit, and the whole core without SSE2.
    void processOneChannelAtATime(double& left, double& right);
    // Host rate: output couplings, polarity inversion, hiss floor and level
    // scale of the pair, in place.
    void processOutput(double& left, double& right);

    // ---- Coefficients (set by the setters above; read by the engine and tests)

    // Overall level of the model's output; its inverse scales the input.
    double levelScale = 1.0, levelScaleInverse = 1.0;
    // Gain into the op-amp stage: hotGainBase in CLEAN, 9.4 dB more in HOT.
    LanePair hotGain;
    double hotGainBase = 0.0;
    // Trim node: conductances of the pot's upper section and of its lower
    // section with the series resistance, and the node equations' scales.
    LanePair trimPotConductance, trimGroundConductance, trimNodeScale, trimCapScale;
    // Tone stack, transposed direct form II (a0 = 1).
    LanePair eqB0{{1.0, 1.0}}, eqB1, eqB2, eqB3, eqA1, eqA2, eqA3;

    // ---- State of both channels, [0] left, [1] right --------------------

    alignas(16) double inputCouplingState[2] = {};
    alignas(16) double preampCapState[2] = {};
    alignas(16) double preampFeedbackState[2] = {};
    alignas(16) double gainModeCouplingState[2] = {};
    alignas(16) double opampFeedbackState[2] = {};
    alignas(16) double eqFeedbackState[2] = {};
    alignas(16) double eqState[3][2] = {};
    alignas(16) double highPass1State[2] = {};
    alignas(16) double highPass2State[2] = {};
    // Anti-aliasing memories (previous inputs) of the three saturators.
    alignas(16) double preampClipMemory[2] = {};
    alignas(16) double opampClipMemory[2] = {};
    alignas(16) double invertingClipMemory[2] = {};
    // Gaussian hiss generators (xorshift64* state and the spare value of
    // the last polar-method pair).
    uint64_t noiseState[2] = {0x9e3779b97f4a7c15ull, 0x9e3779b97f4a7c15ull};
    double spareGaussian[2] = {};
    bool hasSpareGaussian[2] = {};

private:
    // The core for channel c alone.
    double processChannel(int c, double x);
    // Next standard normal value of channel c's generator.
    double nextGaussian(int c);

    // Oversampled-rate steps of the core.
    LanePair gainModeCoeff, opampFeedbackCoeff, eqFeedbackCoeff, preampCapStep, preampFeedbackStep;
    // Host-rate couplings and the gain-mode coupling's two ends.
    double inputCouplingCoeff = 0.0, highPass1Coeff = 0.0, highPass2Coeff = 0.0;
    double gainModeCleanCoeff = 0.0, gainModeHotCoeff = 0.0;
    double hissLevel = 0.0;
    double oversampledRate = 0.0;
    double lastLowPot = -1.0, lastHighPot = -1.0, lastEqRate = 0.0;
};

#include "MixerChannelCore.h"
