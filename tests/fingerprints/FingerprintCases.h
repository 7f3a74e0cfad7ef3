#pragma once

#include "CoarseMeasure.h"
#include "EngineFixture.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Output fingerprints: a table of settings, one fixed input and a 64-bit hash
// of the output's float bits for each setting and sample rate. The same table
// and driver run the engine alone, the processor and the built plug-in, so
// all three must give the same hashes, and any change to what the engine
// outputs names the cases it touched.
namespace fingerprint
{
// Every host parameter, in the processor's units, plus the channel model
// (which is state, not a parameter): the engine's controls and the auto gain
// switch. Values are on the parameters' 0.001 grid and survive the host's
// snapping exactly (hence an output level of 0.6, not 0.715). The rate and
// seed of EngineSetup are not used: every case runs at each rate and the
// default seed.
struct Controls : engine_fixture::EngineSetup
{
    Controls()
    {
        mixer = true;
        outputLevel = 0.6f;
    }
    bool autoGain = false;
};

// The sixteen host parameters' values in host order (switches as 0 or 1).
std::array<float, 16> parameterValues(const Controls& c);

// A change of the controls that takes effect at the first block starting at
// or after `atFraction` of the input.
struct Change
{
    double atFraction;
    Controls controls;
};

struct Case
{
    std::string name;
    Controls start;
    std::vector<Change> changes; // in time order; the channel model changes only in engine-only cases
};

// The full table (the engine layer runs it at every rate).
const std::vector<Case>& allCases();
// A shorter table for the processor and the plug-in, which still moves every
// control away from its default at least once (and never switches the model).
const std::vector<Case>& layerCases();
const std::vector<double>& sampleRates();

// The input: stereo, deterministic on every platform (integer noise and a
// sine computed with basic arithmetic only), its length depending on the rate.
struct Input
{
    std::vector<float> left, right;
};
Input makeInput(double sampleRate);

// Block sizes cycled through while processing: single samples, odd sizes and
// the largest block (which a layer must be prepared for).
const std::vector<int>& blockPattern();
constexpr int maxBlockSize = 1024;

// One way of running audio: the engine, the processor or the plug-in.
class Layer
{
public:
    virtual ~Layer() = default;
    // A fresh instance at these controls, prepared for the rate and maxBlockSize.
    virtual void start(const Controls& controls, double sampleRate) = 0;
    // Takes effect from the next block on.
    virtual void set(const Controls& controls) = 0;
    virtual void process(float* left, float* right, int numSamples) = 0;
};

// What a case's output leaves behind: the exact hash, and the coarse measure
// that says how far the output moved when the hash no longer matches.
struct Fingerprint
{
    std::uint64_t hash = 0;
    Coarse coarse;
};

// Runs the case through the layer on the fixed input, hashes the output and
// takes its coarse measure.
Fingerprint fingerprintOf(const Case& c, double sampleRate, Layer& layer);

// "name@rate", the key of a case in the stored file.
std::string keyOf(const Case& c, double sampleRate);

// A line of the stored file: the hash, and the coarse measure when the line has one.
struct StoredFingerprint
{
    std::uint64_t hash = 0;
    std::optional<Coarse> coarse;
};

// The stored file: key -> stored fingerprint. A missing or unreadable file gives an empty map.
std::map<std::string, StoredFingerprint> readFile(const std::string& path);
bool writeFile(const std::string& path, const std::map<std::string, Fingerprint>& fingerprints);

// Checks every case of `cases` at one rate against the stored file and
// returns a readable list of the cases that changed or are missing, each
// changed case with how far its output moved (empty when all match). A case
// whose hash matches but whose stored coarse measure does not is listed too:
// the file was edited by hand or regenerated only in part.
std::string differences(const std::vector<Case>& cases, double rate, const std::string& path, Layer& layer);
} // namespace fingerprint
