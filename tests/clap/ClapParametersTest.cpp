// The 16 parameters as a CLAP host lists, shows, parses and sets them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "ClapTestHost.h"

using clap_test::Instance;

namespace
{
// One row of the expected table; the tests walk it by index, so the row order is the host order
// that getInfo must report.
struct Expected
{
    const char* name;
    double defaultValue;
    bool stepped;
};

// Host order, host names, defaults, and which have two settings.
const Expected parameterSet[] = {
    {"Input Gain", 0.5, false},
    {"EQ Low", 0.5, false},
    {"EQ High", 0.5, false},
    {"Gain Mode", 0.0, true},
    {"Drive", 0.0, false},
    {"Flutter", 0.0, false},
    {"Age", 0.0, false},
    {"Bias", 0.5, false},
    {"Speed", 0.0, true},
    {"Tape In", 1.0, true},
    {"Tape Type", 1.0, true},
    {"DBX", 0.0, true},
    {"Output Level", 0.715f, false},
    {"Ghost", 0.0, false},
    {"Bypass", 0.0, true},
    {"Auto Gain", 0.0, true},
};

// Records a failure instead of stopping when getInfo refuses, so the checks that follow still run
// on the zero-filled info.
clap_abi::ParamInfo infoAt(const Instance& instance, std::uint32_t index)
{
    clap_abi::ParamInfo info{};
    EXPECT_TRUE(instance.params().getInfo(&instance.get(), index, &info));
    return info;
}

std::string textOf(const Instance& instance, const char* name, double value)
{
    // Preset to "unset" so that a failed call which writes nothing compares as that text rather
    // than as stray bytes.
    char text[64] = "unset";
    EXPECT_TRUE(instance.params().valueToText(&instance.get(), instance.idOf(name), value, text, sizeof(text)));
    return text;
}
} // namespace

TEST(ClapParameters, SixteenInHostOrderWithTheirNamesDefaultsAndFlags)
{
    const Instance instance;
    const auto& params = instance.params();
    // ASSERT rather than EXPECT: the loop below indexes both the plug-in and parameterSet up to
    // 16, so a wrong count must end the test here.
    ASSERT_EQ(params.count(&instance.get()), 16u);

    for (std::uint32_t i = 0; i < 16; ++i)
    {
        const auto info = infoAt(instance, i);
        const auto& expected = parameterSet[i];
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(info.name, expected.name);
        EXPECT_STREQ(info.module, "");
        EXPECT_EQ(info.minValue, 0.0);
        EXPECT_EQ(info.maxValue, 1.0);
        EXPECT_NEAR(info.defaultValue, expected.defaultValue, 1e-6);
        // Exact equality: the value read back must be the very default that the info reports.
        EXPECT_EQ(instance.value(info.id), info.defaultValue) << "a fresh instance sits at its defaults";
        EXPECT_NE(info.flags & clap_abi::paramIsAutomatable, 0u);
        EXPECT_EQ((info.flags & clap_abi::paramIsStepped) != 0, expected.stepped);
        // The plug-in's own bypass switch is the host's bypass; no other is.
        EXPECT_EQ((info.flags & clap_abi::paramIsBypass) != 0, std::string(expected.name) == "Bypass");
    }

    clap_abi::ParamInfo beyond{};
    // Index 16 is one past the last parameter, so getInfo must refuse it.
    EXPECT_FALSE(params.getInfo(&instance.get(), 16, &beyond));
}

TEST(ClapParameters, NumbersAreTheUnsignedStringHashOfTheIdentifiers)
{
    const Instance instance;
    // Top bit clear: the same number as in the VST3 build; top bit set: kept.
    EXPECT_EQ(infoAt(instance, 0).id, 1706566249u); // inputGain
    // This number has its top bit set; clearing it gives 2609314881 − 2147483648 = 461831233, the
    // number probed below.
    EXPECT_EQ(infoAt(instance, 2).id, 2609314881u); // highGain, 0x9B86FC41

    // A set drops duplicates, so a size of 16 shows that no two parameters share a number.
    std::set<clap_abi::Id> distinct;
    for (std::uint32_t i = 0; i < 16; ++i)
        distinct.insert(infoAt(instance, i).id);
    EXPECT_EQ(distinct.size(), 16u);

    double value = 0.0;
    EXPECT_FALSE(instance.params().getValue(&instance.get(), 461831233u, &value))
        << "the masked VST3 number is not ours";
}

TEST(ClapParameters, TextsFollowTheParameterTextLaws)
{
    const Instance instance;
    const struct
    {
        const char* name;
        double value;
        const char* text;
    } cases[] = {
        {"Output Level", 0.715f, "0.0 dB"},
        {"Output Level", 1.0, "+6.0 dB"},
        {"Output Level", 0.049, "-inf dB"},
        {"Output Level", 0.05, "-60.0 dB"},
        {"Bias", 0.5, "0%"},
        {"Bias", 0.75, "+50%"},
        {"Bias", 0.25, "-50%"},
        {"Speed", 0.0, "3.75 ips"},
        {"Speed", 1.0, "1.875 ips"},
        {"Tape Type", 0.0, "Type I"},
        {"Tape Type", 1.0, "Type II"},
        {"Drive", 0.5, "50%"},
        {"Gain Mode", 1.0, "HOT"},
        {"Gain Mode", 0.0, "CLEAN"},
        {"Input Gain", 0.5, "0.0 dB"},
        {"Input Gain", 1.0, "+40.1 dB"},
        {"Input Gain", 0.0, "-inf dB"},
        {"Input Gain", 0.25, "-18.1 dB"},
        {"EQ Low", 1.0, "+9.5 dB"},
        {"EQ Low", 0.0, "-9.1 dB"},
        {"EQ High", 1.0, "+10.2 dB"},
        {"Ghost", 1.0, "100%"},
    };
    // Each row goes through textOf, which also fails the test if valueToText refuses.
    for (const auto& c : cases)
        EXPECT_EQ(textOf(instance, c.name, c.value), c.text) << c.name << " at " << c.value;

    // The framework's own texts for the plain switches, as the VST3 side shows.
    EXPECT_NE(textOf(instance, "Bypass", 1.0), textOf(instance, "Bypass", 0.0));
}

TEST(ClapParameters, TypedTextParsesThroughTheSameLaws)
{
    const Instance instance;
    const struct
    {
        const char* name;
        const char* text;
        // Rows with float literals such as 0.715f and 0.05f match values that the parameters hold
        // as floats; the 1e-6 tolerance absorbs the float-to-double difference.
        double value;
    } cases[] = {
        {"Speed", "1.875", 1.0},        {"Speed", "3.75 ips", 0.0},
        {"Speed", "7/8 IPS", 1.0},      {"Speed", "0.2", 0.0},
        {"Tape Type", "type ii", 1.0},  {"Tape Type", "Type I", 0.0},
        {"Output Level", "-inf", 0.0},  {"Output Level", "+6", 1.0},
        {"Output Level", "-60", 0.05f}, {"Output Level", "0 dB", 0.715f},
        {"Bias", "+50%", 0.75},         {"Drive", "250%", 1.0},
        {"Gain Mode", "hot", 1.0},      {"Gain Mode", "CLEAN", 0.0},
        {"Input Gain", "LINE", 0.5},
    };
    for (const auto& c : cases)
    {
        // -1.0 lies outside the 0 to 1 range, so a call that reports success without writing a
        // value still fails the closeness check.
        double value = -1.0;
        EXPECT_TRUE(instance.params().textToValue(&instance.get(), instance.idOf(c.name), c.text, &value));
        EXPECT_NEAR(value, c.value, 1e-6) << c.name << " from \"" << c.text << "\"";
    }
}

TEST(ClapParameters, UnknownNumbersAndUnusableArgumentsAreRefused)
{
    const Instance instance;
    const auto& params = instance.params();
    const auto& plugin = instance.get();
    const auto outputLevel = instance.idOf("Output Level");

    // Eight bytes is room enough for these refusals; only the zero-size call gives the text no
    // room at all.
    char text[8];
    double value = 0.0;
    // 12345 stands in the test as a number the plug-in does not list, for both directions of
    // conversion.
    EXPECT_FALSE(params.valueToText(&plugin, 12345u, 0.5, text, sizeof(text)));
    EXPECT_FALSE(params.textToValue(&plugin, 12345u, "1", &value));
    // A size of zero leaves no room even for the terminator.
    EXPECT_FALSE(params.valueToText(&plugin, outputLevel, 0.5, text, 0));
    EXPECT_FALSE(params.valueToText(&plugin, outputLevel, std::nan(""), text, sizeof(text)));
    EXPECT_FALSE(params.textToValue(&plugin, outputLevel, nullptr, &value));

    // A short buffer gets a terminated, shortened text.
    char small[4] = {'x', 'x', 'x', 'x'};
    // At 1.0 the text is "+6.0 dB", seven characters, which four bytes cannot hold; success with a
    // string shorter than four bytes shows the text was cut and terminated.
    EXPECT_TRUE(params.valueToText(&plugin, outputLevel, 1.0, small, sizeof(small)));
    EXPECT_LT(std::string(small).size(), sizeof(small));
}

// A host sets values outside processing through flush: before activation, and
// while active with its transport stopped. A finite value reaches the
// parameter at once and the state the host saves next.
TEST(ClapParameters, AFlushedValueReachesTheParameterActiveOrNot)
{
    const struct
    {
        const char* name;
        double value;
    } values[] = {{"Drive", 0.42}, {"Speed", 1.0}, {"Output Level", 0.25}, {"Bypass", 1.0}};

    // The same values run on an inactive instance and then after start, each pass on its own
    // Instance so the first pass cannot carry into the second.
    for (const bool active : {false, true})
    {
        SCOPED_TRACE(active ? "active" : "inactive");
        Instance instance;
        if (active)
            instance.start(48000.0, 64);

        for (const auto& v : values)
        {
            instance.setOutsideProcessing(instance.idOf(v.name), v.value);
            // Read back straight after the flush, before the main thread is pumped.
            EXPECT_NEAR(instance.value(instance.idOf(v.name)), v.value, 1e-6) << v.name;
        }
        // Pumped before saving, so the saved state follows any main-thread work the flushes left
        // behind.
        instance.pumpMainThread();

        // A second instance loaded from the saved state, so the values must travel through the
        // state rather than stay in the first instance.
        Instance reloaded;
        // ASSERT, because reading values after a failed load would only repeat that failure.
        ASSERT_TRUE(reloaded.load(instance.save()));
        for (const auto& v : values)
            EXPECT_NEAR(reloaded.value(reloaded.idOf(v.name)), v.value, 1e-6) << v.name << " in the saved state";
    }
}
