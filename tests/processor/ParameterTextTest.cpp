// What the host shows for each parameter value and what typed text sets, in
// both channel models.
#include <gtest/gtest.h>

#include <cmath>

#include "LDParamText.h"
#include "OstrelProcessor.h"

namespace
{
// The two channel models. Mixer matches the processor's mixerModel flag being true and the MIXER
// model property.
enum class Model
{
    Mixer,
    Legacy,
};

// Runtime comes before owner, so the framework outlives the processor on both construction and
// destruction.
struct ParameterText : testing::Test
{
    juce::ScopedJuceInitialiser_GUI runtime;
    std::unique_ptr<OstrelProcessor> owner = std::make_unique<OstrelProcessor>();
    OstrelProcessor& processor = *owner;

    // Switches the model the way a host does: a state restore, here of the
    // present state with the other model.
    void useModel(Model model)
    {
        // Only the model property of a copy of the present state changes. Every parameter keeps
        // its normalised value across the switch, so any change in text comes from the model
        // alone.
        auto state = processor.apvts.copyState();
        state.setProperty("model", model == Model::Mixer ? "MIXER" : "LEGACY", nullptr);
        juce::MemoryBlock blob;
        // The XML is packed into the framework's binary state format, so setStateInformation takes
        // the same path as a host restore.
        juce::AudioProcessor::copyXmlToBinary(*state.createXml(), blob);
        processor.setStateInformation(blob.getData(), (int)blob.getSize());
        // Confirms the restore really changed the flag. An ASSERT inside this helper ends only the
        // helper; the failure is still recorded for the test.
        ASSERT_EQ(processor.mixerModel.load(), model == Model::Mixer);
    }

    // Returns the base parameter type, so getText and getValueForText dispatch to the parameter's
    // own text functions, which depend on the model.
    juce::AudioProcessorParameter& parameter(const char* id) { return *processor.apvts.getParameter(id); }
};

// Gives the names used in failure messages, the same strings as the model property.
const char* modelName(Model model)
{
    return model == Model::Mixer ? "MIXER" : "LEGACY";
}
} // namespace

TEST_F(ParameterText, HostTextsOfEveryParameter)
{
    struct Case
    {
        Model model;
        const char* id;
        float value;
        const char* text;
    };
    // Each case pairs a normalised value with its exact text in one model. The LEGACY input gain
    // follows 8·v³ as a linear gain: 0.25 gives 0.125, whose 20·log10 is −18.06, shown as -18.1
    // dB; 0.75 gives 3.375, or +10.57 dB; 1.0 gives 8, or +18.06 dB. MIXER agrees up to 0.5 but
    // reaches +40.1 dB at 1.0.
    const Case cases[] = {
        {Model::Mixer, "inputGain", 0.0f, "-inf dB"},
        {Model::Mixer, "inputGain", 0.25f, "-18.1 dB"},
        {Model::Mixer, "inputGain", 0.5f, "0.0 dB"},
        {Model::Mixer, "inputGain", 0.75f, "+13.1 dB"},
        {Model::Mixer, "inputGain", 1.0f, "+40.1 dB"},
        {Model::Legacy, "inputGain", 0.0f, "-inf dB"},
        {Model::Legacy, "inputGain", 0.25f, "-18.1 dB"},
        {Model::Legacy, "inputGain", 0.5f, "0.0 dB"},
        {Model::Legacy, "inputGain", 0.75f, "+10.6 dB"},
        {Model::Legacy, "inputGain", 1.0f, "+18.1 dB"},
        {Model::Mixer, "lowGain", 0.0f, "-9.1 dB"},
        {Model::Mixer, "lowGain", 0.5f, "0.0 dB"},
        {Model::Mixer, "lowGain", 1.0f, "+9.5 dB"},
        {Model::Mixer, "highGain", 0.0f, "-10.7 dB"},
        {Model::Mixer, "highGain", 0.5f, "0.0 dB"},
        {Model::Mixer, "highGain", 1.0f, "+10.2 dB"},
        {Model::Legacy, "lowGain", 0.0f, "-15.0 dB"},
        {Model::Legacy, "lowGain", 0.5f, "0.0 dB"},
        {Model::Legacy, "lowGain", 1.0f, "+15.0 dB"},
        {Model::Legacy, "highGain", 0.75f, "+7.5 dB"},
        {Model::Mixer, "gainMode", 0.0f, "CLEAN"},
        {Model::Legacy, "gainMode", 1.0f, "HOT"},
        {Model::Mixer, "tapeDrive", 0.5f, "50%"},
        {Model::Mixer, "wowFlutter", 1.0f, "100%"},
        {Model::Legacy, "wear", 0.0f, "0%"},
        {Model::Mixer, "blend", 0.123f, "12%"},
        {Model::Mixer, "bias", 0.0f, "-100%"},
        {Model::Mixer, "bias", 0.25f, "-50%"},
        {Model::Mixer, "bias", 0.5f, "0%"},
        {Model::Legacy, "bias", 0.75f, "+50%"},
        {Model::Legacy, "bias", 1.0f, "+100%"},
        {Model::Mixer, "speed", 0.0f, "3.75 ips"},
        {Model::Legacy, "speed", 1.0f, "1.875 ips"},
        {Model::Mixer, "tapeType", 0.0f, "Type I"},
        {Model::Legacy, "tapeType", 1.0f, "Type II"},
        {Model::Mixer, "outputLevel", 0.0f, "-inf dB"},
        {Model::Mixer, "outputLevel", 0.049f, "-inf dB"},
        {Model::Mixer, "outputLevel", 0.715f, "0.0 dB"},
        {Model::Legacy, "outputLevel", 1.0f, "+6.0 dB"},
        {Model::Mixer, "tapeIn", 1.0f, "On"},
        {Model::Mixer, "dbxOn", 0.0f, "Off"},
        {Model::Legacy, "bypass", 1.0f, "On"},
        {Model::Legacy, "autoGain", 0.0f, "Off"},
    };

    // The model is switched once per pass and only that model's cases are checked, since one value
    // can have different texts in the two models.
    for (auto model : {Model::Mixer, Model::Legacy})
    {
        useModel(model);
        for (const auto& c : cases)
            if (c.model == model)
            {
                // A length limit of 1024 keeps the framework from shortening any text.
                EXPECT_EQ(parameter(c.id).getText(c.value, 1024), c.text)
                    << modelName(model) << " " << c.id << " " << c.value;
            }
    }
}

TEST_F(ParameterText, TypedTextsOfEveryParameter)
{
    struct Case
    {
        Model model;
        const char* id;
        const char* text;
        float value;
        float tolerance; // the framework snaps the result to the parameter's step
    };
    // The normalised input gain for −6 dB under the cube law. Since 8·v³ = 10^−0.3, v =
    // cbrt(10^−0.3 / 8), about 0.397.
    const float cubeMinus6 = (float)std::cbrt(std::pow(10.0, -0.3) / 8.0);
    // Numbers beyond a range settle at its end: +100 gives 1, -200 gives 0, and 150 gives 1. LINE
    // means 0 dB, i.e. 0.5. Output levels below −60 dB settle at the −60 dB point, 0.05, and only
    // the text -inf reaches 0. LEGACY +6 gives cbrt(10^0.3 / 8), about 0.6295.
    const Case cases[] = {
        {Model::Mixer, "inputGain", "-inf", 0.0f, 1e-6f},
        {Model::Mixer, "inputGain", "LINE", 0.5f, 1e-6f},
        {Model::Mixer, "inputGain", "-6 dB", cubeMinus6, 5e-4f},
        {Model::Mixer, "inputGain", "+13.1", 0.75f, 2e-3f},
        {Model::Mixer, "inputGain", "+40.1", 0.99f, 0.01f},
        {Model::Mixer, "inputGain", "+100", 1.0f, 1e-6f},
        {Model::Mixer, "inputGain", "-200", 0.0f, 1e-6f},
        {Model::Legacy, "inputGain", "-INF dB", 0.0f, 1e-6f},
        {Model::Legacy, "inputGain", "LINE", 0.5f, 1e-6f},
        {Model::Legacy, "inputGain", "+6", 0.6295f, 5e-4f},
        {Model::Legacy, "inputGain", "+40", 1.0f, 1e-6f},
        {Model::Mixer, "lowGain", "-20", 0.0f, 1e-6f},
        {Model::Mixer, "lowGain", "0", 0.5f, 5e-4f},
        {Model::Mixer, "lowGain", "+9.6", 1.0f, 1e-6f},
        {Model::Mixer, "highGain", "-20", 0.0f, 1e-6f},
        {Model::Mixer, "highGain", "0 dB", 0.5f, 5e-4f},
        {Model::Legacy, "lowGain", "+7.5", 0.75f, 1e-6f},
        {Model::Legacy, "highGain", "-15 dB", 0.0f, 1e-6f},
        {Model::Legacy, "highGain", "+99", 1.0f, 1e-6f},
        {Model::Mixer, "gainMode", "hot", 1.0f, 1e-6f},
        {Model::Mixer, "gainMode", "Clean", 0.0f, 1e-6f},
        {Model::Legacy, "gainMode", "1", 1.0f, 1e-6f},
        {Model::Legacy, "gainMode", "0.2", 0.0f, 1e-6f},
        {Model::Mixer, "tapeDrive", "50%", 0.5f, 1e-6f},
        {Model::Mixer, "wowFlutter", "150", 1.0f, 1e-6f},
        {Model::Legacy, "wear", "-5", 0.0f, 1e-6f},
        {Model::Legacy, "blend", "12.5 %", 0.125f, 5e-4f},
        {Model::Mixer, "bias", "+50%", 0.75f, 1e-6f},
        {Model::Mixer, "bias", "-100", 0.0f, 1e-6f},
        {Model::Legacy, "bias", "0", 0.5f, 1e-6f},
        {Model::Mixer, "speed", "1.875", 1.0f, 1e-6f},
        {Model::Mixer, "speed", "3.75 ips", 0.0f, 1e-6f},
        {Model::Mixer, "speed", "7/8 IPS", 1.0f, 1e-6f},
        {Model::Legacy, "speed", "3/4", 0.0f, 1e-6f},
        {Model::Legacy, "speed", "0.6", 1.0f, 1e-6f},
        {Model::Legacy, "speed", "0.2", 0.0f, 1e-6f},
        {Model::Mixer, "tapeType", "type ii", 1.0f, 1e-6f},
        {Model::Mixer, "tapeType", "Type I", 0.0f, 1e-6f},
        {Model::Legacy, "tapeType", "1", 1.0f, 1e-6f},
        {Model::Legacy, "tapeType", "0.4", 0.0f, 1e-6f},
        {Model::Mixer, "outputLevel", "-inf", 0.0f, 1e-6f},
        {Model::Mixer, "outputLevel", "-60", 0.05f, 5e-4f},
        {Model::Mixer, "outputLevel", "-90 dB", 0.05f, 5e-4f},
        {Model::Legacy, "outputLevel", "+6", 1.0f, 1e-6f},
        {Model::Legacy, "outputLevel", "0 dB", 0.715f, 5e-4f},
        {Model::Legacy, "outputLevel", "-15", 0.3825f, 5e-4f},
        {Model::Mixer, "tapeIn", "off", 0.0f, 1e-6f},
        {Model::Legacy, "autoGain", "on", 1.0f, 1e-6f},
    };

    for (auto model : {Model::Mixer, Model::Legacy})
    {
        useModel(model);
        for (const auto& c : cases)
            if (c.model == model)
            {
                // Tolerances vary per case. Shown texts are rounded, so typing +40.1 back gives
                // only about 0.99, and typed results are snapped to the 0.001 step.
                EXPECT_NEAR(parameter(c.id).getValueForText(c.text), c.value, c.tolerance)
                    << modelName(model) << " " << c.id << " \"" << c.text << "\"";
            }
    }
}

// The stored normalised values stay put while their texts follow the model. Input gain 0.75 reads
// +13.1 dB in MIXER and +10.6 dB in LEGACY, and switching back restores the first text.
TEST_F(ParameterText, ModelSwitchChangesTheTextsOfAnUnchangedValue)
{
    auto& inputGain = parameter("inputGain");
    auto& lowGain = parameter("lowGain");
    inputGain.setValueNotifyingHost(0.75f);
    lowGain.setValueNotifyingHost(1.0f);

    EXPECT_EQ(inputGain.getCurrentValueAsText(), "+13.1 dB");
    EXPECT_EQ(lowGain.getCurrentValueAsText(), "+9.5 dB");
    useModel(Model::Legacy);
    EXPECT_EQ(inputGain.getCurrentValueAsText(), "+10.6 dB");
    EXPECT_EQ(lowGain.getCurrentValueAsText(), "+15.0 dB");
    useModel(Model::Mixer);
    EXPECT_EQ(inputGain.getCurrentValueAsText(), "+13.1 dB");
}

// The laws themselves, where the parameters' snapping to 0.001 steps would
// hide the exact results.
TEST(ParameterTextLaws, ExactValues)
{
    // The fader's lowest shown level is 0.05, at -60.0 dB; anything below it reads -inf dB.
    EXPECT_EQ(LDParamText::faderText(0.05f), "-60.0 dB");
    EXPECT_EQ(LDParamText::faderText(0.049f), "-inf dB");
    // Compared exactly, since these calls skip the parameters' snapping to the 0.001 step.
    EXPECT_EQ(LDParamText::faderValue("0 dB"), 0.715f);
    EXPECT_EQ(LDParamText::faderValue("-60"), 0.05f);
    // With the second argument false, typed +6 inverts the cube law exactly; with true, typed −6
    // does.
    EXPECT_EQ(LDParamText::inputGainValue("+6", false), (float)std::cbrt(std::pow(10.0, 0.3) / 8.0));
    EXPECT_EQ(LDParamText::inputGainValue("-6", true), (float)std::cbrt(std::pow(10.0, -0.3) / 8.0));
    EXPECT_NEAR(LDParamText::eqHighValueMixer("0"), 0.5f, 1e-6f);
    EXPECT_NEAR(LDParamText::eqLowValueMixer("0"), 0.5f, 1e-6f);
    // db1 rounds to one decimal and signs the rounded value. So 0.0499 gives an unsigned 0.0 dB,
    // -0.06 rounds to -0.1, and 2.26 rounds to +2.3.
    EXPECT_EQ(LDParamText::db1(0.0499), "0.0 dB");
    EXPECT_EQ(LDParamText::db1(-0.06), "-0.1 dB");
    EXPECT_EQ(LDParamText::db1(2.26), "+2.3 dB");
    // Bias reads as (v − 0.5)·200 rounded to a whole percent. 0.5024 gives 0.48, shown as 0%, and
    // 0.5026 gives 0.52, shown as +1%.
    EXPECT_EQ(LDParamText::biasText(0.5024f), "0%");
    EXPECT_EQ(LDParamText::biasText(0.5026f), "+1%");

    // Typed numbers beyond any range settle at the ends instead of misbehaving.
    const juce::String huge = "1" + juce::String::repeatedString("0", 400);
    for (const auto& text : {huge, "-" + huge})
    {
        // Every typed-text function that returns a normalised value is tried, including input gain
        // with both values of its flag.
        for (float value : {LDParamText::pctValue(text), LDParamText::biasValue(text), LDParamText::faderValue(text),
                            LDParamText::eqValueLegacy(text), LDParamText::eqLowValueMixer(text),
                            LDParamText::inputGainValue(text, true), LDParamText::inputGainValue(text, false)})
        {
            // Written as a range test, so a NaN, which fails every comparison, also counts as a
            // failure.
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << text.substring(0, 2) << " gives " << value;
        }
    }
}
