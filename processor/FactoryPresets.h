#pragma once

#include <array>

#include <juce_core/juce_core.h>

// The presets compiled into the plug-in. Values are plain parameter values;
// the switches and two-position controls hold 0 or 1. No row stores bypass:
// every factory preset switches it off.
struct FactoryPresetRow
{
    const char* name;
    float inputGain, lowGain, highGain, tapeDrive, wowFlutter, wear, bias, blend, outputLevel;
    int gainMode, tapeIn, speed, tapeType, dbxOn, autoGain;
};

inline constexpr int numFactoryPresetRows = 18;

// The rows in menu order; row 0 is "Init".
const std::array<FactoryPresetRow, numFactoryPresetRows>& factoryPresetRows();

// The preset text of one set of values: an "OstrelParams" tree in the MIXER
// model with one PARAM child per parameter, written as indented XML with CR LF
// line ends.
juce::String makePresetXML(float inputGain, float lowGain, float highGain, float tapeDrive, float wowFlutter,
                           float wear, float bias, float blend, float outputLevel, int gainMode, int tapeIn, int speed,
                           int tapeType, int dbxOn, int autoGain);

juce::String makePresetXML(const FactoryPresetRow& row);
