/*
 * Builds the host parameter list of a processor: eleven float controls on a 0 to 1 range and five
 * on/off switches, appended in the same order as param_id::all, which is the host order. Each
 * control gets its display text and text parsing from LDParamText. Input gain and both EQ bands
 * capture a reference to the processor and read its channel model whenever a text is asked for, so
 * their readings follow a model change without the parameters themselves changing.
 */
#include "OstrelProcessor.h"

#include "LDParamText.h"
#include "ParameterIds.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using Params = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

juce::NormalisableRange<float> unitRange(float step)
{
    // Skew 1 keeps the mapping linear; the step sets the snap interval, so a step of 1 leaves only
    // the positions 0 and 1.
    return {0.0f, 1.0f, step, 1.0f};
}

using TextFunction = juce::String (*)(float);
using ParseFunction = float (*)(const juce::String&);

juce::AudioParameterBoolAttributes gainModeAttributes()
{
    // The switch hands its bool straight to LDParamText; the int argument (maximum length) is
    // ignored here and in every text lambda below.
    return juce::AudioParameterBoolAttributes()
        .withStringFromValueFunction([](bool hot, int) { return LDParamText::gainModeText(hot); })
        .withValueFromStringFunction([](const juce::String& text) { return LDParamText::gainModeValue(text); });
}

// A control whose text does not depend on the channel model.
juce::AudioParameterFloatAttributes plainAttributes(TextFunction text, ParseFunction parse)
{
    // The function pointers are captured by value, so the attributes do not depend on the caller's
    // arguments after this returns.
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction([text](float value, int) { return text(value); })
        .withValueFromStringFunction([parse](const juce::String& typed) { return parse(typed); });
}

// The channel model is read at every call, so the texts change with the
// model while the parameters stay as they are.
bool inMixerModel(const OstrelProcessor& processor)
{
    // Relaxed order suffices because only the flag itself is read; nothing else is published
    // through it.
    return processor.mixerModel.load(std::memory_order_relaxed);
}

juce::AudioParameterFloatAttributes eqAttributes(const OstrelProcessor& processor, TextFunction mixerText,
                                                 ParseFunction mixerParse)
{
    // Only the MIXER model uses the band-specific functions; in LEGACY both bands share one text
    // law, so their readings differ only under MIXER.
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction(
            [&processor, mixerText](float value, int)
            { return inMixerModel(processor) ? mixerText(value) : LDParamText::eqTextLegacy(value); })
        .withValueFromStringFunction(
            [&processor, mixerParse](const juce::String& typed)
            { return inMixerModel(processor) ? mixerParse(typed) : LDParamText::eqValueLegacy(typed); });
}

juce::AudioParameterFloatAttributes inputGainAttributes(const OstrelProcessor& processor)
{
    // Unlike the EQ, one function pair serves both models and takes the model as an argument.
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction([&processor](float value, int)
                                     { return LDParamText::inputGainText(value, inMixerModel(processor)); })
        .withValueFromStringFunction([&processor](const juce::String& typed)
                                     { return LDParamText::inputGainValue(typed, inMixerModel(processor)); });
}

void addFloat(Params& params, const char* id, const char* name, float step, float defaultValue,
              juce::AudioParameterFloatAttributes attributes = {})
{
    // Every parameter carries version hint 1 in its ParameterID.
    params.push_back(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 1}, name, unitRange(step),
                                                                 defaultValue, attributes));
}

void addBool(Params& params, const char* id, const char* name, bool defaultValue,
             juce::AudioParameterBoolAttributes attributes = {})
{
    params.push_back(
        std::make_unique<juce::AudioParameterBool>(juce::ParameterID{id, 1}, name, defaultValue, attributes));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout OstrelProcessor::createParams()
{
    namespace id = param_id;
    // A step of 0.001 gives 1001 positions between 0 and 1.
    constexpr float fine = 0.001f;

    Params params;
    addFloat(params, id::inputGain, "Input Gain", fine, 0.5f, inputGainAttributes(*this));
    addFloat(params, id::lowGain, "EQ Low", fine, 0.5f,
             eqAttributes(*this, LDParamText::eqLowTextMixer, LDParamText::eqLowValueMixer));
    addFloat(params, id::highGain, "EQ High", fine, 0.5f,
             eqAttributes(*this, LDParamText::eqHighTextMixer, LDParamText::eqHighValueMixer));
    addBool(params, id::gainMode, "Gain Mode", false, gainModeAttributes());
    addFloat(params, id::tapeDrive, "Drive", fine, 0.0f, plainAttributes(LDParamText::pctText, LDParamText::pctValue));
    addFloat(params, id::wowFlutter, "Flutter", fine, 0.0f,
             plainAttributes(LDParamText::pctText, LDParamText::pctValue));
    addFloat(params, id::wear, "Age", fine, 0.0f, plainAttributes(LDParamText::pctText, LDParamText::pctValue));
    addFloat(params, id::bias, "Bias", fine, 0.5f, plainAttributes(LDParamText::biasText, LDParamText::biasValue));
    // Speed and tape type use step 1, so each is a two-position control; realignAfterReplaceState
    // rounds them to 0 or 1 after a state is restored.
    addFloat(params, id::speed, "Speed", 1.0f, 0.0f, plainAttributes(LDParamText::speedText, LDParamText::speedValue));
    addBool(params, id::tapeIn, "Tape In", true);
    addFloat(params, id::tapeType, "Tape Type", 1.0f, 1.0f,
             plainAttributes(LDParamText::typeText, LDParamText::typeValue));
    addBool(params, id::dbxOn, "DBX", false);
    // Default 0.715 is a fader position, not a gain in decibels; faderText converts it for
    // display.
    addFloat(params, id::outputLevel, "Output Level", fine, 0.715f,
             plainAttributes(LDParamText::faderText, LDParamText::faderValue));
    addFloat(params, id::blend, "Ghost", fine, 0.0f, plainAttributes(LDParamText::pctText, LDParamText::pctValue));
    addBool(params, id::bypass, "Bypass", false);
    addBool(params, id::autoGain, "Auto Gain", false);

    // The layout takes the parameters in vector order, which is the order the host sees.
    return {params.begin(), params.end()};
}
