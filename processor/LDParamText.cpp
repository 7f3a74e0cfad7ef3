#include "LDParamText.h"

#include <cmath>
#include <limits>

#include "mixer/MixerCircuit.h"
#include "output/OutputLevelLaw.h"

namespace
{
// The number in a typed text: only digits, '.', '+' and '-' are kept.
double typedNumber(const juce::String& text)
{
    return text.retainCharacters("0123456789.+-").getDoubleValue();
}

// The typed number in single precision; a number beyond the float range
// becomes an infinity of its sign (the laws then settle at their ends).
float typedFloat(const juce::String& text)
{
    const double number = typedNumber(text);
    if (std::abs(number) > (double)std::numeric_limits<float>::max())
        return number > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return (float)number;
}

float unitClamp(double x)
{
    return (float)juce::jlimit(0.0, 1.0, x);
}

// Inverts a rising law on 0..1 by halving the interval a fixed 60 times.
template <typename Law>
double bisect(Law law, double target)
{
    double lo = 0.0, hi = 1.0;
    for (int step = 0; step < 60; ++step)
    {
        const double mid = (lo + hi) / 2.0;
        if (law(mid) < target)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2.0;
}

// The MIXER EQ laws: the tone stack's gain at 100 Hz (low pot moving, high pot
// flat) and at 10 kHz (high pot moving, low pot flat), offset by the centre
// setting's own level so the centre reads 0 dB.
constexpr double lowCentreOffsetDb = 0.19215371954125976;
constexpr double highCentreOffsetDb = -0.23646537633922693;
constexpr double lowLawBottomDb = -9.140552065035013, lowLawTopDb = 9.533427080588623;
constexpr double highLawBottomDb = -10.70490058858907, highLawTopDb = 10.232655504500965;

double mixerLowLawDb(double x)
{
    return ld_mixer::eqMagnitudeDb(ld_mixer::lowPotTaper(x), 0.515, 100.0) + lowCentreOffsetDb;
}

double mixerHighLawDb(double x)
{
    return ld_mixer::eqMagnitudeDb(0.488, ld_mixer::highPotTaper(x), 10000.0) + highCentreOffsetDb;
}

template <typename Law>
float mixerEqValue(Law law, double bottomDb, double topDb, const juce::String& text)
{
    const double target = typedNumber(text); // kept in double: the bisection works on the exact number
    if (target <= bottomDb)
        return 0.0f;
    if (target >= topDb)
        return 1.0f;
    return unitClamp(bisect(law, target));
}

constexpr double legacyEqRangeDb = 30.0;

// The cube law of the input gain's lower half: 8 x^3 is unity at 0.5.
double cubeLawDb(float x)
{
    return 20.0 * std::log10(8.0 * (double)x * x * x);
}
double cubeLawValue(double dB)
{
    return std::cbrt(std::pow(10.0, dB / 20.0) * 0.125);
}
} // namespace

juce::String LDParamText::db1(double dB)
{
    if (std::abs(dB) < 0.05)
        return "0.0 dB";
    return juce::String(dB > 0.0 ? "+" : "") + juce::String(dB, 1) + " dB";
}

juce::String LDParamText::speedText(float value)
{
    return value < 0.5f ? "3.75 ips" : "1.875 ips";
}

float LDParamText::speedValue(const juce::String& text)
{
    if (text.contains("1.8") || text.containsIgnoreCase("7/8"))
        return 1.0f;
    if (text.contains("3.7") || text.containsIgnoreCase("3/4"))
        return 0.0f;
    return typedFloat(text) >= 0.5f ? 1.0f : 0.0f;
}

juce::String LDParamText::typeText(float value)
{
    return value < 0.5f ? "Type I" : "Type II";
}

float LDParamText::typeValue(const juce::String& text)
{
    if (text.containsIgnoreCase("II"))
        return 1.0f;
    if (text.containsIgnoreCase("I"))
        return 0.0f;
    return typedFloat(text) >= 0.5f ? 1.0f : 0.0f;
}

juce::String LDParamText::pctText(float value)
{
    return juce::String(juce::roundToInt(value * 100.0f)) + "%";
}

float LDParamText::pctValue(const juce::String& text)
{
    return unitClamp(typedFloat(text) / 100.0f);
}

juce::String LDParamText::biasText(float value)
{
    const int percent = juce::roundToInt((value - 0.5f) * 200.0f);
    return juce::String(percent >= 1 ? "+" : "") + juce::String(percent) + "%";
}

float LDParamText::biasValue(const juce::String& text)
{
    return unitClamp(typedFloat(text) / 200.0f + 0.5f);
}

juce::String LDParamText::faderText(float value)
{
    if (outputLevelIsMuted(value))
        return "-inf dB";
    return db1(outputLevelDb(value));
}

float LDParamText::faderValue(const juce::String& text)
{
    if (text.containsIgnoreCase("inf"))
        return 0.0f;

    const double dB = typedFloat(text);
    double travel; // 0..1 above the muted bottom 0.05
    if (dB >= 0.0)
        travel = (dB / 6.0) * 0.3 + 0.7;
    else if (dB > -60.0)
        travel = (1.0 - std::sqrt(dB / -60.0)) * 0.7;
    else
        travel = 0.0; // the -60 dB end, not the muted position

    return unitClamp(travel * 0.95 + 0.05);
}

juce::String LDParamText::eqLowTextMixer(float value)
{
    return db1(mixerLowLawDb(value));
}

float LDParamText::eqLowValueMixer(const juce::String& text)
{
    return mixerEqValue(mixerLowLawDb, lowLawBottomDb, lowLawTopDb, text);
}

juce::String LDParamText::eqHighTextMixer(float value)
{
    return db1(mixerHighLawDb(value));
}

float LDParamText::eqHighValueMixer(const juce::String& text)
{
    return mixerEqValue(mixerHighLawDb, highLawBottomDb, highLawTopDb, text);
}

juce::String LDParamText::eqTextLegacy(float value)
{
    return db1(((double)value - 0.5) * legacyEqRangeDb);
}

float LDParamText::eqValueLegacy(const juce::String& text)
{
    return unitClamp(typedFloat(text) / (float)legacyEqRangeDb + 0.5f);
}

juce::String LDParamText::inputGainText(float value, bool mixerModel)
{
    if (mixerModel && value > 0.5f)
        return db1(ld_mixer::trimGainDb(((double)value - 0.5) * 2.0));

    if (value <= 1.0e-4f)
        return "-inf dB";
    return db1(cubeLawDb(value));
}

float LDParamText::inputGainValue(const juce::String& text, bool mixerModel)
{
    if (text.containsIgnoreCase("inf"))
        return 0.0f;

    if (!mixerModel)
        return unitClamp(cubeLawValue(typedFloat(text)));

    if (text.containsIgnoreCase("LINE"))
        return 0.5f;

    const float dB = typedFloat(text);
    if (dB <= 0.0f)
        return (float)juce::jlimit(0.0, 0.5, cubeLawValue(dB));

    // Above unity the trim stage's gain law, on the control's upper half.
    const double trimRotation = bisect([](double m) { return ld_mixer::trimGainDb(m); }, dB);
    return juce::jlimit(0.5f, 1.0f, (float)(0.5 + trimRotation / 2.0));
}

juce::String LDParamText::gainModeText(bool hot)
{
    return hot ? "HOT" : "CLEAN";
}

bool LDParamText::gainModeValue(const juce::String& text)
{
    if (text.containsIgnoreCase("HOT"))
        return true;
    if (text.containsIgnoreCase("CLEAN"))
        return false;
    return typedFloat(text) >= 0.5f;
}
