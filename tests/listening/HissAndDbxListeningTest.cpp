// The hiss of the cassette (level and colour per speed, tape type and wear)
// and the dbx expander's slope and release, heard from the engine's output.
#include "ListeningSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace engine_fixture;
using namespace analysis;

// The hiss on its own: silence through the tape, spectrum from 0.2 s on.
std::vector<double> hissSpectrum(const EngineSetup& s)
{
    const auto out = render(s, silence(static_cast<int>(1.2 * s.rate)));
    return powerSpectrum(out.left, static_cast<std::size_t>(0.2 * s.rate), 4096);
}

double totalDb(const std::vector<double>& power, double rate)
{
    return bandLevelDb(power, 20.0, 20000.0, rate);
}

// Hiss level = (0.018 a^3 + a T) (1 + 0.6 speed) (1 + 2 under-bias), with
// a = (wear - 0.45) / 0.55 and T the tape type's own hiss (0.00015 Type II,
// 0.0003 Type I). Against full wear on Type II at 3.75 ips: wear 0.7 is
// -20.6 dB, the slow speed +4.1 dB (less the treble its narrower playback
// band takes away), full under-bias +9.5 dB. Up to wear 0.45 there is none.
TEST(HissListening, LevelPerWearSpeedTypeAndBias)
{
    EngineSetup reference;
    reference.wear = 1.0f;
    const double referenceDb = totalDb(hissSpectrum(reference), reference.rate);
    // 0.01815 times the peak-filtered uniform noise (deviation 0.577) is
    // -39.6 dBFS; in silence the programme envelope leaves 40 % (-8 dB).
    EXPECT_NEAR(referenceDb, -39.6 - 8.0, 1.5);
    const struct
    {
        const char* name;
        float wear, speed, tapeType, bias;
        double db, tolerance;
    } cases[] = {
        {"wear 0.7", 0.7f, 0.0f, 1.0f, 0.5f, -20.6, 1.5},     {"slow speed", 1.0f, 1.0f, 1.0f, 0.5f, 3.5, 1.0},
        {"Type I", 1.0f, 0.0f, 0.0f, 0.5f, -0.4, 1.0},        {"full under-bias", 1.0f, 0.0f, 1.0f, 0.0f, 9.54, 0.2},
        {"full over-bias", 1.0f, 0.0f, 1.0f, 1.0f, 0.0, 0.2},
    };
    for (const auto& c : cases)
    {
        EngineSetup s = reference;
        s.wear = c.wear;
        s.speed = c.speed;
        s.tapeType = c.tapeType;
        s.bias = c.bias;
        EXPECT_NEAR(totalDb(hissSpectrum(s), s.rate) - referenceDb, c.db, c.tolerance) << c.name;
    }
    EngineSetup clean = reference;
    clean.wear = 0.45f;
    const auto out = render(clean, silence(44100));
    EXPECT_LT(peakOf(out.left), 1e-9) << "no hiss up to wear 0.45";
}

// Power gain in dB of the playback low-pass (second order, quality factor
// 1.414, bilinear) of corner `cornerHz` at f.
double playbackGainDb(double cornerHz, double f, double rate)
{
    const double x = std::tan(pi * f / rate) / std::tan(pi * cornerHz / rate);
    return -10.0 * std::log10((1.0 - x * x) * (1.0 - x * x) + x * x / 2.0);
}

// The colour: the treble of the hiss (12 to 16 kHz) against its middle (1
// to 4 kHz) follows the playback band of the speed and type: against Type II
// at 3.75 ips (13 kHz), the darker settings lose what their lower corner
// takes at 14 kHz, the middle of the band.
TEST(HissListening, BrightnessFollowsThePlaybackBand)
{
    auto brightness = [](float speed, float tapeType)
    {
        EngineSetup s;
        s.wear = 1.0f;
        s.speed = speed;
        s.tapeType = tapeType;
        const auto p = hissSpectrum(s);
        return bandLevelDb(p, 12000, 16000, s.rate) - bandLevelDb(p, 1000, 4000, s.rate);
    };
    const double reference = brightness(0.0f, 1.0f);
    const struct
    {
        const char* name;
        float speed, tapeType;
        double cornerHz;
    } cases[] = {{"Type I, 3.75 ips", 0.0f, 0.0f, 11000.0},
                 {"Type I, 1.875 ips", 1.0f, 0.0f, 8000.0},
                 {"Type II, 1.875 ips", 1.0f, 1.0f, 11000.0}};
    for (const auto& c : cases)
    {
        const double expected =
            playbackGainDb(c.cornerHz, 14000.0, 44100.0) - playbackGainDb(13000.0, 14000.0, 44100.0);
        // 1.5 dB: the band is wide, and the type also moves the hiss peak (3.2 or 4 kHz).
        EXPECT_NEAR(brightness(c.speed, c.tapeType) - reference, expected, 1.5) << c.name;
    }
}

// dbx level of a 200 Hz tone (below the de-emphasis shelf) against dbx off.
double dbxGainDb(double amplitude)
{
    EngineSetup s;
    s.rate = 48000.0;
    const double off = listening::settledLevel(s, 200.0, amplitude, 0.3);
    s.dbx = true;
    return toDb(listening::settledLevel(s, 200.0, amplitude, 0.3) / off);
}

// The expander is open from an envelope of 0.04 (-28 dBFS) up and below it
// turns the gain down to (envelope / 0.04)^0.65. The envelope (5 ms attack,
// 150 ms release) rides near a tone's peak, about 0.9 of it: a tone of peak
// 0.03 is expanded by about 2.2 dB, each halving below costs 3.9 dB more.
// The 1 dB allows for the envelope's ripple and the release lift.
TEST(DbxListening, OpenAboveTheThresholdExpandedBelow)
{
    const struct
    {
        double amplitude, db, tolerance;
    } cases[] = {{0.2, 0.0, 0.1}, {0.05, 0.0, 0.1}, {0.03, -2.2, 1.0}, {0.015, -6.1, 1.0}, {0.0075, -10.0, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(dbxGainDb(c.amplitude), c.db, c.tolerance) << "tone of peak " << c.amplitude;
}

// The expander's exact slope (1 : 1.65) is measured from the output in
// tests/dsp/HissAndDbxTest.cpp. Here: after a loud passage the
// expander stays open while its envelope falls (150 ms release) and then
// closes on the quiet tone that follows, the breathing a listener hears.
// The envelope starts near the loud tone's rectified peak (about 0.28) and
// falls toward the quiet tone's (about 0.0035) with 150 ms; the quiet tone
// has lost 6 dB once it reaches 0.0136 (gain r^0.65 with the release lift =
// 0.5): 0.15 s x ln(0.2765 / 0.0101) = 0.50 s after the loud passage.
TEST(DbxListening, ReleaseAfterALoudPassage)
{
    const double rate = 48000.0;
    const int loud = static_cast<int>(0.3 * rate), quiet = static_cast<int>(1.5 * rate);
    auto input = stereoSine(loud + quiet, 200.0, rate, 0.005);
    for (int i = 0; i < loud; ++i)
        input.left[static_cast<size_t>(i)] = input.right[static_cast<size_t>(i)] *= 0.3f / 0.005f;
    EngineSetup s;
    s.rate = rate;
    const auto off = render(s, input);
    s.dbx = true;
    const auto on = render(s, input);
    // Gain per 10 ms window of the quiet part, in dB.
    const std::size_t window = 480; // two periods of 200 Hz
    double closedAt = -1.0;
    for (std::size_t at = static_cast<std::size_t>(loud) + window; at + window < on.left.size(); at += window)
    {
        const double db =
            toDb(std::abs(toneAt(on.left, at, window, 200.0, rate) / toneAt(off.left, at, window, 200.0, rate)));
        if (db < -6.0)
        {
            closedAt = static_cast<double>(at - static_cast<std::size_t>(loud)) / rate;
            break;
        }
    }
    EXPECT_NEAR(closedAt, 0.50, 0.06);
}
} // namespace
