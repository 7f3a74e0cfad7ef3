// Audio through the built module.
#include <gtest/gtest.h>

#include <cmath>

#include "LoadedPlugin.h"

namespace
{
void fillSine(juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude, int offset)
{
    // Sample i of a block is evaluated at offset + i, so consecutive blocks join into one
    // continuous sine.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(
                ch, i,
                amplitude
                    * (float)std::sin(2.0 * juce::MathConstants<double>::pi * frequency * (offset + i) / sampleRate));
}

bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(ch, i)))
                return false;
    return true;
}
} // namespace

TEST(HostProcessing, BlocksOfAnySizeGiveFiniteSignal)
{
    constexpr double rate = 48000.0;
    auto plugin = host::createInstance(rate, 512);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(rate, 512);

    juce::MidiBuffer midi;
    int position = 0;
    double energy = 0.0;
    // The sizes include 1, 0 and 37 as well as full blocks, so the module must handle blocks that
    // are not the prepared size.
    for (int blockSize : {512, 1, 0, 37, 512, 256, 512, 512})
    {
        // A zero-sample buffer makes fillSine and every loop below do nothing.
        juce::AudioBuffer<float> buffer(2, blockSize);
        fillSine(buffer, 1000.0, rate, 0.25f, position);
        plugin->processBlock(buffer, midi);
        // Advancing by the block size keeps the sine's phase continuous into the next block.
        position += blockSize;

        ASSERT_TRUE(allFinite(buffer)) << "block of " << blockSize;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                energy += buffer.getSample(ch, i) * buffer.getSample(ch, i);
    }
    // The input's mean square is 0.25^2 / 2 = 0.03125; over 2342 samples on two channels that is
    // about 146, so any output above 1 is far from silence.
    EXPECT_GT(energy, 1.0);
    plugin->releaseResources();
}

TEST(HostProcessing, HostBypassPassesAudioUnchanged)
{
    constexpr double rate = 44100.0;
    auto plugin = host::createInstance(rate, 256);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(rate, 256);

    auto* hostBypass = plugin->getBypassParameter();
    ASSERT_NE(hostBypass, nullptr);
    // The wrapper's bypass is switched on before the only processed block.
    hostBypass->setValueNotifyingHost(1.0f);

    juce::AudioBuffer<float> buffer(2, 256);
    fillSine(buffer, 440.0, rate, 0.5f, 0);
    // An unprocessed copy to compare against.
    juce::AudioBuffer<float> input(buffer);
    juce::MidiBuffer midi;
    plugin->processBlock(buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(buffer.getSample(ch, i), input.getSample(ch, i));
    plugin->releaseResources();
}
