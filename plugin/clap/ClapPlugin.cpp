/*
 * Wires a CLAP host to one OstrelProcessor instance. The constructor fills the plug-in function
 * table, and each function finds its instance through pluginData and wraps its work in answerOr or
 * run. init builds the framework session, processor, parameter bridge and editor view, and
 * activate prepares the processor. process fills the output from the input, then renders in slices
 * that end at each input event's time, applying host values between slices and sending window
 * changes last. Host values are published to the tree and window later, from onMainThread or a
 * timer tick. State is saved and loaded as the processor's blob.
 */
#include "ClapPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "AudioThreadTurn.h"
#include "EntryBoundary.h"
#include "InstallOstrelEditor.h"
#include "UntrustedXml.h"

using entry_boundary::answerOr;
using entry_boundary::run;

namespace
{
// Channel count of the single main port in each direction; the output must offer both channels,
// and the input may offer one or two.
constexpr std::uint32_t stereo = 2;

// A state stream longer than any blob the processor accepts is refused
// without reading it to its end.
constexpr std::size_t maxStateBytes = untrusted_xml::maxUntrustedXmlBytes + 64;
// Size of the stack buffer that loadState refills on each read.
constexpr std::size_t stateReadPiece = 4096;

// True when the port offers its first `count` channels as 32-bit buffers;
// a host may hand over a channel array with null entries.
bool hasChannels(const clap_abi::AudioBuffer& port, std::uint32_t count) noexcept
{
    // A null channel array, or fewer channels than asked, fails at once: with count 2 and
    // channelCount 1 the answer is false before any entry is read.
    if (port.data32 == nullptr || port.channelCount < count)
        return false;
    for (std::uint32_t channel = 0; channel < count; ++channel)
        if (port.data32[channel] == nullptr)
            return false;
    return true;
}

// Returns the host's extension table, or a value-initialised one whose function pointers are null,
// so callers test the pointer they need instead of the table. A host without getExtension gets the
// empty table too.
template <typename Extension>
const Extension& in(const clap_abi::Host& host, const char* id)
{
    // One per Extension type, shared by every instance and never written.
    static const Extension none{};
    const void* found = host.getExtension != nullptr ? host.getExtension(&host, id) : nullptr;
    return found != nullptr ? *static_cast<const Extension*>(found) : none;
}
} // namespace

// Only fills the function table; nothing is usable until init. pluginData points back here so the
// capture-less lambdas can find the instance through self.
ClapPlugin::ClapPlugin(const clap_abi::Host& h, const clap_abi::PluginDescriptor& descriptor)
    : host(h)
{
    plugin.desc = &descriptor;
    plugin.pluginData = this;
    // answerOr turns an exception into the given error answer, here false.
    plugin.init = [](const clap_abi::Plugin* p) { return answerOr(false, [&] { return self(p).init(); }); };
    // destroy deletes the instance through the host's handle; the destructor deactivates first
    // when the host did not.
    plugin.destroy = [](const clap_abi::Plugin* p) { run([&] { delete &self(p); }); };
    plugin.activate = [](const clap_abi::Plugin* p, double rate, std::uint32_t minFrames, std::uint32_t maxFrames)
    { return answerOr(false, [&] { return self(p).activate(rate, minFrames, maxFrames); }); };
    plugin.deactivate = [](const clap_abi::Plugin* p) { run([&] { self(p).deactivate(); }); };
    // Nothing to start or stop: the processor is ready from activation on.
    plugin.startProcessing = [](const clap_abi::Plugin*) { return true; };
    plugin.stopProcessing = [](const clap_abi::Plugin*) {};
    // Before init there is no processor and reset does nothing.
    plugin.reset = [](const clap_abi::Plugin* p)
    {
        run(
            [&]
            {
                if (auto& processor = self(p).processor)
                    processor->reset();
            });
    };
    // A null block is an error before the audio thread's turn is taken.
    plugin.process = [](const clap_abi::Plugin* p, const clap_abi::Process* process)
    { return process != nullptr ? self(p).process(*process) : clap_abi::processError; };
    // extension only compares strings and returns static tables, so it needs no exception guard.
    plugin.getExtension = [](const clap_abi::Plugin* p, const char* id) { return self(p).extension(id); };
    plugin.onMainThread = [](const clap_abi::Plugin* p) { run([&] { self(p).onMainThread(); }); };
}

// Runs deactivate when the host destroys an active instance, so releaseResources still reaches the
// processor.
ClapPlugin::~ClapPlugin()
{
    if (active)
        deactivate();

    // The editor view goes first, while the processor and bridge it was built on still exist; the
    // framework session goes last, after everything that runs inside it.
    editorView.reset();
#if JUCE_LINUX || JUCE_BSD
    messageLoop.reset();
#endif
    parameters.reset();
    processor.reset();
    framework.reset();
}

// Only valid for handles made by this class's constructor, whose pluginData is the instance.
ClapPlugin& ClapPlugin::self(const clap_abi::Plugin* p) noexcept
{
    return *static_cast<ClapPlugin*>(p->pluginData);
}

// The negated comparisons also turn NaN into 0. Example: 1.5 s at 48000 Hz gives lround(72000) =
// 72000 samples; 0.00001 s at 44100 Hz gives lround(0.441) = 0.
std::uint32_t ClapPlugin::tailSamples(double tailSeconds, double sampleRate) noexcept
{
    if (!(sampleRate > 0.0) || !(tailSeconds > 0.0))
        return 0;
    return (std::uint32_t)std::lround(tailSeconds * sampleRate);
}

bool ClapPlugin::init()
{
    // A second init keeps what the first built and still answers true.
    if (processor != nullptr)
        return true;

    // The main thread from now on (see ClapPlugin.h).
    mainThread = std::this_thread::get_id();
    // The host's thread check is kept only if it offers isMainThread; otherwise isMainThread
    // compares with the thread recorded above.
    if (const auto& threadCheck = in<clap_abi::HostThreadCheck>(host, clap_abi::extThreadCheck);
        threadCheck.isMainThread != nullptr)
        hostThreadCheck = &threadCheck;

    // The host's main thread becomes the framework's message thread before
    // the processor (whose parameter tree runs a framework timer) exists.
    framework = std::make_unique<FrameworkSession>();
    installOstrelEditor();
    processor = std::make_unique<OstrelProcessor>();
    parameters = std::make_unique<ClapParameterBridge>(*processor);
    editorView = std::make_unique<ClapEditorView>(*processor, host);
#if JUCE_LINUX || JUCE_BSD
    // On Linux and BSD the framework's message loop is driven by the host's timers and file
    // descriptors (see timerExtension and fdExtension).
    messageLoop = std::make_unique<HostDrivenMessageLoop>(host);
#endif

    // in() returns a reference, so hostParams is never null after init; its functions are tested
    // one by one where they are used.
    hostParams = &in<clap_abi::HostParams>(host, clap_abi::extParams);
    // Asks the host for a flush, so a window change can reach the host even when no block is being
    // processed.
    parameters->onWindowChange = [this]
    {
        if (hostParams->requestFlush != nullptr)
            hostParams->requestFlush(&host);
    };
    // The open window's preset hears of the host's changes as it does of its own.
    parameters->onHostChange = [this](const juce::String& parameterID)
    { editorView->parameterChangedUnannounced(parameterID); };
    return true;
}

bool ClapPlugin::isMainThread() const noexcept
{
    // Before init mainThread holds a default id that matches no running thread, so without the
    // host's check every thread is refused.
    if (hostThreadCheck != nullptr)
        return hostThreadCheck->isMainThread(&host);
    return std::this_thread::get_id() == mainThread;
}

bool ClapPlugin::activate(double sampleRate, std::uint32_t, std::uint32_t maxFrames)
{
    // The engine's own limits: a host that offers another rate is told no
    // instead of getting silence or a rate the engine quietly ignores.
    if (processor == nullptr || active || !OstrelDSP::isUsableSampleRate(sampleRate) || maxFrames == 0)
        return false;

    // The framework takes the block size as int; a maxFrames above INT_MAX is clamped to INT_MAX.
    const int blockSize = (int)std::min<std::uint32_t>(maxFrames, (std::uint32_t)std::numeric_limits<int>::max());
    // The rate is recorded before prepareToPlay; the tail extension later reads it back through
    // getSampleRate.
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    // Set only once the processor is prepared: process refuses blocks until then.
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    // A deactivate without a matching activate is a no-op.
    if (!active)
        return;
    processor->releaseResources();
    active = false;
}

void ClapPlugin::onMainThread()
{
    // Cleared before publishing: a value that arrives while publishing requests a fresh callback
    // instead of finding the flag still set and going unpublished.
    callbackRequested.store(false);
    if (parameters != nullptr)
        parameters->publishHostChanges();
}

void ClapPlugin::noteHostValueArrived() noexcept
{
    // The window and the parameter tree follow on the main thread; one
    // request covers any number of values.
    if (!callbackRequested.exchange(true) && host.requestCallback != nullptr)
        host.requestCallback(&host);
}

void ClapPlugin::applyInputEvents(const clap_abi::InputEvents* events) noexcept
{
    // Events are applied in order with no timing; this path serves refused blocks and flushes,
    // where no audio is rendered.
    if (events == nullptr || events->size == nullptr || events->get == nullptr)
        return;

    const auto count = events->size(events);
    for (std::uint32_t i = 0; i < count; ++i)
        if (const auto* event = events->get(events, i))
            if (parameters->applyInputEvent(*event))
                noteHostValueArrived();
}

void ClapPlugin::renderSlice(float* const* channels, std::uint32_t start, std::uint32_t length)
{
    // A view on the host's buffers: no copy, no allocation.
    juce::AudioBuffer<float> slice(channels, (int)stereo, (int)start, (int)length);
    // The processor sees a two-channel buffer whose sample 0 is the slice's start, so its internal
    // state runs on across slices unbroken.
    processor->processBlock(slice, noMidi);
}

clap_abi::ProcessStatus ClapPlugin::process(const clap_abi::Process& p) noexcept
{
    // The turn object lives for the whole call; if a flush holds the turn at that moment, the
    // block is refused with processError.
    const AudioThreadTurn turn(audioThreadTurn);
    if (processor == nullptr || !active || !turn.held())
        return clap_abi::processError;
    return answerOr(clap_abi::processError, [&] { return processHeldBlock(p); });
}

clap_abi::ProcessStatus ClapPlugin::processHeldBlock(const clap_abi::Process& p)
{
    // Every channel the block reads or writes must be there; otherwise the
    // block is refused before a sample is touched. Without an input port the
    // block is processed from silence.
    const auto frames = p.framesCount;
    // Only the port and its channel array are tested here; its individual channel pointers are
    // checked by inputUsable.
    const bool hasInput = p.audioInputsCount >= 1 && p.audioInputs != nullptr && p.audioInputs[0].data32 != nullptr
                          && p.audioInputs[0].channelCount >= 1;
    const bool outputUsable =
        p.audioOutputsCount >= 1 && p.audioOutputs != nullptr && hasChannels(p.audioOutputs[0], stereo);
    // Checks the first min(2, channelCount) input channels: a mono input needs channel 0 only, a
    // stereo one channels 0 and 1.
    const bool inputUsable =
        !hasInput || hasChannels(p.audioInputs[0], std::min(stereo, p.audioInputs[0].channelCount));
    if (!outputUsable || !inputUsable)
    {
        // A refused block still takes the host's values and sends window changes, so parameters
        // keep moving while the output is left untouched.
        applyInputEvents(p.inEvents);
        parameters->sendWindowChanges(p.outEvents);
        return clap_abi::processError;
    }

    float* const* out = p.audioOutputs[0].data32;

    // The processor works in place on the output; hosts that do not process
    // in place get the input copied over first. A mono input feeds both sides.
    for (std::uint32_t channel = 0; channel < stereo; ++channel)
    {
        if (!hasInput)
        {
            // Zero fill because the processor reads the output buffer as its input.
            std::fill(out[channel], out[channel] + frames, 0.0f);
            continue;
        }
        const auto& input = p.audioInputs[0];
        // hasInput guarantees channelCount is at least 1, so channelCount - 1 cannot wrap. With a
        // mono input, channel 1 reads min(1, 0) = input channel 0.
        const float* source = input.data32[std::min(channel, input.channelCount - 1)];
        // A host processing in place hands the same buffer for both sides, and nothing is copied.
        if (source != out[channel])
            std::copy(source, source + frames, out[channel]);
    }

    // Parameter changes take effect at their sample: the block is processed
    // in slices that end where the next change begins.
    std::uint32_t position = 0;
    const auto* events = p.inEvents;
    const auto eventCount =
        events != nullptr && events->size != nullptr && events->get != nullptr ? events->size(events) : 0u;
    for (std::uint32_t i = 0; i < eventCount; ++i)
    {
        const auto* event = events->get(events, i);
        if (event == nullptr)
            continue;

        // An event past the block's end counts as at its end. Example: 256 frames and events at 0,
        // 100 and 300 give slices 0-100 and 100-256. The event at 0 is applied before any audio,
        // and the one at 300 after the last sample.
        const auto at = std::min(event->time, frames);
        // Events at the same time, or earlier than the current position, render nothing and are
        // applied at the current position.
        if (at > position)
        {
            renderSlice(out, position, at - position);
            position = at;
        }
        if (parameters->applyInputEvent(*event))
            noteHostValueArrived();
    }

    // Renders whatever follows the last event, or the whole block when there are no events.
    if (frames > position)
        renderSlice(out, position, frames - position);

    // The window's changes go out after the block's host values are in: a
    // host value takes the place of a window change still waiting, and each
    // value sent is the parameter's as the block leaves it.
    parameters->sendWindowChanges(p.outEvents);
    return clap_abi::processContinue;
}

void ClapPlugin::flushParameters(const clap_abi::InputEvents* in, const clap_abi::OutputEvents* out)
{
    if (parameters == nullptr)
        return;

    // [active ? audio-thread : main-thread]
    const bool wasActive = active;
    const AudioThreadTurn turn(audioThreadTurn);
    // While active the caller must win the turn against process; while inactive it must be on the
    // main thread.
    if (wasActive ? !turn.held() : !isMainThread())
        return;

    // The host's values first, as in process().
    applyInputEvents(in);
    parameters->sendWindowChanges(out);

    // Outside processing the host calls this on its main thread: the
    // parameter tree and the window can follow at once.
    if (!active && juce::MessageManager::existsAndIsCurrentThread())
        onMainThread();
}

bool ClapPlugin::saveState(const clap_abi::OutputStream& stream)
{
    if (processor == nullptr || stream.write == nullptr || !isMainThread())
        return false;

    // The host's values reach the parameter tree before it is serialised, so the saved blob holds
    // them.
    parameters->publishHostChanges();

    juce::MemoryBlock blob;
    processor->getStateInformation(blob);

    const auto* bytes = static_cast<const char*>(blob.getData());
    std::uint64_t written = 0;
    // Hosts may take part of the buffer per call: a 10000-byte blob written 4096 bytes at a time
    // takes three calls (4096, 4096, 1808). A result of zero, a negative result or one larger than
    // asked fails the save.
    while (written < blob.getSize())
    {
        const auto result = stream.write(&stream, bytes + written, blob.getSize() - written);
        if (result <= 0 || (std::uint64_t)result > blob.getSize() - written)
            return false;
        written += (std::uint64_t)result;
    }
    return true;
}

bool ClapPlugin::loadState(const clap_abi::InputStream& stream)
{
    if (processor == nullptr || stream.read == nullptr || !isMainThread())
        return false;

    // Hosts hand the state over in pieces of any size: read to the end.
    juce::MemoryBlock blob;
    char piece[stateReadPiece];
    for (;;)
    {
        // A read returns 0 at the end of the stream and a negative value on error; a count larger
        // than the buffer is refused like an error.
        const auto result = stream.read(&stream, piece, sizeof(piece));
        if (result < 0 || (std::uint64_t)result > sizeof(piece))
            return false;
        if (result == 0)
            break;
        // The limit is checked before appending, so an oversized stream fails at the first piece
        // that would cross it and the processor is left as it was.
        if (blob.getSize() + (std::size_t)result > maxStateBytes)
            return false;
        blob.append(piece, (std::size_t)result);
    }

    // Pending host values are published first, so none is still waiting when the restored values
    // land.
    parameters->publishHostChanges();
    {
        // Quiet is undone when this scope ends, on the failure return as well.
        const ClapParameterBridge::Quiet restoredValuesAreNotWindowChanges(*parameters);
        if (!processor->restoreState(blob.getData(), (int)blob.getSize()))
            return false;
    }

    // The host is told to reread values and texts only after a restore that succeeded.
    parametersChangedWholesale();
    return true;
}

void ClapPlugin::parametersChangedWholesale()
{
    // New values, and the model may have changed the texts of three controls.
    if (hostParams->rescan != nullptr)
        hostParams->rescan(&host, clap_abi::paramRescanValues | clap_abi::paramRescanText);
}

const void* ClapPlugin::extension(const char* id) const noexcept
{
    if (id == nullptr)
        return nullptr;

    const auto is = [id](const char* name) { return std::strcmp(id, name) == 0; };
    // Each id is compared in turn; an unknown id gets null. The timer and fd tables exist only on
    // Linux and BSD.
    if (is(clap_abi::extAudioPorts))
        return &audioPortsExtension;
    if (is(clap_abi::extParams))
        return &paramsExtension;
    if (is(clap_abi::extState))
        return &stateExtension;
    if (is(clap_abi::extLatency))
        return &latencyExtension;
    if (is(clap_abi::extTail))
        return &tailExtension;
    if (is(clap_abi::extGui))
        return &guiExtension;
#if JUCE_LINUX || JUCE_BSD
    if (is(clap_abi::extTimerSupport))
        return &timerExtension;
    if (is(clap_abi::extPosixFdSupport))
        return &fdExtension;
#endif
    return nullptr;
}

// ---------------------------------------------------------------- extension tables

const clap_abi::PluginAudioPorts ClapPlugin::audioPortsExtension{
    [](const clap_abi::Plugin*, bool) -> std::uint32_t { return 1; },
    [](const clap_abi::Plugin*, std::uint32_t index, bool isInput, clap_abi::AudioPortInfo* info)
    {
        // One port each way, so only index 0 is described.
        if (index != 0 || info == nullptr)
            return false;
        return answerOr(false,
                        [&]
                        {
                            *info = {};
                            info->id = 0;
                            // copyToUTF8 stops at the size of the name field.
                            juce::String(isInput ? "Input" : "Output").copyToUTF8(info->name, sizeof(info->name));
                            info->flags = clap_abi::audioPortIsMain;
                            info->channelCount = stereo;
                            info->portType = clap_abi::portStereo;
                            info->inPlacePair = 0; // input 0 and output 0 may share one buffer
                            return true;
                        });
    }};

// Each query tests for the bridge, which exists only after init.
const clap_abi::PluginParams ClapPlugin::paramsExtension{
    [](const clap_abi::Plugin*) -> std::uint32_t { return ClapParameterBridge::count; },
    [](const clap_abi::Plugin* p, std::uint32_t index, clap_abi::ParamInfo* info)
    {
        return answerOr(
            false,
            [&] { return info != nullptr && self(p).parameters != nullptr && self(p).parameters->info(index, *info); });
    },
    [](const clap_abi::Plugin* p, clap_abi::Id id, double* value)
    {
        return answerOr(
            false,
            [&] { return value != nullptr && self(p).parameters != nullptr && self(p).parameters->value(id, *value); });
    },
    [](const clap_abi::Plugin* p, clap_abi::Id id, double value, char* text, std::uint32_t capacity)
    {
        return answerOr(
            false, [&]
            { return self(p).parameters != nullptr && self(p).parameters->valueToText(id, value, text, capacity); });
    },
    [](const clap_abi::Plugin* p, clap_abi::Id id, const char* text, double* value)
    {
        return answerOr(false,
                        [&] {
                            return value != nullptr && self(p).parameters != nullptr
                                   && self(p).parameters->textToValue(id, text, *value);
                        });
    },
    [](const clap_abi::Plugin* p, const clap_abi::InputEvents* in, const clap_abi::OutputEvents* out)
    { run([&] { self(p).flushParameters(in, out); }); }};

// A null stream is refused before the instance is touched.
const clap_abi::PluginState ClapPlugin::stateExtension{
    [](const clap_abi::Plugin* p, const clap_abi::OutputStream* stream)
    { return stream != nullptr && answerOr(false, [&] { return self(p).saveState(*stream); }); },
    [](const clap_abi::Plugin* p, const clap_abi::InputStream* stream)
    { return stream != nullptr && answerOr(false, [&] { return self(p).loadState(*stream); }); }};

// The processor adds no latency.
const clap_abi::PluginLatency ClapPlugin::latencyExtension{[](const clap_abi::Plugin*) -> std::uint32_t { return 0; }};

const clap_abi::PluginTail ClapPlugin::tailExtension{
    [](const clap_abi::Plugin* p) -> std::uint32_t
    {
        // Before activation the processor's rate can be 0, and tailSamples then answers 0.
        return answerOr(0u,
                        [&]
                        {
                            const auto& processor = self(p).processor;
                            return processor != nullptr
                                       ? tailSamples(processor->getTailLengthSeconds(), processor->getSampleRate())
                                       : 0u;
                        });
    }};

const clap_abi::PluginGui ClapPlugin::guiExtension{
    [](const clap_abi::Plugin*, const char* api, bool isFloating)
    { return ClapEditorView::isApiSupported(api, isFloating); },
    [](const clap_abi::Plugin*, const char** api, bool* isFloating)
    {
        // The preferred window is always embedded, never floating, matching the refusal of a
        // transient parent below.
        if (api == nullptr || isFloating == nullptr)
            return false;
        *api = ClapEditorView::preferredApi();
        *isFloating = false;
        return true;
    },
    [](const clap_abi::Plugin* p, const char* api, bool isFloating)
    {
        return answerOr(false,
                        [&] { return self(p).editorView != nullptr && self(p).editorView->create(api, isFloating); });
    },
    [](const clap_abi::Plugin* p)
    {
        run(
            [&]
            {
                if (self(p).editorView != nullptr)
                    self(p).editorView->destroy();
            });
    },
    [](const clap_abi::Plugin* p, double scale)
    { return answerOr(false, [&] { return self(p).editorView != nullptr && self(p).editorView->setScale(scale); }); },
    [](const clap_abi::Plugin* p, std::uint32_t* width, std::uint32_t* height)
    {
        return width != nullptr && height != nullptr && self(p).editorView != nullptr
               && self(p).editorView->getSize(*width, *height);
    },
    [](const clap_abi::Plugin*) { return false; }, // the size follows the editor's scale, not the mouse
    [](const clap_abi::Plugin*, clap_abi::GuiResizeHints*) { return false; },
    [](const clap_abi::Plugin*, std::uint32_t*, std::uint32_t*) { return false; },
    [](const clap_abi::Plugin* p, std::uint32_t width, std::uint32_t height)
    { return self(p).editorView != nullptr && self(p).editorView->setSize(width, height); },
    [](const clap_abi::Plugin* p, const clap_abi::Window* window)
    {
        // A null window is refused before the editor view is asked.
        return window != nullptr
               && answerOr(false,
                           [&] { return self(p).editorView != nullptr && self(p).editorView->setParent(*window); });
    },
    [](const clap_abi::Plugin*, const clap_abi::Window*) { return false; }, // embedded only
    [](const clap_abi::Plugin*, const char*) {},
    [](const clap_abi::Plugin* p)
    { return answerOr(false, [&] { return self(p).editorView != nullptr && self(p).editorView->show(); }); },
    [](const clap_abi::Plugin* p)
    { return answerOr(false, [&] { return self(p).editorView != nullptr && self(p).editorView->hide(); }); }};

#if JUCE_LINUX || JUCE_BSD
// Each host timer tick runs the message loop, then publishes pending host values.
const clap_abi::PluginTimerSupport ClapPlugin::timerExtension{[](const clap_abi::Plugin* p, clap_abi::Id id)
                                                              {
                                                                  run(
                                                                      [&]
                                                                      {
                                                                          auto& plugin = self(p);
                                                                          if (plugin.messageLoop != nullptr)
                                                                              plugin.messageLoop->onTimer(id);
                                                                          // Also for hosts that leave a main-thread
                                                                          // callback request unanswered.
                                                                          if (plugin.parameters != nullptr)
                                                                              plugin.parameters->publishHostChanges();
                                                                      });
                                                              }};

// Forwards each readiness notice for a file descriptor to the message loop; the flags are not
// used.
const clap_abi::PluginPosixFdSupport ClapPlugin::fdExtension{[](const clap_abi::Plugin* p, int fd, std::uint32_t)
                                                             {
                                                                 run(
                                                                     [&]
                                                                     {
                                                                         if (self(p).messageLoop != nullptr)
                                                                             self(p).messageLoop->onFd(fd);
                                                                     });
                                                             }};
#endif
