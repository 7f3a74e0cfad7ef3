#pragma once

#include "legacy/LegacyChannelModel.h"
#include "mixer/MixerChannelModel.h"
#include "output/Ghost.h"
#include "output/OutputStage.h"
#include "tape/TapePath.h"

#include <atomic>
#include <cstdint>

// The tape machine engine: the double-precision signal chain of a four-track
// cassette recorder for two channels. One plain object, held by value by the
// processor; every buffer is a fixed array inside it, so nothing is allocated
// after construction.
//
// A thin frame over its sections, in signal order: the MIXER or the LEGACY
// channel model (crossfaded), the tape path, Ghost and the output stage. The
// engine keeps the parameter mirrors, the smoothed controls and the fades
// between sections, and hands each section its block values at block start
// and its smoothed values per sample (BlockFrame.cpp).
//
// Threads: the constructor, prepare() and reset() from releaseResources run on
// the message thread while no block is processed. processBlock(), setDbx(),
// serviceReseedRequest() and reset() for a host reset request run on the audio
// thread at block start. The message thread may call requestReseed() and
// store mixerModel at any time; the audio thread takes both at block start.
class OstrelDSP
{
public:
    OstrelDSP();

    // ---- Lifecycle -------------------------------------------------------

    // Readies the engine for a sample rate: clears, reseeds, picks the
    // oversampling factor and smear length, snaps the smoothers and the
    // crossfades, computes every coefficient. A rate that isUsableSampleRate
    // refuses keeps the previous rate.
    void prepare(double newSampleRate);

    // Lowest sample rate the engine accepts. Far below any audio rate the
    // filter designs leave their stable range (a few hertz give output of
    // 1e28), so such a rate is refused like a negative one.
    static constexpr double kMinSampleRate = 8000.0;

    // Highest sample rate the engine accepts: four times the highest rate
    // hosts commonly run (192 kHz). Its fixed lines hold it (the 4 ms smear
    // fits its 4096-sample line up to about 1 MHz); at rates far beyond (a
    // host's 1e300) the output falls silent, so they are refused like a low one.
    static constexpr double kMaxSampleRate = 768000.0;

    // A rate prepare() takes: finite and from kMinSampleRate to kMaxSampleRate.
    static constexpr bool isUsableSampleRate(double rate) noexcept
    {
        return rate >= kMinSampleRate && rate <= kMaxSampleRate; // false for NaN
    }

    // Clears all signal state, reseeds, parks the meter and snaps the smoothed
    // controls to the parameter mirrors.
    void reset();

    // Clears both channels, the crosstalk, all oversampling filters and the MIXER state.
    void clearState();
    // Clears the MIXER-model state and reseeds its hiss generators.
    void clearMixerState();
    // Clears the LEGACY-model state (with the LEGACY output memories).
    void clearLegacyState();

    // Seeds the eight NoiseGen states from noiseSeed, then the MIXER generators.
    void seedNoise();
    // Seeds the two MIXER hiss generators from noiseSeed.
    void seedGaussianNoise();

    // Switches dbx; switching on from off restarts both dbx detectors.
    void setDbx(bool on);

    // Message thread: asks the audio thread to take `seed` (0 means
    // 0x9e3779b1) and reseed every generator before its next block.
    void requestReseed(uint32_t seed);
    // Audio thread (also prepare and reset): serves a pending reseed request.
    // The processor calls it at block start before it serves a reset request.
    void serviceReseedRequest();
    // The seed a saved state should carry: a pending request's, else noiseSeed.
    uint32_t requestedNoiseSeed() const;

    // Processes numSamples samples in place; either pointer may be null (that
    // side is processed from silence and not written).
    void processBlock(float* left, float* right, int numSamples);

    // ---- What the processor asks between blocks --------------------------

    // Bypass is on and its fade has reached the input: a block would pass the
    // input through unchanged.
    bool bypassFadeFinished() const { return bypass && processMix < 1e-4; }
    // Rests the meter's needle at -60 dB and clears its running sum.
    void parkMeter() { output.meter.park(); }
    // The published meter needle, -60..+6 dB (any thread).
    float meterLevelDb() const { return output.meter.level(); }
    // The automatic gain compensation's targets for the next block.
    void setCompensationTargets(const GainCompensation::Targets& targets) { output.compensation.setTargets(targets); }

    // ---- Coefficient designs (run at prepare and at block start) ---------

    // Tape, transport, hiss, dbx, LEGACY and smoothing coefficients.
    void updateCoefficients();
    // MIXER set-up at the end of prepare.
    void prepareMixer();
    // Trim coefficients from mixerFaderSmoothed.
    void updateMixerInputFader();
    // Gain-mode coefficients from gainModeSmoothed.
    void updateMixerGainMode();
    // Tone stack from the smoothed EQ pots and the oversampled rate (only when they changed).
    void updateMixerEq();

    // ---- Per-sample sections, in signal order ----------------------------
    // Each takes the stereo pair in place; the frame calls them once per
    // processed (not bypassed) sample.

    // MIXER channel model: sanitised input pair -> MIXER pair (runs while
    // modelMix > 0), with the trim and gain-mode refreshes.
    void processMixerModel(double& left, double& right);
    // Output stage: Ghost pair -> processed pair (MIXER amplifier, LEGACY
    // output or both by modelMix), compensation ramps and meter sums.
    void processOutputStage(double& left, double& right);

    // ---- Public inputs (written by the processor between blocks) ---------

    std::atomic<uint32_t> noiseSeed{0x9e3779b1u};
    std::atomic<bool> mixerModel{false}; // true = MIXER, false = LEGACY; read once per block
    double sampleRate = 44100.0;
    double lastSampleRate = 0.0;
    float inputGain = 0.5f, lowGain = 0.5f, highGain = 0.5f;
    bool gainMode = false;
    float tapeDrive = 0.0f, wowFlutter = 0.0f, wear = 0.0f;
    float bias = 0.5f;
    float speed = 0.0f;
    bool tapeIn = true;
    float outputLevel = 0.5f;
    float blend = 0.0f;
    float tapeType = 1.0f;
    bool dbxOn = false; // written only through setDbx
    float lastLowGain = -1.0f, lastHighGain = -1.0f, lastWear = -1.0f, lastSpeed = -1.0f, lastTapeDrive = -1.0f,
          lastBias = -1.0f, lastTapeType = -1.0f;

    // ---- Smoothed controls ----------------------------------------------
    double driveSmoothed = 0.0, inputCubeSmoothed = 0.5, outputGainSmoothed = 1.0, blendSmoothed = 0.0,
           gainModeSmoothed = 0.0, flutterSmoothed = 0.0, wearSmoothed = 0.0, biasSmoothed = 0.5;
    double driveGain = 1.0;
    double lowGainSmoothed = 0.5, highGainSmoothed = 0.5;
    bool bypass = false;
    double processMix = 1.0, tapeInMix = 1.0;

    // ---- Smoothing coefficients and oversampling (updateCoefficients) ---
    int channelOversampling = 4;
    int tapeOversampling = 4;
    double driveSmoothCoeff = 0.0, inputSmoothCoeff = 0.0, outputSmoothCoeff = 0.0, blendSmoothCoeff = 0.0,
           gainModeSmoothCoeff = 0.0, bypassSmoothCoeff = 0.0, flutterSmoothCoeff = 0.0, wearSmoothCoeff = 0.0,
           biasSmoothCoeff = 0.0, eqSmoothCoeff = 0.0, tapeInSmoothCoeff = 0.0;

    // ---- Sections, in signal order --------------------------------------
    OstrelChannelDSP channels[2];   // the tape stages' noise generators of each channel
    MixerChannelModel mixer;        // the MIXER channel model of both channels
    LegacyChannelModel legacyModel; // the LEGACY channel model of both channels
    TapePath tape;                  // crosstalk, record, playback, transport, hiss and dbx
    Ghost ghost;                    // Ghost echo and smear of the pair
    OutputStage output;             // output amplifiers, gain compensation and the meter

    // ---- Channel-model crossfade ----------------------------------------
    double modelMix = 0.0;             // 1 = MIXER only
    double modelMixStep = 1.0 / 882.0; // 1 / (0.02 * sampleRate)
    bool modelMixPrimed = false;       // set by the first block with samples
    double mixerFaderSmoothed = 0.0;
    double mixerOutputGainSmoothed = 1.0;

    // ---- MIXER refresh detectors (prepareMixer, updateMixer*) -----------
    double lastMixerFader = -1.0, lastMixerGainMode = -1.0;

    // ---- Per-block values (set at block start, read by the sections) ----
    double underBias = 0.0, overBias = 0.0; // 0..1, at most one non-zero
    bool blockTargetIsMixer = false;        // the model read at block start

private:
    // Targets of the per-sample smoothers and the channel-model crossfade's
    // step, fixed for a block.
    struct SampleTargets
    {
        double process = 1.0, inputCube = 0.0, mixerFader = 0.0, gainMode = 0.0, modelStep = 0.0, tapeIn = 1.0,
               outputGain = 1.0;
    };

    // Block start: the slow controls, the coefficient redesign when they
    // moved, every section's block values; returns the per-sample targets.
    SampleTargets startBlock(int numSamples);

    // The smoothed controls the MIXER model reads, each with its target and
    // coefficient: `visit(value, target, coeff)` for each. The per-sample
    // advance moves them, and the overlapped frame runs only while they rest.
    template <class Visit>
    void forEachMixerControl(const SampleTargets& targets, Visit&& visit);

    // One sample's move of the smoothed controls that move on every sample,
    // bypassed or not, and of the channel-model crossfade.
    inline void advanceSampleControls(const SampleTargets& targets);
    // The values the tape path reads on this sample.
    TapePath::SampleControls tapeControls() const { return {driveGain, driveSmoothed, flutterSmoothed, dbxOn}; }
    // The MIXER model's trim and gain-mode refreshes and its input level.
    inline double mixerInputLevel();
    // Sanitised input pair -> channel pair: the MIXER and the LEGACY model,
    // crossfaded by modelMix.
    inline void processChannelModels(double& left, double& right);
    // Tape-in pair -> host output pair, in place: Ghost, the output stage, the
    // bypass fade against the input and the non-finite guard (a non-finite or
    // out-of-range result outputs zero and clears the state once per block).
    // Returns true when this sample cleared the state.
    inline bool processOutputSection(double inL, double inR, double& left, double& right,
                                     bool& stateClearedThisBlock);

    // The frame's two long serial chains side by side: true when the MIXER
    // model alone feeds the tape and no control the overlap depends on moves
    // any more in this block.
    bool mixerBesideTapeApplies(const SampleTargets& targets);
    // Samples from..to-1 of the block, with each sample's MIXER model run
    // beside the previous sample's record stage; the same bits as the
    // per-sample frame.
    void processMixerBesideTape(float* left, float* right, int from, int to, const SampleTargets& targets,
                                bool& stateClearedThisBlock);

    // Replaces any non-finite parameter mirror by its last finite value.
    void sanitiseParameterMirrors();
    // Snaps the smoothed controls to the mirrors (shared by prepare and reset).
    void snapSmoothedControls();
    // Keeps the inputs of the coefficient designs, which the block start
    // compares to decide on a redesign (shared by prepare and the block start).
    void rememberCoefficientInputs();

    // Last finite value of each float parameter mirror.
    struct FiniteMirrors
    {
        float inputGain = 0.5f, lowGain = 0.5f, highGain = 0.5f, tapeDrive = 0.0f, wowFlutter = 0.0f, wear = 0.0f,
              bias = 0.5f, speed = 0.0f, outputLevel = 0.5f, blend = 0.0f, tapeType = 1.0f;
    } lastFinite;

    std::atomic<uint32_t> pendingNoiseSeed{0x9e3779b1u};
    std::atomic<bool> reseedRequested{false};
};
