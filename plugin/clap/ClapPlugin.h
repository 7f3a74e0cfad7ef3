#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "ClapAbi.h"
#include "ClapEditorView.h"
#include "ClapParameterBridge.h"
#include "HostDrivenMessageLoop.h"
#include "OstrelProcessor.h"

// One plug-in instance as a CLAP host drives it: the plug-in object handed to
// the host, its extensions, and the OstrelProcessor behind them (the same
// processor the VST3 module wraps).
//
// Every entry point answers with an error (false, null, 0, processError)
// rather than let an exception reach the host. Calls made on a thread where
// CLAP does not allow them are refused and change nothing: state.save and
// state.load off the main thread, params.flush off the main thread while
// inactive, and while active a flush at the same time as process or another
// flush (AudioThreadTurn.h). The main thread is the one the host's
// thread-check names, or without it the thread init ran on: CLAP lets a host
// create an instance on any thread, and then keeps one main thread for the
// instance's life, beginning with init.
class ClapPlugin
{
public:
    ClapPlugin(const clap_abi::Host&, const clap_abi::PluginDescriptor&);
    ~ClapPlugin();

    const clap_abi::Plugin* object() const noexcept { return &plugin; }

    // Tail of the processor in samples at the given rate.
    static std::uint32_t tailSamples(double tailSeconds, double sampleRate) noexcept;

private:
    static ClapPlugin& self(const clap_abi::Plugin*) noexcept;

    // clap_abi::Plugin
    bool init();
    bool activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    clap_abi::ProcessStatus process(const clap_abi::Process&) noexcept;
    // The block, once process holds the audio thread's turn.
    clap_abi::ProcessStatus processHeldBlock(const clap_abi::Process&);
    const void* extension(const char* id) const noexcept;
    void onMainThread();

    bool isMainThread() const noexcept;

    // Processing
    void renderSlice(float* const* channels, std::uint32_t start, std::uint32_t length);
    void applyInputEvents(const clap_abi::InputEvents*) noexcept;
    void noteHostValueArrived() noexcept;

    // Extensions
    bool saveState(const clap_abi::OutputStream&);
    bool loadState(const clap_abi::InputStream&);
    void flushParameters(const clap_abi::InputEvents*, const clap_abi::OutputEvents*);
    void parametersChangedWholesale();

    static const clap_abi::PluginAudioPorts audioPortsExtension;
    static const clap_abi::PluginParams paramsExtension;
    static const clap_abi::PluginState stateExtension;
    static const clap_abi::PluginLatency latencyExtension;
    static const clap_abi::PluginTail tailExtension;
    static const clap_abi::PluginGui guiExtension;
#if JUCE_LINUX || JUCE_BSD
    static const clap_abi::PluginTimerSupport timerExtension;
    static const clap_abi::PluginPosixFdSupport fdExtension;
#endif

    const clap_abi::Host& host;
    clap_abi::Plugin plugin;
    // Set in init: no thread is the main thread before.
    std::thread::id mainThread;
    const clap_abi::HostThreadCheck* hostThreadCheck = nullptr;
    const clap_abi::HostParams* hostParams = nullptr;

    // Set up in init(), in this order, and torn down in reverse.
    std::unique_ptr<FrameworkSession> framework;
    std::unique_ptr<OstrelProcessor> processor;
    std::unique_ptr<ClapParameterBridge> parameters;
    std::unique_ptr<ClapEditorView> editorView;
#if JUCE_LINUX || JUCE_BSD
    std::unique_ptr<HostDrivenMessageLoop> messageLoop;
#endif

    juce::MidiBuffer noMidi;
    // Read on whichever thread a host calls from, to apply CLAP's rules.
    std::atomic<bool> active{false};
    // Taken by process and by a flush while active (AudioThreadTurn.h).
    std::atomic<bool> audioThreadTurn{false};
    std::atomic<bool> callbackRequested{false};
};
