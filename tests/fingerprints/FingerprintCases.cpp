/*
 * Builds the case table and the fixed stereo input, and runs a case through a Layer into a
 * fingerprint. It also reads, writes and checks the stored file. allCases is built once and
 * layerCases filters it by name. fingerprintOf starts the layer and applies each Change at a block
 * boundary. It processes the input in place in a cycling block pattern, then hashes and
 * coarse-measures the output. differences reads the file, reruns each listed case at one rate and
 * reports by key.
 */
#include "FingerprintCases.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fingerprint
{
namespace
{
// Takes the base by value, so each edit starts from an unchanged copy of the model's defaults.
Controls with(Controls c, void (*edit)(Controls&))
{
    edit(c);
    return c;
}

// Only the channel model moves away from the Controls defaults (mixer on, output level 0.6).
Controls model(bool mixer)
{
    Controls c;
    c.mixer = mixer;
    return c;
}

// Every control away from its default at once.
Controls everythingOn(bool mixer)
{
    Controls c = model(mixer);
    c.inputGain = 0.8f;
    c.lowGain = 0.8f;
    c.highGain = 0.2f;
    c.gainMode = true;
    c.tapeDrive = 0.8f;
    c.wowFlutter = 0.6f;
    c.wear = 0.8f;
    c.bias = 0.3f;
    c.speed = 1.0f;
    c.tapeType = 0.0f;
    c.dbx = true;
    c.outputLevel = 0.4f;
    c.blend = 0.8f;
    c.autoGain = true;
    return c;
}

// Each switch thrown and thrown back while audio plays.
Case switches(bool mixer)
{
    const Controls base = model(mixer);
    // Each stage is copied from an earlier one, so the changes stack: tape out, dbx on, bypass on,
    // then bypass off again with hot mode and speed 1, tape back in with type zero, and finally
    // dbx off.
    Controls tapeOut = base;
    tapeOut.tapeIn = false;
    Controls dbx = tapeOut;
    dbx.dbx = true;
    Controls bypassed = dbx;
    bypassed.bypass = true;
    Controls hot = dbx;
    hot.gainMode = true;
    hot.speed = 1.0f;
    Controls tapeBack = hot;
    tapeBack.tapeIn = true;
    tapeBack.tapeType = 0.0f;
    Controls dbxOff = tapeBack;
    dbxOff.dbx = false;
    // Times are fractions of the 1.5 s input: at 44100 Hz, 0.15 is sample 9922.5 of 66150, so that
    // change lands on the first block starting at 9923 or later.
    return {std::string(mixer ? "mixer" : "legacy") + ".switches",
            base,
            {{0.15, tapeOut}, {0.3, dbx}, {0.4, bypassed}, {0.5, hot}, {0.6, tapeBack}, {0.75, dbxOff}}};
}

// Every continuous control jumping while audio plays, then back.
Case controlJumps(bool mixer)
{
    const Controls base = model(mixer);
    // The last change returns to base, so every control that jumps also jumps back within the same
    // run.
    Controls up = base;
    up.inputGain = 0.8f;
    up.tapeDrive = 1.0f;
    up.outputLevel = 0.2f;
    up.lowGain = 1.0f;
    up.highGain = 0.0f;
    Controls tape = up;
    tape.wowFlutter = 1.0f;
    tape.wear = 1.0f;
    tape.bias = 0.0f;
    tape.blend = 1.0f;
    Controls over = tape;
    over.bias = 1.0f;
    over.inputGain = 0.2f;
    return {std::string(mixer ? "mixer" : "legacy") + ".control_jumps",
            base,
            {{0.2, up}, {0.4, tape}, {0.55, over}, {0.7, base}}};
}

std::vector<Case> buildAllCases()
{
    std::vector<Case> cases;
    // Twenty-three cases per model, each named with the "mixer." or "legacy." prefix.
    for (bool mixer : {true, false})
    {
        const std::string m = mixer ? "mixer." : "legacy.";
        const Controls base = model(mixer);
        // The captureless lambdas below convert to the plain function pointer that with() takes;
        // cases with changes are pushed separately.
        auto add = [&](const char* name, void (*edit)(Controls&)) {
            cases.push_back({m + name, with(base, edit), {}});
        };

        // Names must stay unique, because the file is keyed by name@rate and readFile keeps the
        // last line for a repeated key.
        add("defaults", [](Controls&) {});
        add("input_min", [](Controls& c) { c.inputGain = 0.0f; });
        add("input_quarter", [](Controls& c) { c.inputGain = 0.25f; });
        add("input_max", [](Controls& c) { c.inputGain = 1.0f; });
        add("hot_mode",
            [](Controls& c)
            {
                c.gainMode = true;
                c.inputGain = 0.8f;
            });
        add("low_min", [](Controls& c) { c.lowGain = 0.0f; });
        add("low_max", [](Controls& c) { c.lowGain = 1.0f; });
        add("high_min", [](Controls& c) { c.highGain = 0.0f; });
        add("high_max", [](Controls& c) { c.highGain = 1.0f; });
        add("output_min", [](Controls& c) { c.outputLevel = 0.0f; });
        add("output_max", [](Controls& c) { c.outputLevel = 1.0f; });
        add("tape_out", [](Controls& c) { c.tapeIn = false; });
        add("drive_half", [](Controls& c) { c.tapeDrive = 0.5f; });
        add("drive_max", [](Controls& c) { c.tapeDrive = 1.0f; });
        add("speed_slow", [](Controls& c) { c.speed = 1.0f; });
        add("type_zero", [](Controls& c) { c.tapeType = 0.0f; });
        add("dbx", [](Controls& c) { c.dbx = true; });
        add("bias_min", [](Controls& c) { c.bias = 0.0f; });
        add("bias_max", [](Controls& c) { c.bias = 1.0f; });
        add("auto_gain",
            [](Controls& c)
            {
                c.autoGain = true;
                c.tapeDrive = 0.5f;
                c.inputGain = 0.8f;
            });
        cases.push_back({m + "everything_on", everythingOn(mixer), {}});
        cases.push_back(switches(mixer));
        cases.push_back(controlJumps(mixer));
    }

    // Controls of the tape and Ghost stages, which both models share: one model each.
    const Controls legacy = model(false), mixer = model(true);
    // Here the name is given whole, with its model prefix, since each of these cases runs on one
    // model only.
    auto add = [&](const char* name, const Controls& base, void (*edit)(Controls&)) {
        cases.push_back({name, with(base, edit), {}});
    };
    add("legacy.flutter_half", legacy, [](Controls& c) { c.wowFlutter = 0.5f; });
    add("mixer.flutter_max", mixer, [](Controls& c) { c.wowFlutter = 1.0f; });
    add("mixer.wear_half", mixer, [](Controls& c) { c.wear = 0.5f; });
    add("legacy.wear_max", legacy, [](Controls& c) { c.wear = 1.0f; });
    add("legacy.bias_quarter", legacy, [](Controls& c) { c.bias = 0.25f; });
    add("mixer.blend_half", mixer, [](Controls& c) { c.blend = 0.5f; });
    add("legacy.blend_max", legacy, [](Controls& c) { c.blend = 1.0f; });
    add("mixer.bypass", mixer, [](Controls& c) { c.bypass = true; });
    add("legacy.tape_out_dbx_ghost", legacy,
        [](Controls& c)
        {
            c.tapeIn = false;
            c.dbx = true;
            c.blend = 0.6f;
        });

    // The channel model switched while audio plays, once reversed in the
    // middle of its 20 ms crossfade. The model is state, not a parameter, so
    // these cases run on the engine alone.
    for (bool startMixer : {false, true})
    {
        // The switch back at 0.31 comes 0.01 of 1.5 s, that is 15 ms, after the switch at 0.3,
        // give or take a block.
        const Controls start = model(startMixer), other = model(!startMixer);
        cases.push_back({std::string(startMixer ? "mixer" : "legacy") + ".model_switches",
                         start,
                         {{0.3, other}, {0.31, start}, {0.6, other}}});
    }

    // Auto gain switched on and off while audio plays.
    Controls autoOn = mixer;
    autoOn.autoGain = true;
    autoOn.tapeDrive = 0.6f;
    Controls autoOff = autoOn;
    autoOff.autoGain = false;
    // Drive stays at 0.6 in both changes, so only the auto gain switch moves between them.
    cases.push_back({"mixer.auto_gain_switch", mixer, {{0.25, autoOn}, {0.6, autoOff}}});
    return cases;
}

// Exact name match by linear scan; a listed name that is absent from the table selects nothing.
bool wantedForLayers(const std::string& name)
{
    for (const char* kept : {"mixer.defaults", "legacy.defaults", "mixer.everything_on", "legacy.everything_on",
                             "mixer.switches", "legacy.switches", "mixer.control_jumps", "legacy.control_jumps",
                             "mixer.output_max", "legacy.tape_out", "mixer.bypass", "mixer.auto_gain_switch"})
        if (name == kept)
            return true;
    return false;
}

// sin(2 pi cycles) from + - * / only, so the input is the same on every platform.
double portableSine(double cycles)
{
    // Truncation to long long keeps the fractional part; makeInput keeps cycles non-negative and
    // below 1e6, so the conversion stays in range.
    double x = cycles - static_cast<double>(static_cast<long long>(cycles)); // 0..1 (cycles >= 0)
    // Folds 0.5..1 down to -0.5..0, where the series is most accurate; for example, 0.75 cycles
    // becomes -0.25, t = -pi/2 and the sine is -1.
    if (x > 0.5)
        x -= 1.0;
    const double t = 2.0 * 3.14159265358979323846 * x; // -pi..pi
    // Taylor series to t^25: error below 1e-9 over -pi..pi.
    const double t2 = t * t;
    double term = t, sum = t;
    for (int k = 1; k <= 12; ++k)
    {
        // Each term is the previous one times -t^2/((2k)(2k+1)), giving the signed
        // t^(2k+1)/(2k+1)!; k = 12 reaches t^25.
        term *= -t2 / static_cast<double>((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

// xorshift64*: uniform in [-1, 1).
struct Noise
{
    std::uint64_t state;
    double next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        const std::uint64_t r = state * 0x2545F4914F6CDD1Dull;
        // The top 53 bits of r, scaled by 2/2^53, fall in [0, 2) exactly representable as doubles;
        // subtracting 1 gives [-1, 1).
        return static_cast<double>(r >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
};

// Feeds the float's four bytes into the hash, least significant first, each xored in and then
// multiplied by the FNV prime. The raw bits are used, so 0.0 and -0.0 hash differently.
void addBits(std::uint64_t& hash, float x)
{
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof x);
    std::memcpy(&bits, &x, sizeof bits);
    for (int byte = 0; byte < 4; ++byte)
    {
        hash ^= (bits >> (8 * byte)) & 0xffu;
        hash *= 0x100000001b3ull; // 64-bit FNV-1a
    }
}
} // namespace

// The positions must match param_id::all and the plug-in's first sixteen parameters, since
// ControlsState and both layers index these values by position.
std::array<float, 16> parameterValues(const Controls& c)
{
    auto on = [](bool b) { return b ? 1.0f : 0.0f; };
    return {c.inputGain,   c.lowGain, c.highGain,   on(c.gainMode), c.tapeDrive, c.wowFlutter,
            c.wear,        c.bias,    c.speed,      on(c.tapeIn),   c.tapeType,  on(c.dbx),
            c.outputLevel, c.blend,   on(c.bypass), on(c.autoGain)};
}

const std::vector<Case>& allCases()
{
    // Function-local static: built on first call, and every later caller shares the same vector,
    // including layerCases.
    static const std::vector<Case> cases = buildAllCases();
    return cases;
}

const std::vector<Case>& layerCases()
{
    // Keeps the table's order, so layer runs list their differences in the same order as engine
    // runs.
    static const std::vector<Case> cases = []
    {
        std::vector<Case> kept;
        for (const auto& c : allCases())
            if (wantedForLayers(c.name))
                kept.push_back(c);
        return kept;
    }();
    return cases;
}

const std::vector<double>& sampleRates()
{
    // Each rate is a separate test instance in every fingerprint suite and a separate key in the
    // file.
    static const std::vector<double> rates{44100.0, 48000.0, 96000.0};
    return rates;
}

Input makeInput(double sampleRate)
{
    // 1.5 s: a rising sine sweep over quiet noise (1 s), a loud noise burst
    // that drives every stage hard (0.2 s) and a quiet tail in which the
    // echoes, the release of the dbx and the hiss are heard (0.3 s).
    const int total = static_cast<int>(1.5 * sampleRate);
    // Boundaries are truncated sample counts; at 44100 Hz the input is 66150 samples, the sweep
    // ends at 44100 and the burst at 52920.
    const int sweepEnd = static_cast<int>(1.0 * sampleRate);
    const int burstEnd = static_cast<int>(1.2 * sampleRate);
    Input in{std::vector<float>(static_cast<size_t>(total)), std::vector<float>(static_cast<size_t>(total))};
    // Fixed, different seeds per channel: the two channels' noise differs, yet every run produces
    // the same input.
    Noise noiseL{0x853c49e6748fea9bull}, noiseR{0xda3e39cb94b95bdbull};
    // The sweep runs from 30 Hz to 0.45 of the rate (19845 Hz at 44100), below Nyquist at every
    // rate.
    const double f0 = 30.0, f1 = 0.45 * sampleRate;
    double phase = 0.0; // in cycles
    for (int i = 0; i < total; ++i)
    {
        const auto k = static_cast<size_t>(i);
        const double nl = noiseL.next(), nr = noiseR.next();
        double l = 0.0, r = 0.0;
        if (i < sweepEnd)
        {
            // The frequency rises with the square of time, so the low octaves get their share.
            const double u = static_cast<double>(i) / sweepEnd;
            // u runs from 0 to 1 over the sweep; at u = 0.5 the frequency is only a quarter of the
            // way up, 4983.75 Hz at 44100.
            const double frequency = f0 + (f1 - f0) * u * u;
            // The phase is accumulated in cycles, so the sine follows the changing frequency
            // without jumps.
            phase += frequency / sampleRate;
            // Removing a whole number of cycles leaves the sine unchanged while keeping
            // portableSine's truncation in range.
            if (phase >= 1.0e6)
                phase -= 1.0e6;
            const double s = portableSine(phase);
            l = 0.5 * s + 0.03 * nl;
            // The right channel carries an inverted, quieter copy of the sweep, so the two
            // channels differ.
            r = -0.3 * s + 0.03 * nr;
        }
        else if (i < burstEnd)
        {
            l = 0.9 * nl;
            r = 0.7 * nr;
        }
        else
        {
            l = 0.01 * nl;
            r = 0.01 * nr;
        }
        in.left[k] = static_cast<float>(l);
        in.right[k] = static_cast<float>(r);
    }
    return in;
}

const std::vector<int>& blockPattern()
{
    // One cycle sums to 3366 samples; its largest entry equals maxBlockSize, the size every layer
    // is prepared for.
    static const std::vector<int> pattern{512, 1, 1, 1, 37, 1024, 7, 256, 1, 333, 64, 999, 2, 128};
    return pattern;
}

Fingerprint fingerprintOf(const Case& c, double sampleRate, Layer& layer)
{
    // A fresh input is made on every run, because the layer overwrites it in place and those
    // output samples are what gets hashed.
    Input in = makeInput(sampleRate);
    const int total = static_cast<int>(in.left.size());
    layer.start(c.start, sampleRate);
    std::size_t nextChange = 0;
    std::size_t blockIndex = 0;
    // The standard 64-bit FNV-1a offset basis.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    CoarseRecorder coarse(total);
    for (int pos = 0; pos < total;)
    {
        // Changes take effect only at block starts, so their sample positions depend on the block
        // pattern. Several changes due at once are all applied in order, and the last one wins.
        // For example, 0.3 of 66150 applies at the first pos of 19845 or later.
        while (nextChange < c.changes.size() && pos >= c.changes[nextChange].atFraction * total)
            layer.set(c.changes[nextChange++].controls);
        // The pattern index runs on across the whole case, and the final block is cut to the
        // samples that remain.
        const int n = std::min(blockPattern()[blockIndex++ % blockPattern().size()], total - pos);
        layer.process(in.left.data() + pos, in.right.data() + pos, n);
        // Runs after processing, so only output is hashed, left then right for each sample.
        for (int i = pos; i < pos + n; ++i)
        {
            addBits(hash, in.left[static_cast<size_t>(i)]);
            addBits(hash, in.right[static_cast<size_t>(i)]);
            coarse.add(in.left[static_cast<size_t>(i)], in.right[static_cast<size_t>(i)]);
        }
        pos += n;
    }
    return {hash, coarse.finish()};
}

std::string keyOf(const Case& c, double sampleRate)
{
    // The rate is truncated to an integer, so 44100.0 gives "mixer.defaults@44100".
    return c.name + "@" + std::to_string(static_cast<int>(sampleRate));
}

std::map<std::string, StoredFingerprint> readFile(const std::string& path)
{
    std::map<std::string, StoredFingerprint> stored;
    // A stream that failed to open fails its first getline, so the map comes back empty.
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string key, hex, rest;
        // Lines with fewer than two fields are skipped. The rest of the line goes to parseCoarse
        // for the optional coarse measure. A second field that is not hex makes std::stoull throw.
        if (fields >> key >> hex)
        {
            std::getline(fields, rest);
            stored[key] = {std::stoull(hex, nullptr, 16), parseCoarse(rest)};
        }
    }
    return stored;
}

bool writeFile(const std::string& path, const std::map<std::string, Fingerprint>& fingerprints)
{
    std::ofstream file(path);
    file << "# Output fingerprints of the engine: case@rate, then the 64-bit FNV-1a hash of the\n"
            "# output's float bits (left and right interleaved) for the fixed test input, then its\n"
            "# coarse measure (CoarseMeasure.h): the stereo RMS level in dBFS of each tenth of the\n"
            "# output, and eight random projections that estimate a difference signal's level.\n"
            "# Regenerate with tools/fingerprints/regenerate.sh only for a change of sound that\n"
            "# is meant and reviewed (README.md), and say in the commit why the sound changed.\n";
    for (const auto& [key, fingerprint] : fingerprints)
    {
        char hex[17];
        // Zero-padded to 16 hex digits, so every hash has the same width and reads back in base
        // 16.
        std::snprintf(hex, sizeof hex, "%016" PRIx64, fingerprint.hash);
        file << key << ' ' << hex << ' ' << formatCoarse(fingerprint.coarse) << '\n';
    }
    // The stream's state after the last write reports whether opening or any write failed.
    return static_cast<bool>(file);
}

std::string differences(const std::vector<Case>& cases, double rate, const std::string& path, Layer& layer)
{
    const auto stored = readFile(path);
    std::string report;
    for (const auto& c : cases)
    {
        const auto key = keyOf(c, rate);
        const auto found = stored.find(key);
        // A missing key is reported without running the case.
        if (found == stored.end())
        {
            report += "  " + key + ": not in " + path + "\n";
            continue;
        }
        const Fingerprint now = fingerprintOf(c, rate, layer);
        const auto& [hash, coarse] = found->second;
        // A differing hash is the real change; the coarse measures only describe how far the
        // output moved, or say that none was stored.
        if (now.hash != hash)
            report += "  " + key + ": output changed; "
                      + (coarse ? howFar(*coarse, now.coarse) : std::string("no coarse measure stored")) + "\n";
        else if (coarse && !sameAsStored(*coarse, now.coarse))
            report += "  " + key + ": output unchanged, but its stored coarse measure is not this output's\n";
    }
    return report;
}
} // namespace fingerprint
