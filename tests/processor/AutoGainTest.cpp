// Automatic gain compensation: the two table lookups, and what they are for,
// a steady output level while the level-changing controls move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AutoGainLUT.h"
#include "AutoGainReferenceSignal.h"
#include "OstrelProcessor.h"

namespace agl = Lumadrift::AutoGainLUT;

namespace
{
struct Settings
{
    float inputGain = 0.5f, tapeDrive = 0.0f, bias = 0.5f, wear = 0.0f;
    int speedIndex = 0;
    bool tapeIn = true, gainMode = false, dbx = false;
};

float legacyDb(const Settings& s)
{
    return agl::lookupDb(s.tapeIn, s.gainMode, s.inputGain, s.tapeDrive, s.bias, s.speedIndex, s.wear, s.dbx);
}

float mixerDb(const Settings& s)
{
    return agl::Mixer::lookupDb(s.tapeIn, s.gainMode, s.inputGain, s.tapeDrive, s.bias, s.speedIndex, s.wear, s.dbx);
}

using Table = float[2][16][16];
} // namespace

TEST(AutoGainLookup, DefaultSettingsWorkedExample)
{
    const Settings defaults;

    EXPECT_FLOAT_EQ(agl::Mixer::inputLevelDb(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(agl::Mixer::inputIndex(0.0f), 5.0f);
    EXPECT_NEAR(mixerDb(defaults), -0.06255f, 1e-5f);
    EXPECT_NEAR(agl::compensationGain(mixerDb(defaults)), 0.99282f, 1e-5f);

    EXPECT_NEAR(legacyDb(defaults), 1.26125f, 1e-5f);
    EXPECT_NEAR(agl::compensationGain(legacyDb(defaults)), 1.15628f, 1e-5f);
}

TEST(AutoGainLookup, AxisEndsAndSwitches)
{
    // MIXER input at 0: -180 dB, the first breakpoint, the +18 dB cap at every drive.
    EXPECT_FLOAT_EQ(agl::Mixer::inputLevelDb(0.0f), -180.0f);
    EXPECT_EQ(agl::Mixer::inputIndex(-180.0f), 0.0f);
    EXPECT_EQ(agl::Mixer::inputIndex(41.0f), 15.0f);
    EXPECT_NEAR(agl::Mixer::inputLevelDb(1.0f), 40.1404f, 1e-3f);
    for (int gainMode = 0; gainMode < 2; ++gainMode)
    {
        for (int drive = 0; drive < 16; ++drive)
        {
            EXPECT_EQ(agl::Mixer::kCompDb_tapeOn[gainMode][drive][0], 18.0f);
            EXPECT_EQ(agl::Mixer::kCompDb_tapeOn_dbx[gainMode][drive][0], 18.0f);
        }
        Settings quiet;
        quiet.inputGain = 0.0f;
        quiet.gainMode = gainMode == 1;
        quiet.tapeIn = false;
        EXPECT_EQ(mixerDb(quiet), 18.0f);
    }

    // LEGACY input at 1: the last column, no interpolation.
    Settings loud;
    loud.inputGain = 1.0f;
    loud.tapeDrive = 1.0f;
    loud.bias = 0.0f;
    EXPECT_FLOAT_EQ(legacyDb(loud), agl::kCompDb_tapeOn[0][15][15] + agl::kBiasOffsetDb[0][0]);

    // Speed index 2 reads the last entry; indices outside 0..2 are clamped.
    Settings slow;
    slow.gainMode = true;
    slow.speedIndex = 2;
    Settings slower = slow;
    slower.speedIndex = 7;
    Settings fast = slow;
    fast.speedIndex = 0;
    EXPECT_NEAR(legacyDb(slow) - legacyDb(fast), agl::kSpeedOffsetDb[1][2], 1e-5f);
    EXPECT_EQ(legacyDb(slower), legacyDb(slow));
    EXPECT_NEAR(mixerDb(slow) - mixerDb(fast), agl::Mixer::kSpeedOffsetDb[1][2], 1e-5f);

    // dbx with the tape out: the tape-out table alone, without any offsets.
    Settings tapeOut;
    tapeOut.tapeIn = false;
    tapeOut.dbx = true;
    tapeOut.inputGain = 0.6f;
    tapeOut.bias = 1.0f;
    tapeOut.wear = 1.0f;
    tapeOut.speedIndex = 2;
    const float position = 0.6f * 15.0f;
    EXPECT_FLOAT_EQ(legacyDb(tapeOut),
                    agl::kCompDb_tapeOff[0][9]
                        + (agl::kCompDb_tapeOff[0][10] - agl::kCompDb_tapeOff[0][9]) * (position - 9.0f));
    Settings tapeOutPlain = tapeOut;
    tapeOutPlain.dbx = false;
    tapeOutPlain.bias = 0.5f;
    tapeOutPlain.wear = 0.0f;
    tapeOutPlain.speedIndex = 0;
    EXPECT_EQ(legacyDb(tapeOut), legacyDb(tapeOutPlain));
    EXPECT_EQ(mixerDb(tapeOut), mixerDb(tapeOutPlain));

    // dbx with the tape in reads the dbx tables and offsets.
    Settings dbx;
    dbx.dbx = true;
    dbx.wear = 1.0f;
    EXPECT_FLOAT_EQ(legacyDb(dbx), agl::kWearOffsetDb_dbx[0][7]
                                       + (0.5f * (agl::kBiasOffsetDb_dbx[0][3] + agl::kBiasOffsetDb_dbx[0][4])
                                          + agl::bilinear16x16(&agl::kCompDb_tapeOn_dbx[0][0][0], 0, 7.5f, 0.0f)));

    // Inputs outside 0..1, and NaN, are clamped.
    Settings wild;
    wild.inputGain = std::nanf("");
    wild.tapeDrive = 7.0f;
    wild.bias = -3.0f;
    wild.wear = std::nanf("");
    EXPECT_TRUE(std::isfinite(legacyDb(wild)));
    EXPECT_TRUE(std::isfinite(mixerDb(wild)));
}

TEST(AutoGainLookup, BilinearReadAndGain)
{
    static float table[2][16][16];
    for (int g = 0; g < 2; ++g)
        for (int d = 0; d < 16; ++d)
            for (int i = 0; i < 16; ++i)
                table[g][d][i] = (float)(100 * g + 10 * d + i);

    EXPECT_FLOAT_EQ(agl::bilinear16x16(&table[0][0][0], 0, 0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(agl::bilinear16x16(&table[0][0][0], 1, 2.5f, 3.5f / 15.0f), 100.0f + 35.0f + 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(agl::bilinear16x16(&table[0][0][0], 1, 15.0f, 1.0f), 100.0f + 150.0f + 15.0f);
    EXPECT_FLOAT_EQ(agl::bilinear16x16(&table[0][0][0], 5, 15.0f, 2.0f), 100.0f + 150.0f + 15.0f);

    EXPECT_EQ(agl::compensationGain(-80.0f), 0.0f);
    EXPECT_EQ(agl::compensationGain(-200.0f), 0.0f);
    EXPECT_GT(agl::compensationGain(-79.99f), 0.0f);
    EXPECT_EQ(agl::compensationGain(0.0f), 1.0f);
    EXPECT_NEAR(agl::compensationGain(18.0f), 7.943282f, 1e-5f);
    EXPECT_EQ(agl::compensationGain(std::nanf("")), 0.0f);
}

TEST(AutoGainTables, KeepTheFixedRowsAndBounds)
{
    const auto tableOf = [](bool mixer, bool dbx) -> const Table&
    {
        if (mixer)
            return dbx ? agl::Mixer::kCompDb_tapeOn_dbx : agl::Mixer::kCompDb_tapeOn;
        return dbx ? agl::kCompDb_tapeOn_dbx : agl::kCompDb_tapeOn;
    };

    for (const auto& row : agl::kFixedTapeInRows)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(tableOf(row.mixerModel, row.dbx)[row.gainMode][row.driveStep][i], row.values[i])
                << (row.mixerModel ? "MIXER " : "LEGACY ") << row.gainMode << "/" << row.driveStep << "/" << i;

    struct Bounds
    {
        bool mixer, dbx;
        float lowest;
    };
    for (const auto& b :
         {Bounds{false, false, agl::kLowestTapeOnDb}, Bounds{false, true, agl::kLowestTapeOnDbxDb},
          Bounds{true, false, agl::kLowestMixerTapeOnDb}, Bounds{true, true, agl::kLowestMixerTapeOnDbxDb}})
    {
        const auto& table = tableOf(b.mixer, b.dbx);
        for (int g = 0; g < 2; ++g)
            for (int d = 0; d < 16; ++d)
            {
                EXPECT_EQ(table[g][d][0], agl::kCompCapDb) << "the quiet end holds the cap";
                for (int i = 0; i < 16; ++i)
                {
                    EXPECT_GE(table[g][d][i], b.lowest);
                    EXPECT_LE(table[g][d][i], agl::kCompCapDb);
                    EXPECT_EQ(std::round(table[g][d][i] * 1.0e4f) / 1.0e4f, table[g][d][i]) << "four decimals";
                }
                // Louder input needs less correction, apart from a small rise at the loudest steps.
                EXPECT_GT(table[g][d][0], table[g][d][15]);
            }
    }
}

// With Auto Gain on, the level of the reference signal stays close to its
// level at the default settings while the input, drive, bias, wear, speed,
// dbx and gain mode controls move, in both models.
namespace
{
struct AutoGainSpread : testing::Test
{
    juce::ScopedJuceInitialiser_GUI runtime;

    struct Point
    {
        const char* what;
        std::vector<std::pair<const char*, float>> changes;
    };

    // Output level of the reference signal with auto gain on, after settling.
    static double outputLevel(bool mixerModel, const Point& point)
    {
        namespace ref = agl::Reference;
        auto processor = std::make_unique<OstrelProcessor>();
        auto state = processor->apvts.copyState();
        state.setProperty("model", mixerModel ? "MIXER" : "LEGACY", nullptr);
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary(*state.createXml(), blob);
        processor->setStateInformation(blob.getData(), (int)blob.getSize());

        processor->apvts.getParameter("autoGain")->setValueNotifyingHost(1.0f);
        for (const auto& [id, value] : point.changes)
            processor->apvts.getParameter(id)->setValueNotifyingHost(value);

        constexpr int blockSize = 441;
        processor->prepareToPlay(ref::kSampleRate, blockSize);
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        std::vector<float> left, right;
        const int total = ref::kSettleSamples + ref::kMeasureSamples;
        for (int start = 0; start < total; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = (float)ref::sample(start + i);
                buffer.setSample(0, i, x);
                buffer.setSample(1, i, x);
            }
            processor->processBlock(buffer, midi);
            if (start >= ref::kSettleSamples)
            {
                left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
                right.insert(right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + blockSize);
            }
        }
        return ref::levelDb(left.data(), right.data(), (int)left.size());
    }
};
} // namespace

TEST_F(AutoGainSpread, LevelStaysNearTheDefaultAcrossTheControls)
{
    const std::vector<Point> points = {
        {"input 0.3", {{"inputGain", 0.3f}}},
        {"input 0.4", {{"inputGain", 0.4f}}},
        {"input 0.6", {{"inputGain", 0.6f}}},
        {"input 0.7", {{"inputGain", 0.7f}}},
        {"input 0.85", {{"inputGain", 0.85f}}},
        {"input 1", {{"inputGain", 1.0f}}},
        {"drive 0.25", {{"tapeDrive", 0.25f}}},
        {"drive 0.5", {{"tapeDrive", 0.5f}}},
        {"drive 0.75", {{"tapeDrive", 0.75f}}},
        {"drive 1", {{"tapeDrive", 1.0f}}},
        {"bias 0", {{"bias", 0.0f}}},
        {"bias 0.25", {{"bias", 0.25f}}},
        {"bias 0.75", {{"bias", 0.75f}}},
        {"bias 1", {{"bias", 1.0f}}},
        {"wear 0.3", {{"wear", 0.3f}}},
        {"wear 0.6", {{"wear", 0.6f}}},
        {"wear 1", {{"wear", 1.0f}}},
        {"speed 1.875 ips", {{"speed", 1.0f}}},
        {"dbx", {{"dbxOn", 1.0f}}},
        {"dbx, drive 0.6", {{"dbxOn", 1.0f}, {"tapeDrive", 0.6f}}},
        {"dbx, input 0.8", {{"dbxOn", 1.0f}, {"inputGain", 0.8f}}},
        {"HOT", {{"gainMode", 1.0f}}},
        {"HOT, drive 0.6", {{"gainMode", 1.0f}, {"tapeDrive", 0.6f}}},
        {"tape out", {{"tapeIn", 0.0f}}},
        {"tape out, input 0.8", {{"tapeIn", 0.0f}, {"inputGain", 0.8f}}},
    };

    double widest = 0.0;
    for (bool mixer : {true, false})
    {
        const double reference = outputLevel(mixer, {"defaults", {}});
        double low = reference, high = reference;
        for (const auto& point : points)
        {
            const double level = outputLevel(mixer, point);
            low = std::min(low, level);
            high = std::max(high, level);
            std::printf("%-7s %-22s %+6.2f dB from the default level\n", mixer ? "MIXER" : "LEGACY", point.what,
                        level - reference);
            EXPECT_NEAR(level, reference, 2.0) << (mixer ? "MIXER " : "LEGACY ") << point.what;
        }
        std::printf("%s: spread %.2f dB (%+.2f to %+.2f dB)\n", mixer ? "MIXER" : "LEGACY", high - low, low - reference,
                    high - reference);
        widest = std::max(widest, high - low);
    }
    RecordProperty("widest_spread_db", juce::String(widest, 2).toStdString());
}

// With Auto Gain on, each position of the level switches (tape in, gain mode,
// dbx) in each model brings the reference signal back to its own level as
// closely as the calibration reaches there today. The table holds today's
// level per position; each position may move from it by a few tenths of a dB,
// so a correction a decibel off in any one position fails (the spread test
// above allows two). Today the MIXER positions lie within 0.15 dB of the
// reference level; of the LEGACY ones, the CLEAN positions without dbx stand
// 0.85 dB above it (their table rows are fixed values, not measured ones, and
// miss the engine by about 0.8 dB around the default input), the others lie
// within 0.2 dB.
TEST_F(AutoGainSpread, EachSwitchPositionKeepsItsLevel)
{
    struct Position
    {
        bool mixer, tapeIn, hot, dbx;
        double todayDb; // level with auto gain on, from the reference signal's level
    };
    constexpr double margin = 0.3; // dB either side of today's level
    const Position positions[] = {
        {true, true, false, false, 0.140},   {true, true, false, true, 0.000},  {true, true, true, false, 0.000},
        {true, true, true, true, 0.000},     {true, false, false, false, 0.080}, {true, false, false, true, 0.080},
        {true, false, true, false, 0.060},   {true, false, true, true, 0.060},   {false, true, false, false, 0.844},
        {false, true, false, true, 0.061},   {false, true, true, false, -0.104}, {false, true, true, true, 0.180},
        {false, false, false, false, 0.850}, {false, false, false, true, 0.850}, {false, false, true, false, -0.141},
        {false, false, true, true, -0.141},
    };

    for (const auto& p : positions)
    {
        const std::string name = std::string(p.mixer ? "MIXER" : "LEGACY") + (p.tapeIn ? ", tape in" : ", tape out")
                                 + (p.hot ? ", HOT" : ", CLEAN") + (p.dbx ? ", dbx" : "");
        const double level = outputLevel(p.mixer, {name.c_str(),
                                                   {{"tapeIn", p.tapeIn ? 1.0f : 0.0f},
                                                    {"gainMode", p.hot ? 1.0f : 0.0f},
                                                    {"dbxOn", p.dbx ? 1.0f : 0.0f}}});
        const double fromReference = level - agl::Reference::kLevelDbfs;
        std::printf("%-28s %+.3f dB from the reference level\n", name.c_str(), fromReference);
        EXPECT_NEAR(fromReference, p.todayDb, margin) << name << ": the compensation moved";
    }
}
