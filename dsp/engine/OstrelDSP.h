#pragma once

#include "tape/DbxDecoder.h"
#include "output/GainCompensation.h"
#include "output/Ghost.h"
#include "legacy/LegacyChannelModel.h"
#include "output/LegacyOutput.h"
#include "blocks/LinearRamp.h"
#include "mixer/MixerChannelStage.h"
#include "output/MixerOutputAmplifier.h"
#include "blocks/NoiseGen.h"
#include "blocks/StereoOversampler.h"
#include "output/SwitchPositionGains.h"
#include "tape/TapeHiss.h"
#include "tape/TapePlayback.h"
#include "tape/TapeRecordStage.h"
#include "tape/TrackCrosstalk.h"
#include "tape/Transport.h"
#include "output/VuMeter.h"

#include <atomic>
#include <cstdint>

// The tape machine engine: the double-precision signal chain of a four-track
// cassette recorder for two channels. One plain object, held by value by the
// processor; every buffer is a fixed array inside it, so nothing is allocated
// after construction.
//
// Threads: the constructor, prepare() and reset() from releaseResources run on
// the message thread while no block is processed. processBlock(), setDbx(),
// serviceReseedRequest() and reset() for a host reset request run on the audio
// thread at block start. The message thread may call requestReseed() and
// store mixerModel at any time; the audio thread takes both at block start.

// The random generators the tape stages of one channel share.
struct OstrelChannelDSP
{
    // [0] hiss peak and high-pass sources, dropout draws; [1] hiss low-pass
    // source, slow drift; [2] modulation noise; [3] wow/flutter drift noise.
    NoiseGen noise[4];
};

class OstrelDSP
{
public:
    OstrelDSP();

    // ---- Lifecycle -------------------------------------------------------

    // Readies the engine for a sample rate: clears, reseeds, picks the
    // oversampling factor and smear length, snaps the smoothers and the
    // crossfades, computes every coefficient. A rate that is not finite or
    // below kMinSampleRate keeps the previous rate.
    void prepare(double newSampleRate);

    // Lowest sample rate the engine accepts. Far below any audio rate the
    // filter designs leave their stable range (a few hertz give output of
    // 1e28), so such a rate is refused like a negative one.
    static constexpr double kMinSampleRate = 8000.0;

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
    void parkMeter() { meter.park(); }
    // The published meter needle, -60..+6 dB (any thread).
    float meterLevelDb() const { return meter.level(); }
    // The automatic gain compensation's targets for the next block.
    void setCompensationTargets(const GainCompensation::Targets& targets) { compensation.setTargets(targets); }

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

    // ---- Per-block values of the stages (block start, after the tape curve inputs) ----

    // driveAmount, driveGainTarget, the record stage's slew amount, the
    // playback's and the crosstalk's block values.
    void updateTapePathBlockValues();

    // ---- Per-sample stages, in signal order ------------------------------
    // Each takes the stereo pair in place; the frame calls them once per
    // processed (not bypassed) sample.

    // MIXER channel model: sanitised input pair -> MIXER pair (runs while modelMix > 0).
    void processMixerModel(double& left, double& right);
    // Its host-rate input section with the trim and gain-mode refreshes; the
    // oversampled core and the output section follow.
    void processMixerModelInput(double& left, double& right);

    // Record, playback, transport, hiss, dropout scheduling and dbx:
    // (Lx, Rx) -> tape pair (runs while tapeInMix > 1e-4).
    void processTape(double& left, double& right);
    // The oversampled record stage of both channels: (Lx, Rx) -> (tL, tR).
    void processTapeOversampled(double& left, double& right);
    // The record stage's drive gain and the share of its treble-loss
    // low-pass in the blend, for this sample.
    void setRecordSampleValues() { tapeRecord.setSampleValues(driveGain, 0.45 * driveSmoothed); }
    // The rest of processTape after the record stage: (tL, tR) -> tape pair.
    void processTapePlayback(double& left, double& right);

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
    GainCompensation compensation; // the automatic gain compensation's ramps
    float tapeType = 1.0f;
    bool dbxOn = false; // written only through setDbx
    float lastLowGain = -1.0f, lastHighGain = -1.0f, lastWear = -1.0f, lastSpeed = -1.0f, lastTapeDrive = -1.0f,
          lastBias = -1.0f, lastTapeType = -1.0f;

    // ---- Meter -----------------------------------------------------------
    VuMeter meter;

    // ---- Smoothed controls ----------------------------------------------
    double driveSmoothed = 0.0, inputCubeSmoothed = 0.5, outputGainSmoothed = 1.0, blendSmoothed = 0.0,
           gainModeSmoothed = 0.0, flutterSmoothed = 0.0, wearSmoothed = 0.0, biasSmoothed = 0.5;
    double driveGainTarget = 1.0, driveGain = 1.0;
    double lowGainSmoothed = 0.5, highGainSmoothed = 0.5;
    bool bypass = false;
    double processMix = 1.0, tapeInMix = 1.0;

    // ---- Coefficient set (updateCoefficients) ----------------------------
    int channelOversampling = 4;
    int tapeOversampling = 4;
    double driveSmoothCoeff = 0.0, inputSmoothCoeff = 0.0, outputSmoothCoeff = 0.0, blendSmoothCoeff = 0.0,
           gainModeSmoothCoeff = 0.0, bypassSmoothCoeff = 0.0, flutterSmoothCoeff = 0.0, wearSmoothCoeff = 0.0,
           biasSmoothCoeff = 0.0, eqSmoothCoeff = 0.0, tapeInSmoothCoeff = 0.0;

    // ---- Channels and oversampling filters -------------------------------
    OstrelChannelDSP channels[2];
    LegacyChannelModel legacyModel; // the LEGACY channel model of both channels
    TrackCrosstalk crosstalk;       // crosstalk between the two tracks, before the record stage
    TapeRecordStage tapeRecord;     // the oversampled record stage of both channels
    TapePlayback tapePlayback;      // playback filters, bias tone, spacing loss and head bump of both channels
    StereoOversampler tapeOversampler;
    Transport transport;       // wow, flutter, modulation noise and dropouts of both channels
    TapeHiss hiss;             // hiss and the tape's output clipper of both channels
    DbxDecoder dbx;            // dbx expander and de-emphasis of the pair
    Ghost ghost;               // Ghost echo and smear of the pair
    LegacyOutput legacyOutput; // the LEGACY model's output clips, fader and DC blocker
    MixerChannelStage mixerChannel;
    MixerOutputAmplifier mixerOutput; // the MIXER model's output amplifier of both channels
    StereoOversampler mixerOversampler;

    // ---- Channel-model crossfade ----------------------------------------
    double modelMix = 0.0;             // 1 = MIXER only
    double modelMixStep = 1.0 / 882.0; // 1 / (0.02 * sampleRate)
    bool modelMixPrimed = false;       // set by the first block with samples
    double mixerFaderSmoothed = 0.0;
    double mixerOutputGainSmoothed = 1.0;

    // ---- MIXER coefficient set (prepareMixer, updateMixer*) -------------
    double lastMixerFader = -1.0, lastMixerGainMode = -1.0;

    // ---- Per-block values (set at block start, read by the stages) -------
    double underBias = 0.0, overBias = 0.0; // 0..1, at most one non-zero
    bool blockTargetIsMixer = false;        // the model read at block start
    double driveAmount = 0.0;               // target of driveSmoothed

private:
    // Targets of the per-sample smoothers and the channel-model crossfade's
    // step, fixed for a block.
    struct SampleTargets
    {
        double process = 1.0, inputCube = 0.0, mixerFader = 0.0, gainMode = 0.0, modelStep = 0.0, tapeIn = 1.0,
               outputGain = 1.0;
    };
    // One sample's move of the smoothed controls that move on every sample,
    // bypassed or not, and of the channel-model crossfade.
    inline void advanceSampleControls(const SampleTargets& targets);
    // Tape-in pair -> host output pair, in place: Ghost, the output stage, the
    // bypass fade against the input and the non-finite guard (a non-finite or
    // out-of-range result outputs zero and clears the state once per block).
    // Returns true when this sample cleared the state.
    inline bool processOutputSection(double inL, double inR, double& left, double& right,
                                     bool& stateClearedThisBlock);

    // The frame's two long serial chains side by side (MixerBesideTape.cpp).
    // True when the MIXER model alone feeds the tape and no control the
    // overlap depends on moves any more in this block.
    bool mixerBesideTapeApplies(const SampleTargets& targets) const;
    // Samples from..to-1 of the block, with each sample's MIXER model run
    // beside the previous sample's record stage; the same bits as the
    // per-sample frame.
    void processMixerBesideTape(float* left, float* right, int from, int to, const SampleTargets& targets,
                                bool& stateClearedThisBlock);
    // The record stage of one sample (tape pair, in place) beside the whole
    // MIXER model of the next (mixer pair: input in, MIXER output out).
    void recordTapeBesideMixerModel(double& tapeL, double& tapeR, double& mixerL, double& mixerR);

    // Replaces any non-finite parameter mirror by its last finite value.
    void sanitiseParameterMirrors();
    // Snaps the smoothed controls to the mirrors (shared by prepare and reset).
    void snapSmoothedControls();

    // Last finite value of each float parameter mirror.
    struct FiniteMirrors
    {
        float inputGain = 0.5f, lowGain = 0.5f, highGain = 0.5f, tapeDrive = 0.0f, wowFlutter = 0.0f, wear = 0.0f,
              bias = 0.5f, speed = 0.0f, outputLevel = 0.5f, blend = 0.0f, tapeType = 1.0f;
    } lastFinite;

    std::atomic<uint32_t> pendingNoiseSeed{0x9e3779b1u};
    std::atomic<bool> reseedRequested{false};
};
