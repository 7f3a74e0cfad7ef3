// Measures the engine and writes the four tape-in compensation tables of the
// automatic gain (processor/AutoGainTapeInTables.cpp).
//
//   autogain_calibrate [output.cpp]      (without an argument: standard output)
//
// For each channel model, dbx setting, gain mode, drive step d (0..15) and
// input step i (0..15) the engine runs the reference signal of
// AutoGainReferenceSignal.h with the tape in, drive d/15, the input at step i
// (LEGACY: inputGain i/15; MIXER: the input gain whose level is
// Mixer::kInputDb[i]) and every other control at its default, with the output
// fader at 0 dB (0.715) and auto gain off. The entry is the correction that
// brings the output back to the reference's own level (unity gain through the
// plug-in): reference level - output level, less the bias offset the lookup
// adds at the default bias 0.5, so that the lookup as a whole returns the
// measured correction at the measured setting.
//
// The rows fixed in AutoGainTables.h are written unchanged; the tool reports
// how far each of them is from its measurement. (Shifting the measured rows
// towards the fixed ones was tried and left out: the fixed rows do not agree
// with each other about the engine by more than they disagree with the
// measurement, so it moved the errors around without making them smaller.)
//
// Entries are capped at +18 dB (the quiet end of the input axis, where the
// channel is mostly hiss), kept above the lowest value each table is allowed,
// and rounded to four decimals.
#include "AutoGainLUT.h"
#include "AutoGainReferenceSignal.h"
#include "AutoGainTables.h"
#include "blocks/DenormalGuard.h"
#include "engine/OstrelDSP.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace agl = Lumadrift::AutoGainLUT;
namespace ref = Lumadrift::AutoGainLUT::Reference;

struct TableToFill
{
    const char* name; // as written in the source
    bool mixerModel;
    bool dbx;
    float lowestDb;
};

constexpr TableToFill kTables[] = {
    {"kCompDb_tapeOn", false, false, agl::kLowestTapeOnDb},
    {"kCompDb_tapeOn_dbx", false, true, agl::kLowestTapeOnDbxDb},
    {"Mixer::kCompDb_tapeOn", true, false, agl::kLowestMixerTapeOnDb},
    {"Mixer::kCompDb_tapeOn_dbx", true, true, agl::kLowestMixerTapeOnDbxDb},
};

constexpr int kGainModes = 2, kSteps = 16;
using Table = float[kGainModes][kSteps][kSteps];

// The input gain whose MIXER input level is levelDb (the level rises with the gain).
float mixerInputGainForLevel(float levelDb)
{
    float lo = 0.0f, hi = 1.0f;
    for (int step = 0; step < 40; ++step)
    {
        const float mid = 0.5f * (lo + hi);
        (agl::Mixer::inputLevelDb(mid) < levelDb ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}

float inputGainForStep(bool mixerModel, int inputStep)
{
    return mixerModel ? mixerInputGainForLevel(agl::Mixer::kInputDb[inputStep]) : (float)inputStep / 15.0f;
}

// Output level in dBFS of the reference signal through the engine.
double measureOutputLevel(bool mixerModel, bool dbx, int gainMode, int driveStep, int inputStep)
{
    ScopedFlushDenormals flushDenormals;
    auto engine = std::make_unique<OstrelDSP>();
    engine->mixerModel.store(mixerModel);
    engine->tapeIn = true;
    engine->setDbx(dbx);
    engine->gainMode = gainMode == 1;
    engine->tapeDrive = (float)driveStep / 15.0f;
    engine->inputGain = inputGainForStep(mixerModel, inputStep);
    engine->outputLevel = 0.715f;
    engine->prepare(ref::kSampleRate);

    constexpr int blockSize = 441;
    constexpr int total = ref::kSettleSamples + ref::kMeasureSamples;
    std::vector<float> left(total), right(total);
    for (int n = 0; n < total; ++n)
        left[(size_t)n] = right[(size_t)n] = (float)ref::sample(n);

    for (int start = 0; start < total; start += blockSize)
        engine->processBlock(left.data() + start, right.data() + start, std::min(blockSize, total - start));

    return ref::levelDb(left.data() + ref::kSettleSamples, right.data() + ref::kSettleSamples, ref::kMeasureSamples);
}

// The bias offset the lookup adds at the default bias (step position 3.5).
float defaultBiasOffsetDb(bool mixerModel, bool dbx, int gainMode)
{
    const auto& table = mixerModel ? (dbx ? agl::Mixer::kBiasOffsetDb_dbx : agl::Mixer::kBiasOffsetDb)
                                   : (dbx ? agl::kBiasOffsetDb_dbx : agl::kBiasOffsetDb);
    const float* row = table[gainMode];
    return row[3] + (row[4] - row[3]) * 0.5f;
}

float roundToFourPlaces(double dB)
{
    return (float)(std::round(dB * 10000.0) / 10000.0);
}

// Measured corrections in dB, before the cap and rounding.
using Measurement = double[kGainModes][kSteps][kSteps];

void measureTable(const TableToFill& target, Measurement& out)
{
    struct Point
    {
        int gainMode, driveStep, inputStep;
    };
    std::vector<Point> points;
    for (int g = 0; g < kGainModes; ++g)
        for (int d = 0; d < kSteps; ++d)
            for (int i = 0; i < kSteps; ++i)
                points.push_back({g, d, i});

    std::atomic<size_t> next{0};
    const auto work = [&]
    {
        for (size_t k; (k = next.fetch_add(1)) < points.size();)
        {
            const auto [g, d, i] = points[k];
            const double outputDb = measureOutputLevel(target.mixerModel, target.dbx, g, d, i);
            out[g][d][i] = ref::kLevelDbfs - outputDb - defaultBiasOffsetDb(target.mixerModel, target.dbx, g);
        }
    };

    std::vector<std::thread> workers;
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < count; ++t)
        workers.emplace_back(work);
    for (auto& worker : workers)
        worker.join();
}

// Caps and rounds the measurement, and writes the fixed rows in unchanged.
void finishTable(const TableToFill& target, const Measurement& measured, Table& table)
{
    for (int g = 0; g < kGainModes; ++g)
        for (int d = 0; d < kSteps; ++d)
            for (int i = 0; i < kSteps; ++i)
                table[g][d][i] =
                    roundToFourPlaces(std::clamp(measured[g][d][i], (double)target.lowestDb, (double)agl::kCompCapDb));

    for (const auto& row : agl::kFixedTapeInRows)
    {
        if (row.mixerModel != target.mixerModel || row.dbx != target.dbx)
            continue;

        float largest = 0.0f;
        std::string measuredText = "  measured:", fixedText = "  fixed:   ";
        for (int i = 0; i < kSteps; ++i)
        {
            const double entry = std::min(measured[row.gainMode][row.driveStep][i], (double)agl::kCompCapDb);
            largest = std::max(largest, (float)std::abs(entry - row.values[i]));
            char text[2][16];
            std::snprintf(text[0], sizeof text[0], " %7.2f", entry);
            std::snprintf(text[1], sizeof text[1], " %7.2f", (double)row.values[i]);
            measuredText += text[0];
            fixedText += text[1];
            table[row.gainMode][row.driveStep][i] = row.values[i];
        }
        std::fprintf(stderr, "%s [%d][%d]: the measured row differs from the fixed row by up to %.4f dB\n%s\n%s\n",
                     target.name, row.gainMode, row.driveStep, largest, measuredText.c_str(), fixedText.c_str());
    }
}

std::string formatEntry(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", (double)value);
    std::string s = text;
    // Shortest decimal form: no trailing zeros, no lone point.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s + (s.find('.') == std::string::npos ? ".0f" : "f");
}

void writeTable(std::ostream& out, const char* name, const Table& table)
{
    const std::string shortName = std::string(name).substr(std::string(name).rfind(':') + 1);
    out << "const float " << shortName << "[2][16][16] = {\n";
    for (int g = 0; g < kGainModes; ++g)
    {
        out << "    {\n";
        for (int d = 0; d < kSteps; ++d)
        {
            // One drive step, input steps 0 to 15, eight to a line.
            out << "        {";
            for (int i = 0; i < kSteps; ++i)
                out << (i == 0 ? " " : (i == 8 ? ",\n          " : ", ")) << formatEntry(table[g][d][i]);
            out << " },\n";
        }
        out << "    },\n";
    }
    out << "};\n";
}

std::string makeSource(const Table (&tables)[4])
{
    std::ostringstream out;
    out << "// Generated by tools/autogain (autogain_calibrate): the tape-in compensation\n"
           "// tables, measured on the engine with the reference signal of\n"
           "// AutoGainReferenceSignal.h. Regenerate with the tool after a change to the\n"
           "// signal chain; do not edit by hand.\n"
           "#include \"AutoGainTables.h\"\n\n"
           "namespace Lumadrift::AutoGainLUT\n{\n";
    writeTable(out, kTables[0].name, tables[0]);
    out << "\n";
    writeTable(out, kTables[1].name, tables[1]);
    out << "\nnamespace Mixer\n{\n";
    writeTable(out, kTables[2].name, tables[2]);
    out << "\n";
    writeTable(out, kTables[3].name, tables[3]);
    out << "} // namespace Mixer\n} // namespace Lumadrift::AutoGainLUT\n";
    return out.str();
}
} // namespace

int main(int argc, char** argv)
{
    static Measurement measured[4];
    static Table tables[4];
    for (int t = 0; t < 4; ++t)
    {
        std::fprintf(stderr, "measuring %s\n", kTables[t].name);
        measureTable(kTables[t], measured[t]);
        finishTable(kTables[t], measured[t], tables[t]);
    }

    const std::string source = makeSource(tables);
    if (argc < 2)
    {
        std::cout << source;
        return 0;
    }

    std::ofstream file(argv[1], std::ios::binary);
    file << source;
    return file.good() ? 0 : 1;
}
