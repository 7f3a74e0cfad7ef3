#include "OstrelProcessor.h"

#include "ParameterIds.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using Params = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

juce::NormalisableRange<float> unitRange(float step) { return { 0.0f, 1.0f, step, 1.0f }; }

juce::AudioParameterBoolAttributes gainModeAttributes()
{
    return juce::AudioParameterBoolAttributes()
        .withStringFromValueFunction([](bool on, int) { return juce::String(on ? "HOT" : "CLEAN"); })
        .withValueFromStringFunction([](const juce::String& text) {
            if (text.containsIgnoreCase("HOT"))
                return true;
            if (text.containsIgnoreCase("CLEAN"))
                return false;
            return text.retainCharacters("0123456789.+-").getDoubleValue() >= 0.5;
        });
}

void addFloat(Params& params, const char* id, const char* name, float step, float defaultValue,
              juce::AudioParameterFloatAttributes attributes = {})
{
    params.push_back(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID { id, 1 }, name,
                                                                 unitRange(step), defaultValue, attributes));
}

void addBool(Params& params, const char* id, const char* name, bool defaultValue,
             juce::AudioParameterBoolAttributes attributes = {})
{
    params.push_back(
        std::make_unique<juce::AudioParameterBool>(juce::ParameterID { id, 1 }, name, defaultValue, attributes));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout OstrelProcessor::createParams()
{
    namespace id = ostrel::param;
    constexpr float fine = 0.001f;

    Params params;
    addFloat(params, id::inputGain, "Input Gain", fine, 0.5f);
    addFloat(params, id::lowGain, "EQ Low", fine, 0.5f);
    addFloat(params, id::highGain, "EQ High", fine, 0.5f);
    addBool(params, id::gainMode, "Gain Mode", false, gainModeAttributes());
    addFloat(params, id::tapeDrive, "Drive", fine, 0.0f);
    addFloat(params, id::wowFlutter, "Flutter", fine, 0.0f);
    addFloat(params, id::wear, "Age", fine, 0.0f);
    addFloat(params, id::bias, "Bias", fine, 0.5f);
    addFloat(params, id::speed, "Speed", 1.0f, 0.0f);
    addBool(params, id::tapeIn, "Tape In", true);
    addFloat(params, id::tapeType, "Tape Type", 1.0f, 1.0f);
    addBool(params, id::dbxOn, "DBX", false);
    addFloat(params, id::outputLevel, "Output Level", fine, 0.715f);
    addFloat(params, id::blend, "Ghost", fine, 0.0f);
    addBool(params, id::bypass, "Bypass", false);
    addBool(params, id::autoGain, "Auto Gain", false);

    return { params.begin(), params.end() };
}
