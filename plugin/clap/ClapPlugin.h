#pragma once

#include <atomic>
#include <memory>

#include "ClapAbi.h"
#include "ClapEditorView.h"
#include "ClapParameterBridge.h"
#include "HostDrivenMessageLoop.h"
#include "OstrelProcessor.h"

// One plug-in instance as a CLAP host drives it: the plug-in object handed to
// the host, its extensions, and the OstrelProcessor behind them (the same
// processor the VST3 module wraps).
class ClapPlugin
{
public:
    ClapPlugin(const clapabi::Host&, const clapabi::PluginDescriptor&);
    ~ClapPlugin();

    const clapabi::Plugin* object() const noexcept { return &plugin; }

    // Tail of the processor in samples at the given rate.
    static std::uint32_t tailSamples(double tailSeconds, double sampleRate) noexcept;

private:
    static ClapPlugin& self(const clapabi::Plugin*) noexcept;

    // clapabi::Plugin
    bool init();
    bool activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    clapabi::ProcessStatus process(const clapabi::Process&) noexcept;
    const void* extension(const char* id) const noexcept;
    void onMainThread();

    // Processing
    void renderSlice(float* const* channels, std::uint32_t start, std::uint32_t length) noexcept;
    void applyInputEvents(const clapabi::InputEvents*) noexcept;
    void noteHostValueArrived() noexcept;

    // Extensions
    bool saveState(const clapabi::OutputStream&);
    bool loadState(const clapabi::InputStream&);
    void flushParameters(const clapabi::InputEvents*, const clapabi::OutputEvents*);
    void parametersChangedWholesale();

    static const clapabi::PluginAudioPorts audioPortsExtension;
    static const clapabi::PluginParams paramsExtension;
    static const clapabi::PluginState stateExtension;
    static const clapabi::PluginLatency latencyExtension;
    static const clapabi::PluginTail tailExtension;
    static const clapabi::PluginGui guiExtension;
#if JUCE_LINUX || JUCE_BSD
    static const clapabi::PluginTimerSupport timerExtension;
    static const clapabi::PluginPosixFdSupport fdExtension;
#endif

    const clapabi::Host& host;
    clapabi::Plugin plugin;
    const clapabi::HostParams* hostParams = nullptr;

    // Set up in init(), in this order, and torn down in reverse.
    std::unique_ptr<FrameworkSession> framework;
    std::unique_ptr<OstrelProcessor> processor;
    std::unique_ptr<ClapParameterBridge> parameters;
    std::unique_ptr<ClapEditorView> editorView;
#if JUCE_LINUX || JUCE_BSD
    std::unique_ptr<HostDrivenMessageLoop> messageLoop;
#endif

    juce::MidiBuffer noMidi;
    bool active = false;
    std::atomic<bool> callbackRequested{false};
};
