// The 16 host parameters: identity, ranges, defaults and snapping.
#include <gtest/gtest.h>

#include "OstrelProcessor.h"
#include "ParameterIds.h"

namespace
{
// One row of the expected host view of a parameter. Step is the normalisable range's interval; the
// boolean rows hold 0 there and their step is not checked.
struct Expected
{
    const char* id;
    const char* name;
    bool isBool;
    float step;
    float defaultValue;
};

// Rows are in the order getParameters returns and param_id::all lists, so index i of the table,
// the host list and the id list must all agree.
const Expected table[] = {
    {"inputGain", "Input Gain", false, 0.001f, 0.5f},
    {"lowGain", "EQ Low", false, 0.001f, 0.5f},
    {"highGain", "EQ High", false, 0.001f, 0.5f},
    {"gainMode", "Gain Mode", true, 0, 0.0f},
    {"tapeDrive", "Drive", false, 0.001f, 0.0f},
    {"wowFlutter", "Flutter", false, 0.001f, 0.0f},
    {"wear", "Age", false, 0.001f, 0.0f},
    {"bias", "Bias", false, 0.001f, 0.5f},
    {"speed", "Speed", false, 1.0f, 0.0f},
    {"tapeIn", "Tape In", true, 0, 1.0f},
    {"tapeType", "Tape Type", false, 1.0f, 1.0f},
    {"dbxOn", "DBX", true, 0, 0.0f},
    {"outputLevel", "Output Level", false, 0.001f, 0.715f},
    {"blend", "Ghost", false, 0.001f, 0.0f},
    {"bypass", "Bypass", true, 0, 0.0f},
    {"autoGain", "Auto Gain", true, 0, 0.0f},
};

// Runtime is declared first, so the framework is initialised before the processor is built and
// shut down only after owner has destroyed it.
struct ParameterSet : testing::Test
{
    juce::ScopedJuceInitialiser_GUI runtime;
    std::unique_ptr<OstrelProcessor> owner = std::make_unique<OstrelProcessor>();
    OstrelProcessor& processor = *owner;
};
} // namespace

TEST_F(ParameterSet, IdentifiersNamesKindsAndDefaultsInHostOrder)
{
    const auto& params = processor.getParameters();
    // Asserted so the loop cannot read past the sixteen-row table.
    ASSERT_EQ(params.size(), 16);
    for (int i = 0; i < 16; ++i)
    {
        const auto& e = table[i];
        SCOPED_TRACE(e.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), e.id);
        EXPECT_EQ(juce::String(param_id::all[i]), e.id);
        EXPECT_EQ(p->getName(64), e.name);
        EXPECT_EQ(p->getVersionHint(), 1);
        EXPECT_EQ(p->getLabel(), "");
        EXPECT_TRUE(p->isAutomatable());
        EXPECT_FALSE(p->isMetaParameter());
        EXPECT_FLOAT_EQ(p->getDefaultValue(), e.defaultValue);
        // A new processor starts every parameter at its default.
        EXPECT_FLOAT_EQ(p->getValue(), e.defaultValue);
        EXPECT_EQ(p->isBoolean(), e.isBool);

        // Every range runs from 0 to 1, so normalised and stored values are the same numbers. A
        // step of 1 makes speed and tapeType two-position floats rather than booleans.
        const auto& range = p->getNormalisableRange();
        EXPECT_EQ(range.start, 0.0f);
        EXPECT_EQ(range.end, 1.0f);
        if (!e.isBool)
        {
            EXPECT_NE(dynamic_cast<juce::AudioParameterFloat*>(p), nullptr);
            EXPECT_EQ(range.interval, e.step);
            EXPECT_EQ(range.skew, 1.0f);
        }
        else
        {
            EXPECT_NE(dynamic_cast<juce::AudioParameterBool*>(p), nullptr);
        }
    }
}

TEST_F(ParameterSet, HostValuesSnapToTheStep)
{
    struct Case
    {
        const char* id;
        float set, expected;
    };
    const Case cases[] = {
        {"speed", 0.4f, 0.0f},    {"speed", 0.6f, 1.0f},           {"tapeType", 0.4f, 0.0f},
        {"tapeType", 0.6f, 1.0f}, {"tapeDrive", 0.12345f, 0.123f}, {"outputLevel", 0.7156f, 0.716f},
    };
    for (const auto& c : cases)
    {
        auto* p = processor.apvts.getParameter(c.id);
        ASSERT_NE(p, nullptr);
        p->setValueNotifyingHost(c.set);
        // A tolerance is used because a value such as 0.123 is not exact in a float.
        EXPECT_NEAR(processor.apvts.getRawParameterValue(c.id)->load(), c.expected, 1e-6f) << c.id << " " << c.set;
    }
}

TEST_F(ParameterSet, GainModeTextsAndParser)
{
    auto* gainMode = processor.apvts.getParameter("gainMode");
    EXPECT_EQ(gainMode->getText(0.0f, 16), "CLEAN");
    EXPECT_EQ(gainMode->getText(1.0f, 16), "HOT");

    // Names parse regardless of case, and numbers settle at the nearer end, so 0.2 gives 0. The
    // text x0.7 also gives 1.
    const std::pair<const char*, float> parses[] = {
        {"hot", 1.0f}, {"Clean", 0.0f}, {"1", 1.0f}, {"0.2", 0.0f}, {"x0.7", 1.0f}};
    for (const auto& [text, value] : parses)
        EXPECT_EQ(gainMode->getValueForText(text), value) << text;
}
