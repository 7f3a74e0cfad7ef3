// The parameter list a VST3 host sees when it loads the built module.
#include <gtest/gtest.h>

#include "LoadedPlugin.h"

namespace
{
// The framework's string hash: h = 31 h + c over the code points, wrapping.
juce::uint32 stringHash(const char* text)
{
    // Unsigned arithmetic wraps modulo 2^32, and iterating a juce::String yields code points
    // rather than UTF-8 bytes.
    juce::uint32 h = 0;
    for (auto c : juce::String(text))
        h = 31u * h + (juce::uint32)c;
    return h;
}

// One row per plug-in parameter, in the order the host lists them.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    // Normalised 0 to 1 value, compared with both the default and the value of a fresh instance.
    float defaultValue;
    // The text the host shows for the parameter at its default.
    const char* defaultText;
};

const ExpectedParameter expected[] = {
    {"inputGain", "Input Gain", 0.5f, "0.0 dB"},
    {"lowGain", "EQ Low", 0.5f, "0.0 dB"},
    {"highGain", "EQ High", 0.5f, "0.0 dB"},
    {"gainMode", "Gain Mode", 0.0f, "CLEAN"},
    {"tapeDrive", "Drive", 0.0f, "0%"},
    {"wowFlutter", "Flutter", 0.0f, "0%"},
    {"wear", "Age", 0.0f, "0%"},
    {"bias", "Bias", 0.5f, "0%"},
    {"speed", "Speed", 0.0f, "3.75 ips"},
    {"tapeIn", "Tape In", 1.0f, "On"},
    {"tapeType", "Tape Type", 1.0f, "Type II"},
    {"dbxOn", "DBX", 0.0f, "Off"},
    {"outputLevel", "Output Level", 0.715f, "0.0 dB"},
    {"blend", "Ghost", 0.0f, "0%"},
    {"bypass", "Bypass", 0.0f, "Off"},
    {"autoGain", "Auto Gain", 0.0f, "Off"},
};
} // namespace

TEST(HostParameters, HashLawMatchesKnownNumbers)
{
    // The masked 31-bit form is what the id check in the parameter loop compares against.
    EXPECT_EQ(stringHash("inputGain") & 0x7fffffffu, 1706566249u);
    EXPECT_EQ(stringHash("highGain") & 0x7fffffffu, 461831233u);
    // The unmasked hash is above 2^31: 2609314881 - 2147483648 = 461831233, the masked value
    // checked above.
    EXPECT_EQ(stringHash("highGain"), 2609314881u);
}

TEST(HostParameters, SixteenInOrderThenTheWrapperBypass)
{
    auto plugin = host::createInstance();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getName(), "KA Lumadrift");

    const auto& params = plugin->getParameters();
    // Sixteen parameters of the plug-in plus the wrapper's bypass parameter at index 16.
    ASSERT_EQ(params.size(), 17);

    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(expected[i].id);
        auto& p = *params[i];
        EXPECT_EQ(p.getName(100), expected[i].name);
        EXPECT_FLOAT_EQ(p.getDefaultValue(), expected[i].defaultValue);
        EXPECT_FLOAT_EQ(p.getValue(), expected[i].defaultValue);
        EXPECT_EQ(p.getCurrentValueAsText(), expected[i].defaultText);
        // The host's id for each parameter is the masked hash of its string id, written as decimal
        // text.
        EXPECT_EQ(host::vst3ParameterNumber(p), juce::String((juce::int64)(stringHash(expected[i].id) & 0x7fffffffu)));
    }

    auto& wrapperBypass = *params[16];
    EXPECT_EQ(wrapperBypass.getName(100), "Bypass");
    // The wrapper's bypass has a fixed id rather than a hashed one.
    EXPECT_EQ(host::vst3ParameterNumber(wrapperBypass), juce::String(0x62797073));
    EXPECT_FLOAT_EQ(wrapperBypass.getDefaultValue(), 0.0f);
}

TEST(HostParameters, GainModeTexts)
{
    auto plugin = host::createInstance();
    ASSERT_NE(plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_EQ(params.size(), 17);

    // Index 3 is gainMode in the expected table.
    auto& gainMode = *params[3];
    EXPECT_EQ(gainMode.getText(0.0f, 100), "CLEAN");
    EXPECT_EQ(gainMode.getText(1.0f, 100), "HOT");
}
