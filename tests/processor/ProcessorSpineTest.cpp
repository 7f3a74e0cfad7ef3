// What a host sees of a fresh instance before any audio or state.
#include <gtest/gtest.h>

#include "OstrelProcessor.h"

namespace
{
// Components and parameter trees need the framework's message machinery.
struct JuceRuntime : testing::Test
{
    // Held by the fixture, so it is set up before each test body and outlives the processor that
    // each body creates and destroys.
    juce::ScopedJuceInitialiser_GUI runtime;
};

using Processor = JuceRuntime;
} // namespace

// Checks what a host reads from a new instance before any prepare or state restore: identity,
// programs, tail, MIDI, latency, buses and the initial state tree.
TEST_F(Processor, FreshInstanceAnswersTheHost)
{
    auto owner = std::make_unique<OstrelProcessor>(); // far too large for the stack
    auto& p = *owner;
    EXPECT_EQ(p.getName(), "KA Lumadrift");
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.getProgramName(0), "Default");
    EXPECT_DOUBLE_EQ(p.getTailLengthSeconds(), 0.3);
    EXPECT_FALSE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_FALSE(p.isMidiEffect());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getLatencySamples(), 0);
    EXPECT_EQ(p.getBypassParameter(), nullptr);

    // A new instance starts in the MIXER channel model, and the tree already carries stateVersion
    // 2 and model "MIXER".
    EXPECT_FLOAT_EQ(p.editorScale, 0.45f);
    EXPECT_TRUE(p.mixerModel.load());
    EXPECT_EQ(p.apvts.state.getType().toString(), "OstrelParams");
    EXPECT_TRUE(p.apvts.state.getProperty("stateVersion").isInt());
    EXPECT_EQ((int)p.apvts.state.getProperty("stateVersion"), 2);
    EXPECT_EQ(p.apvts.state.getProperty("model").toString(), "MIXER");

    // ASSERT rather than EXPECT, because the lines below dereference bus 0 on each side.
    ASSERT_EQ(p.getBusCount(true), 1);
    ASSERT_EQ(p.getBusCount(false), 1);
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(p.getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST_F(Processor, RawValuePointersFollowTheParameters)
{
    auto owner = std::make_unique<OstrelProcessor>(); // far too large for the stack
    auto& p = *owner;
    // The order must match the order getParameters returns, since entry i is paired with parameter
    // i in the loop.
    std::atomic<float>* pointers[] = {p.inputGainRaw,   p.lowGainRaw,    p.highGainRaw, p.gainModeRaw,
                                      p.tapeDriveRaw,   p.wowFlutterRaw, p.wearRaw,     p.biasRaw,
                                      p.speedRaw,       p.tapeInRaw,     p.tapeTypeRaw, p.dbxOnRaw,
                                      p.outputLevelRaw, p.blendRaw,      p.bypassRaw,   p.autoGainRaw};
    const auto& params = p.getParameters();
    // ASSERT so the loop never indexes past the 16 entries of pointers.
    ASSERT_EQ(params.size(), 16);
    for (int i = 0; i < 16; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(ranged, nullptr);
        ASSERT_EQ(pointers[i], p.apvts.getRawParameterValue(ranged->getParameterID())) << i;
        // Setting normalised 1.0 makes the raw value read 1.0 only when the parameter's plain
        // maximum is 1.0, which the test expects of all 16.
        ranged->setValueNotifyingHost(1.0f);
        EXPECT_FLOAT_EQ(pointers[i]->load(), 1.0f) << ranged->getParameterID();
    }
}

TEST_F(Processor, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set input, output;
        bool accepted;
    };
    // Only stereo output is accepted, fed by a mono or stereo input; disabled, surround or mono
    // outputs are refused.
    const Case cases[] = {
        {Set::stereo(), Set::stereo(), true},         {Set::mono(), Set::stereo(), true},
        {Set::stereo(), Set::mono(), false},          {Set::mono(), Set::mono(), false},
        {Set::disabled(), Set::stereo(), false},      {Set::create5point1(), Set::stereo(), false},
        {Set::stereo(), Set::create5point1(), false}, {Set::stereo(), Set::disabled(), false},
    };

    auto owner = std::make_unique<OstrelProcessor>(); // far too large for the stack
    auto& p = *owner;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.input);
        layout.outputBuses.add(c.output);
        // Only the support check is called, so the processor's own buses stay stereo for every
        // case.
        EXPECT_EQ(p.checkBusesLayoutSupported(layout), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }

    // Having no input bus at all is a separate case from a disabled input bus, and it is also
    // refused.
    juce::AudioProcessor::BusesLayout noInputBus;
    noInputBus.outputBuses.add(Set::stereo());
    EXPECT_FALSE(p.checkBusesLayoutSupported(noInputBus));
}
