/*
 * Holds the compiled-in preset table and turns one set of parameter values into the preset text
 * that the preset manager stores and later applies. factoryPresetRows builds its table once and
 * hands out a reference to it. makePresetXML writes each value as a PARAM child of a state tree
 * carrying a state version and the MIXER model. The row overload only spreads a row's fields into
 * the value overload.
 */
#include "FactoryPresets.h"

#include <juce_data_structures/juce_data_structures.h>

#include "ParameterIds.h"

// The function-local static is built on the first call and lives for the rest of the program, so
// the returned reference never dangles. Supplying more rows than numFactoryPresetRows fails to
// compile.
const std::array<FactoryPresetRow, numFactoryPresetRows>& factoryPresetRows()
{
    // name, inputGain, lowGain, highGain, tapeDrive, wowFlutter, wear, bias, blend, outputLevel,
    // gainMode, tapeIn, speed, tapeType, dbxOn, autoGain
    static const std::array<FactoryPresetRow, numFactoryPresetRows> rows{{
        {"Init", 0.487f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.741f, 0, 1, 0, 1, 0, 0},
        {"Classic Tape", 0.484f, 0.5f, 0.5f, 0.2f, 0.0f, 0.0f, 0.55f, 0.0f, 0.771f, 0, 1, 0, 1, 0, 0},
        {"Bedroom 4-Track", 0.505f, 0.48f, 0.48f, 0.4f, 0.15f, 0.25f, 0.5f, 0.08f, 0.77f, 0, 1, 1, 0, 0, 0},
        {"Cassette Dub", 0.484f, 0.5f, 0.48f, 0.25f, 0.2f, 0.3f, 0.42f, 0.25f, 0.777f, 0, 1, 1, 0, 0, 0},
        {"Slow Burn", 0.487f, 0.52f, 0.46f, 0.4f, 0.4f, 0.6f, 0.5f, 0.08f, 0.863f, 0, 1, 1, 0, 0, 0},
        {"Ghost Town", 0.483f, 0.5f, 0.5f, 0.2f, 0.18f, 0.5f, 0.5f, 0.9f, 0.74f, 0, 1, 0, 0, 0, 0},
        {"Vocal Air", 0.541f, 0.5f, 0.55f, 0.25f, 0.0f, 0.0f, 0.5f, 0.0f, 0.646f, 1, 1, 0, 1, 0, 1},
        {"Drum Glue", 0.562f, 0.5f, 0.5f, 0.4f, 0.0f, 0.0f, 0.5f, 0.0f, 0.666f, 1, 1, 0, 1, 0, 1},
        {"Guitar Rock", 0.67f, 0.55f, 0.48f, 0.4f, 0.0f, 0.0f, 0.5f, 0.0f, 0.673f, 1, 1, 0, 1, 0, 1},
        {"Bass Fat", 0.631f, 0.6f, 0.48f, 0.3f, 0.0f, 0.0f, 0.5f, 0.0f, 0.691f, 1, 1, 0, 1, 0, 1},
        {"Synth Mellow", 0.49f, 0.52f, 0.4f, 0.15f, 0.0f, 0.0f, 0.55f, 0.0f, 0.793f, 0, 1, 0, 1, 0, 0},
        {"DBX Squeeze", 0.62f, 0.5f, 0.5f, 0.4f, 0.0f, 0.0f, 0.5f, 0.0f, 0.666f, 1, 1, 0, 1, 1, 1},
        {"Tape Crush", 0.69f, 0.5f, 0.5f, 0.7f, 0.35f, 0.5f, 0.42f, 0.1f, 0.853f, 1, 1, 0, 0, 0, 1},
        {"Full Destruction", 0.507f, 0.5f, 0.5f, 0.95f, 0.8f, 0.9f, 0.45f, 0.25f, 0.922f, 1, 1, 0, 0, 0, 1},
        {"Service Manual", 0.484f, 0.5f, 0.5f, 0.38f, 0.45f, 0.6f, 0.5f, 0.0f, 0.847f, 0, 1, 1, 1, 0, 0},
        {"Line Level", 0.5f, 0.5f, 0.5f, 0.2f, 0.0f, 0.0f, 0.5f, 0.0f, 0.719f, 0, 1, 1, 1, 0, 0},
        {"Trim Crunch", 0.849f, 0.5f, 0.5f, 0.15f, 0.0f, 0.0f, 0.5f, 0.0f, 0.659f, 0, 1, 0, 1, 0, 1},
        {"Fader Heat", 0.5f, 0.8f, 0.5f, 0.2f, 0.0f, 0.0f, 0.5f, 0.0f, 0.657f, 1, 1, 0, 1, 0, 1},
    }};
    return rows;
}

juce::String makePresetXML(float inputGain, float lowGain, float highGain, float tapeDrive, float wowFlutter,
                           float wear, float bias, float blend, float outputLevel, int gainMode, int tapeIn, int speed,
                           int tapeType, int dbxOn, int autoGain)
{
    namespace id = param_id;

    // The tree name and the two properties match the ones the processor gives its own parameter
    // state, so this text has the shape of a saved plug-in state.
    juce::ValueTree tree("OstrelParams");
    tree.setProperty("stateVersion", 2, nullptr);
    tree.setProperty("model", "MIXER", nullptr);

    // Every value is stored the way the parameter tree stores it: a float
    // widened to a double, switches included.
    const auto addParam = [&tree](const char* parameterId, float value)
    {
        juce::ValueTree param("PARAM");
        param.setProperty("id", parameterId, nullptr);
        param.setProperty("value", (double)value, nullptr);
        tree.appendChild(param, nullptr);
    };

    // Sixteen PARAM children result: the fifteen arguments plus bypass.
    addParam(id::inputGain, inputGain);
    addParam(id::lowGain, lowGain);
    addParam(id::highGain, highGain);
    addParam(id::tapeDrive, tapeDrive);
    addParam(id::wowFlutter, wowFlutter);
    addParam(id::wear, wear);
    addParam(id::bias, bias);
    addParam(id::blend, blend);
    addParam(id::outputLevel, outputLevel);
    // The int switches are widened to floats here, so gainMode 1 is stored as 1.0, as the
    // parameter tree itself would store it.
    addParam(id::gainMode, (float)gainMode);
    addParam(id::tapeIn, (float)tapeIn);
    addParam(id::speed, (float)speed);
    addParam(id::tapeType, (float)tapeType);
    addParam(id::dbxOn, (float)dbxOn);
    // Bypass takes no argument and is written as 0 for every caller, so applying any text made
    // here switches bypass off.
    addParam(id::bypass, 0.0f);
    addParam(id::autoGain, (float)autoGain);

    // The returned string is what the preset manager keeps for each factory entry and applies when
    // the preset is loaded.
    return tree.toXmlString();
}

juce::String makePresetXML(const FactoryPresetRow& row)
{
    // The fields pass in declaration order, which is the value overload's parameter order, so a
    // row and a direct call with the same numbers give the same text.
    return makePresetXML(row.inputGain, row.lowGain, row.highGain, row.tapeDrive, row.wowFlutter, row.wear, row.bias,
                         row.blend, row.outputLevel, row.gainMode, row.tapeIn, row.speed, row.tapeType, row.dbxOn,
                         row.autoGain);
}
