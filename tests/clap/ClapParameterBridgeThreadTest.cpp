// The parameter bridge with its two sides on two threads, as a CLAP host runs
// it: the window's changes and gestures on the main thread; on the host's
// audio thread the host's values arriving, blocks processed and the window's
// changes sent. Under the thread sanitizer (tools/run-sanitizer-tests.sh) this
// reports any data race between the window's marks and the sending side; in
// every build it checks that the host and the plug-in end up agreeing.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <random>
#include <vector>

#include "ClapParameterBridge.h"
#include "ClapTestHost.h"
#include "ParameterIds.h"
#include "RoundsThread.h"

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 64;

using Parameters = std::array<juce::RangedAudioParameter*, param_id::count>;

// In host order.
Parameters parametersOf(OstrelProcessor& processor)
{
    Parameters parameters{};
    for (int index = 0; index < param_id::count; ++index)
        parameters[(std::size_t)index] = processor.apvts.getParameter(param_id::all[index]);
    return parameters;
}

// One block of a sine, in both channels.
juce::AudioBuffer<float> sine()
{
    juce::AudioBuffer<float> block(2, blockSize);
    for (int i = 0; i < blockSize; ++i)
        for (int ch = 0; ch < 2; ++ch)
            block.setSample(ch, i, 0.5f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));
    return block;
}

// A value the parameter holds as it is: the steps of the switches and of
// the two-position controls, the fine grid of the others.
float onItsSteps(const juce::RangedAudioParameter& parameter, float proportion)
{
    return parameter.convertTo0to1(parameter.convertFrom0to1(proportion));
}

// The host's audio thread, round after round until stopped: now and then a
// value of the host's automation for some parameter, a block processed (every
// fourth round a flush instead, with no audio), and the window's changes sent
// to an output list whose events the host takes.
class HostAudioThread
{
public:
    HostAudioThread(OstrelProcessor& p, ClapParameterBridge& b, clap_test::HostSide& h)
        : processor(p)
        , parameters(parametersOf(p))
        , bridge(b)
        , host(h)
    {
    }

    void stop() { rounds.stop(); }
    void waitForNextRound() const { rounds.waitForNextRound(); }

    // The callback on the main thread the plug-in asks for when the host has
    // set values that the main thread has still to publish.
    bool takeCallbackRequest() { return callbackRequested.exchange(false); }

    int hostValuesSent = 0;
    int windowValuesTaken = 0;

private:
    void oneRound()
    {
        if (random() % 2 == 0)
        {
            const auto index = (int)(random() % param_id::count);
            const auto& parameter = *parameters[(std::size_t)index];
            const auto value = clap_test::valueEvent(ClapParameterBridge::idFor(param_id::all[index]),
                                                     onItsSteps(parameter, (float)(random() % 1001) / 1000.0f));
            host.send({value});
            if (bridge.applyInputEvent(value.header))
                callbackRequested.store(true);
            ++hostValuesSent;
        }
        if (++round % 4 != 0)
        {
            buffer.makeCopyOf(signal, true);
            processor.processBlock(buffer, midi);
        }

        taken.clear();
        bridge.sendWindowChanges(&output);
        host.take(taken);
        for (const auto& event : taken)
            windowValuesTaken += event.type == clap_abi::eventParamValue ? 1 : 0;
    }

    OstrelProcessor& processor;
    const Parameters parameters;
    ClapParameterBridge& bridge;
    clap_test::HostSide& host;
    const juce::AudioBuffer<float> signal = sine();
    juce::AudioBuffer<float> buffer{2, blockSize};
    juce::MidiBuffer midi;
    std::mt19937 random{2};
    int round = 0;
    std::vector<clap_test::OutputEvent> taken;
    const clap_abi::OutputEvents output = clap_test::collectorFor(taken);
    std::atomic<bool> callbackRequested{false};
    RoundsThread rounds{[this] { oneRound(); }};
};
} // namespace

// The window drags, clicks and sets parameters (through the parameter itself,
// and through its entry in the parameter tree, which sets it in turn) while
// the host automates the same parameters and processes. When both are done and the last changes
// are sent and published, the host holds every value the plug-in has, the
// sound uses it, and every gesture the host heard of is closed.
TEST(ClapParameterBridgeThreads, WindowAndHostChangeTheSameParametersOnTwoThreads)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    OstrelProcessor processor;
    ClapParameterBridge bridge(processor);
    clap_test::HostSide host;
    for (const char* id : param_id::all)
        bridge.value(ClapParameterBridge::idFor(id), host.values[ClapParameterBridge::idFor(id)]);
    processor.prepareToPlay(rate, blockSize);
    const auto parameters = parametersOf(processor);

    std::array<bool, param_id::count> dragging{};
    {
        HostAudioThread audio(processor, bridge, host);
        std::mt19937 random(1);
        constexpr int windowActions = 30000;
        for (int action = 0; action < windowActions; ++action)
        {
            const auto index = (int)(random() % param_id::count);
            auto& parameter = *parameters[(std::size_t)index];
            const auto value = onItsSteps(parameter, (float)(random() % 1001) / 1000.0f);
            const auto kind = random() % 8;
            auto& open = dragging[(std::size_t)index];
            if (open && kind == 0)
            {
                parameter.endChangeGesture();
                open = false;
            }
            else if (open || kind < 3)
            {
                if (!open)
                    parameter.beginChangeGesture();
                open = true;
                parameter.setValueNotifyingHost(value);
            }
            else if (kind < 6)
                parameter.setValueNotifyingHost(value);
            else
                processor.apvts.getParameterAsValue(parameter.paramID) = parameter.convertFrom0to1(value);

            if (audio.takeCallbackRequest())
                bridge.publishHostChanges();
            if (action % 16 == 0)
                audio.waitForNextRound();
        }
        for (int index = 0; index < param_id::count; ++index)
            if (dragging[(std::size_t)index])
                parameters[(std::size_t)index]->endChangeGesture();
        audio.waitForNextRound();
        audio.waitForNextRound();
        audio.stop();
        EXPECT_GT(audio.hostValuesSent, 0);
        EXPECT_GT(audio.windowValuesTaken, 0);
    }

    // The last of it, as the host's callback on the main thread and a flush
    // while inactive deliver it.
    bridge.publishHostChanges();
    std::vector<clap_test::OutputEvent> taken;
    const auto output = clap_test::collectorFor(taken);
    bridge.sendWindowChanges(&output);
    host.take(taken);

    for (const auto* parameter : parameters)
    {
        const auto& id = parameter->paramID;
        EXPECT_NEAR(host.values[ClapParameterBridge::idFor(id.toRawUTF8())], parameter->getValue(), 1e-6) << id;
        EXPECT_EQ(processor.apvts.getRawParameterValue(id)->load(), parameter->convertFrom0to1(parameter->getValue()))
            << id << ": the value the sound uses";
    }
    EXPECT_TRUE(host.gesturesOpen.empty());
    for (const auto& fault : host.gestureFaults)
        ADD_FAILURE() << fault;
}
