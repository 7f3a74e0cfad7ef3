#pragma once

#include <array>
#include <atomic>

#include "ClapAbi.h"
#include "OstrelProcessor.h"
#include "PendingWindowChanges.h"

// The processor's 16 parameters as a CLAP host sees them: numbers, flags,
// values, texts and parsing, values arriving from the host and changes made
// in the plug-in window going out to it.
//
// Values from the host arrive on the audio thread. They are written straight
// into the parameter and the value the audio callback reads, with no lock and
// no allocation; the parameter tree and the window catch up later on the main
// thread (publishHostChanges). Changes made in the window travel the other
// way through a lock-free queue that process() or flush() empties.
class ClapParameterBridge : private juce::AudioProcessorListener
{
public:
    static constexpr int count = 16;

    explicit ClapParameterBridge(OstrelProcessor&);
    ~ClapParameterBridge() override;

    // The host's number for a parameter identifier: the framework's string
    // hash (h = 31 h + c over the code points) as an unsigned 32-bit value.
    static clap_abi::Id idFor(const char* identifier) noexcept;

    // Position in host order, or -1 for a number that is not ours.
    int indexOf(clap_abi::Id id) const noexcept;

    bool info(std::uint32_t index, clap_abi::ParamInfo&) const;
    bool value(clap_abi::Id, double& value) const;
    bool valueToText(clap_abi::Id, double value, char* text, std::uint32_t capacity) const;
    bool textToValue(clap_abi::Id, const char* text, double& value) const;

    // Applies one input event if it sets a parameter of ours, in place of a
    // window change of it not sent yet. Lock-free and allocation-free;
    // returns true when the main thread has new host values to publish that
    // it did not have before. A value the parameter already has is not
    // published: the framework's VST3 wrapper tells nobody of one either.
    bool applyInputEvent(const clap_abi::EventHeader&) noexcept;

    // Sends the window's pending gestures and values to the host, each value
    // as the parameter has it now. What the host does not take stays pending.
    void sendWindowChanges(const clap_abi::OutputEvents*) noexcept;

    // Main thread: brings the parameter tree and the window in line with the
    // values the host has set since the last call, then calls onHostChange.
    void publishHostChanges();

    // Main thread: while one of these lives, parameter changes are not sent
    // to the host as window changes (a state load, our own publishing).
    class Quiet
    {
    public:
        explicit Quiet(ClapParameterBridge& b)
            : bridge(b)
            , previous(b.quiet)
        {
            bridge.quiet = true;
        }
        ~Quiet() { bridge.quiet = previous; }

    private:
        ClapParameterBridge& bridge;
        bool previous;
    };

    // Called on the main thread whenever the window made a change.
    std::function<void()> onWindowChange;

    // Called on the main thread, as the host's values are published, once
    // for each parameter whose plain value the host changed. The parameter
    // tree's listeners hear nothing of these changes: the value the tree
    // compares with (the one the audio callback reads) already holds the
    // host's when the tree is told.
    std::function<void(const juce::String& parameterID)> onHostChange;

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;
    using WindowMark = void (PendingWindowChanges<count>::*)(int) noexcept;
    void noteWindowChange(int index, WindowMark);

    OstrelProcessor& processor;
    std::array<juce::RangedAudioParameter*, count> parameters{};
    std::array<std::atomic<float>*, count> rawValues{};
    std::array<clap_abi::Id, count> ids{};
    // Set by the host, not yet published: bit i for a new value of parameter
    // i, bit count + i when its plain value changed with it.
    static constexpr std::uint32_t newValueBit(int index) noexcept { return 1u << (unsigned)index; }
    static constexpr std::uint32_t plainChangeBit(int index) noexcept { return 1u << (unsigned)(count + index); }
    static_assert(2 * count <= 32);
    std::atomic<std::uint32_t> hostChangedMask{0};
    PendingWindowChanges<count> pending;
    bool quiet = false;
};
