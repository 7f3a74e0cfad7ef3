// The per-block audio callback: bypass, mono inputs, reset requests, ramps.
#include <gtest/gtest.h>

#include <cmath>

#include "OstrelProcessor.h"

namespace
{
constexpr double rate = 48000.0;

struct AudioCallback : testing::Test
{
    juce::ScopedJuceInitialiser_GUI runtime;
    // Members are built in declaration order: runtime starts JUCE before the processor is made,
    // and the reference is bound only after owner holds the object.
    std::unique_ptr<OstrelProcessor> owner = std::make_unique<OstrelProcessor>();
    OstrelProcessor& processor = *owner;
    juce::MidiBuffer midi;

    void set(const char* id, float value) { processor.apvts.getParameter(id)->setValueNotifyingHost(value); }

    // Each call makes the same 440 Hz, 0.3 peak sine, so a fresh buffer equals an earlier copy
    // sample for sample.
    static juce::AudioBuffer<float> sine(int numSamples, int channels = 2)
    {
        juce::AudioBuffer<float> buffer(channels, numSamples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample(ch, i, 0.3f * (float)std::sin(2.0 * 3.141592653589793 * 440.0 * i / rate));
        return buffer;
    }

    void run(juce::AudioBuffer<float>& buffer) { processor.processBlock(buffer, midi); }
};

// Exact float comparison over a's size; b must have at least as many channels and samples as a.
bool sameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample(ch, i) != b.getSample(ch, i))
                return false;
    return true;
}
} // namespace

TEST_F(AudioCallback, BypassFadesOutThenLeavesTheBufferAndEngineAlone)
{
    processor.prepareToPlay(rate, 512);
    auto warmUp = sine(512);
    run(warmUp);

    set("bypass", 1.0f);
    // The fade-out runs through the engine first ...
    auto fading = sine(512);
    const auto input = fading;
    run(fading);
    EXPECT_FALSE(sameSamples(fading, input));

    // The loop stops as soon as processMix falls below 1e-4; the assert then shows the fade
    // finished within 50 blocks of 512 samples.
    for (int i = 0; i < 50 && processor.dsp.processMix >= 1.0e-4; ++i)
    {
        auto block = sine(512);
        run(block);
    }
    ASSERT_LT(processor.dsp.processMix, 1.0e-4);

    // ... then blocks come back untouched, the meter parked, the ramps frozen.
    processor.dsp.output.compensation.amount.setTargetValue(1.0f);
    // The target was just set to 1; if the bypassed block advanced the ramp, its current value
    // would move toward 1 and differ from this.
    const float frozenRamp = processor.dsp.output.compensation.amount.getCurrentValue();
    auto bypassed = sine(512);
    run(bypassed);
    // Compared with the pre-fade copy, since sine(512) gives identical samples each time.
    EXPECT_TRUE(sameSamples(bypassed, input));
    EXPECT_EQ(processor.dsp.meterLevelDb(), -60.0f);
    EXPECT_EQ(processor.dsp.output.meter.positionDb, -60.0f);
    EXPECT_EQ(processor.dsp.output.meter.velocity, 0.0f);
    EXPECT_EQ(processor.dsp.output.compensation.amount.getCurrentValue(), frozenRamp);

    // Switching bypass off processes again.
    set("bypass", 0.0f);
    auto resumed = sine(512);
    run(resumed);
    EXPECT_FALSE(sameSamples(resumed, input));
    EXPECT_GT(processor.dsp.processMix, 0.0);
}

TEST_F(AudioCallback, PrepareWithBypassOnStartsFullyBypassed)
{
    set("bypass", 1.0f);
    processor.prepareToPlay(rate, 256);
    // Preparing with bypass already on starts processMix at 0, so no fade-out runs first.
    EXPECT_EQ(processor.dsp.processMix, 0.0);
    auto block = sine(256);
    const auto input = block;
    run(block);
    EXPECT_TRUE(sameSamples(block, input));
}

TEST_F(AudioCallback, MonoInputFeedsBothChannelsUnlessFlaggedClear)
{
    juce::AudioProcessor::BusesLayout monoIn;
    monoIn.inputBuses.add(juce::AudioChannelSet::mono());
    monoIn.outputBuses.add(juce::AudioChannelSet::stereo());
    ASSERT_TRUE(processor.setBusesLayout(monoIn));
    processor.prepareToPlay(rate, 256);

    auto buffer = sine(256);
    // Clearing channel 1 stands for a mono input; the bypassed path must copy channel 0 into it.
    buffer.clear(1, 0, 256);
    processor.processBlockBypassed(buffer, midi);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(buffer.getSample(1, i), buffer.getSample(0, i));

    // Processed: both channels carry the same signal, so the output is symmetric
    // apart from the channel-specific noise (silent at the default settings).
    auto processed = sine(256);
    processed.clear(1, 0, 256);
    run(processed);
    double difference = 0.0;
    for (int i = 0; i < 256; ++i)
        difference = std::max(difference, (double)std::abs(processed.getSample(0, i) - processed.getSample(1, i)));
    // The 1e-3 tolerance leaves room for per-channel noise, which the default settings keep
    // silent.
    EXPECT_LT(difference, 1.0e-3);

    juce::AudioBuffer<float> cleared(2, 64);
    cleared.clear();
    // Writing through a write pointer drops the cleared flag; clear() sets it again, so the check
    // below shows the bypassed path keeps the flag.
    cleared.getWritePointer(1)[0] = 0.5f; // marks the buffer as not clear...
    cleared.clear();                      // ...then flags it clear again
    processor.processBlockBypassed(cleared, midi);
    EXPECT_TRUE(cleared.hasBeenCleared());
}

TEST_F(AudioCallback, HostBypassParksTheMeterAndPassesAudio)
{
    processor.prepareToPlay(rate, 256);
    auto loud = sine(256);
    run(loud);
    auto block = sine(256);
    const auto input = block;
    processor.processBlockBypassed(block, midi);
    EXPECT_TRUE(sameSamples(block, input));
    EXPECT_EQ(processor.dsp.meterLevelDb(), -60.0f);
}

TEST_F(AudioCallback, ResetRequestIsServedByTheNextBlockAndDroppedByPrepare)
{
    processor.prepareToPlay(rate, 256);
    auto block = sine(256);
    run(block);
    // Passes if the meter counted samples or rose above its -60 dB floor.
    EXPECT_GT(processor.dsp.output.meter.sampleCount + (processor.dsp.output.meter.positionDb > -60.0f ? 1 : 0), 0);

    processor.reset();
    EXPECT_TRUE(processor.resetRequested.load());
    // reset() only raises the flag; the meter keeps its reading until a block runs.
    EXPECT_GT(processor.dsp.output.meter.positionDb, -60.0f); // nothing happens on the calling thread

    // A zero-sample block is enough to serve a pending reset request.
    auto next = juce::AudioBuffer<float>(2, 0);
    run(next);
    EXPECT_FALSE(processor.resetRequested.load());

    processor.reset();
    // prepareToPlay drops a request left pending by reset().
    processor.prepareToPlay(rate, 256);
    EXPECT_FALSE(processor.resetRequested.load());
}

TEST_F(AudioCallback, EmptyBlockStillMirrorsParametersAndTargets)
{
    processor.prepareToPlay(rate, 256);
    set("tapeDrive", 0.7f);
    set("autoGain", 1.0f);
    set("speed", 1.0f);
    juce::AudioBuffer<float> empty(2, 0);
    run(empty);
    EXPECT_FLOAT_EQ(processor.dsp.tapeDrive, 0.7f);
    EXPECT_EQ(processor.dsp.speed, 1.0f);
    EXPECT_EQ(processor.dsp.output.compensation.amount.getTargetValue(), 1.0f);
}

TEST_F(AudioCallback, OutputStaysFiniteForHostileInput)
{
    processor.prepareToPlay(rate, 128);
    // Every third sample is hostile and the rest 0.1; 1e-42 is below the smallest normal float.
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             1.0e30f,
                             -1.0e30f,
                             1.0e-42f};
    for (float value : hostile)
    {
        juce::AudioBuffer<float> buffer(2, 128);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                buffer.setSample(ch, i, (i % 3 == 0) ? value : 0.1f);
        run(buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i))) << value;
    }
}
