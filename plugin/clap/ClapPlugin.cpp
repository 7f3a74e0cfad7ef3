#include "ClapPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "InstallOstrelEditor.h"
#include "UntrustedXml.h"

namespace
{
constexpr std::uint32_t stereo = 2;

// A state stream longer than any blob the processor accepts is refused
// without reading it to its end.
constexpr std::size_t maxStateBytes = ostrel::maxUntrustedXmlBytes + 64;
constexpr std::size_t stateReadPiece = 4096;

// True when the port offers its first `count` channels as 32-bit buffers;
// a host may hand over a channel array with null entries.
bool hasChannels(const clapabi::AudioBuffer& port, std::uint32_t count) noexcept
{
    if (port.data32 == nullptr || port.channelCount < count)
        return false;
    for (std::uint32_t channel = 0; channel < count; ++channel)
        if (port.data32[channel] == nullptr)
            return false;
    return true;
}

template <typename Extension>
const Extension& in(const clapabi::Host& host, const char* id)
{
    static const Extension none{};
    const void* found = host.getExtension != nullptr ? host.getExtension(&host, id) : nullptr;
    return found != nullptr ? *static_cast<const Extension*>(found) : none;
}
} // namespace

ClapPlugin::ClapPlugin(const clapabi::Host& h, const clapabi::PluginDescriptor& descriptor)
    : host(h)
{
    plugin.desc = &descriptor;
    plugin.pluginData = this;
    plugin.init = [](const clapabi::Plugin* p) { return self(p).init(); };
    plugin.destroy = [](const clapabi::Plugin* p) { delete &self(p); };
    plugin.activate = [](const clapabi::Plugin* p, double rate, std::uint32_t minFrames, std::uint32_t maxFrames)
    { return self(p).activate(rate, minFrames, maxFrames); };
    plugin.deactivate = [](const clapabi::Plugin* p) { self(p).deactivate(); };
    // Nothing to start or stop: the processor is ready from activation on.
    plugin.startProcessing = [](const clapabi::Plugin*) { return true; };
    plugin.stopProcessing = [](const clapabi::Plugin*) {};
    plugin.reset = [](const clapabi::Plugin* p)
    {
        if (auto& processor = self(p).processor)
            processor->reset();
    };
    plugin.process = [](const clapabi::Plugin* p, const clapabi::Process* process)
    { return process != nullptr ? self(p).process(*process) : clapabi::processError; };
    plugin.getExtension = [](const clapabi::Plugin* p, const char* id) { return self(p).extension(id); };
    plugin.onMainThread = [](const clapabi::Plugin* p) { self(p).onMainThread(); };
}

ClapPlugin::~ClapPlugin()
{
    if (active)
        deactivate();

    editorView.reset();
#if JUCE_LINUX || JUCE_BSD
    messageLoop.reset();
#endif
    parameters.reset();
    processor.reset();
    framework.reset();
}

ClapPlugin& ClapPlugin::self(const clapabi::Plugin* p) noexcept
{
    return *static_cast<ClapPlugin*>(p->pluginData);
}

std::uint32_t ClapPlugin::tailSamples(double tailSeconds, double sampleRate) noexcept
{
    if (!(sampleRate > 0.0) || !(tailSeconds > 0.0))
        return 0;
    return (std::uint32_t)std::lround(tailSeconds * sampleRate);
}

bool ClapPlugin::init()
{
    if (processor != nullptr)
        return true;

    // The host's main thread becomes the framework's message thread before
    // the processor (whose parameter tree runs a framework timer) exists.
    framework = std::make_unique<FrameworkSession>();
    installOstrelEditor();
    processor = std::make_unique<OstrelProcessor>();
    parameters = std::make_unique<ClapParameterBridge>(*processor);
    editorView = std::make_unique<ClapEditorView>(*processor, host);
#if JUCE_LINUX || JUCE_BSD
    messageLoop = std::make_unique<HostDrivenMessageLoop>(host);
#endif

    hostParams = &in<clapabi::HostParams>(host, clapabi::extParams);
    parameters->onWindowChange = [this]
    {
        if (hostParams->requestFlush != nullptr)
            hostParams->requestFlush(&host);
    };
    return true;
}

bool ClapPlugin::activate(double sampleRate, std::uint32_t, std::uint32_t maxFrames)
{
    // The engine's own limits: a host that offers another rate is told no
    // instead of getting silence or a rate the engine quietly ignores.
    if (processor == nullptr || active || !OstrelDSP::isUsableSampleRate(sampleRate) || maxFrames == 0)
        return false;

    const int blockSize = (int)std::min<std::uint32_t>(maxFrames, (std::uint32_t)std::numeric_limits<int>::max());
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    if (!active)
        return;
    processor->releaseResources();
    active = false;
}

void ClapPlugin::onMainThread()
{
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

void ClapPlugin::applyInputEvents(const clapabi::InputEvents* events) noexcept
{
    if (events == nullptr || events->size == nullptr || events->get == nullptr)
        return;

    const auto count = events->size(events);
    for (std::uint32_t i = 0; i < count; ++i)
        if (const auto* event = events->get(events, i))
            if (parameters->applyInputEvent(*event))
                noteHostValueArrived();
}

void ClapPlugin::renderSlice(float* const* channels, std::uint32_t start, std::uint32_t length) noexcept
{
    // A view on the host's buffers: no copy, no allocation.
    juce::AudioBuffer<float> slice(channels, (int)stereo, (int)start, (int)length);
    processor->processBlock(slice, noMidi);
}

clapabi::ProcessStatus ClapPlugin::process(const clapabi::Process& p) noexcept
{
    if (processor == nullptr || !active)
        return clapabi::processError;

    parameters->sendWindowChanges(p.outEvents);

    // Every channel the block reads or writes must be there; otherwise the
    // block is refused before a sample is touched. Without an input port the
    // block is processed from silence.
    const auto frames = p.framesCount;
    const bool hasInput = p.audioInputsCount >= 1 && p.audioInputs != nullptr && p.audioInputs[0].data32 != nullptr
                          && p.audioInputs[0].channelCount >= 1;
    const bool outputUsable =
        p.audioOutputsCount >= 1 && p.audioOutputs != nullptr && hasChannels(p.audioOutputs[0], stereo);
    const bool inputUsable =
        !hasInput || hasChannels(p.audioInputs[0], std::min(stereo, p.audioInputs[0].channelCount));
    if (!outputUsable || !inputUsable)
    {
        applyInputEvents(p.inEvents);
        return clapabi::processError;
    }

    float* const* out = p.audioOutputs[0].data32;

    // The processor works in place on the output; hosts that do not process
    // in place get the input copied over first. A mono input feeds both sides.
    for (std::uint32_t channel = 0; channel < stereo; ++channel)
    {
        if (!hasInput)
        {
            std::fill(out[channel], out[channel] + frames, 0.0f);
            continue;
        }
        const auto& input = p.audioInputs[0];
        const float* source = input.data32[std::min(channel, input.channelCount - 1)];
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

        const auto at = std::min(event->time, frames);
        if (at > position)
        {
            renderSlice(out, position, at - position);
            position = at;
        }
        if (parameters->applyInputEvent(*event))
            noteHostValueArrived();
    }

    if (frames > position)
        renderSlice(out, position, frames - position);

    return clapabi::processContinue;
}

void ClapPlugin::flushParameters(const clapabi::InputEvents* in, const clapabi::OutputEvents* out)
{
    if (parameters == nullptr)
        return;

    applyInputEvents(in);
    parameters->sendWindowChanges(out);

    // Outside processing the host calls this on its main thread: the
    // parameter tree and the window can follow at once.
    if (!active && juce::MessageManager::existsAndIsCurrentThread())
        onMainThread();
}

bool ClapPlugin::saveState(const clapabi::OutputStream& stream)
{
    if (processor == nullptr || stream.write == nullptr)
        return false;

    parameters->publishHostChanges();

    juce::MemoryBlock blob;
    processor->getStateInformation(blob);

    const auto* bytes = static_cast<const char*>(blob.getData());
    std::uint64_t written = 0;
    while (written < blob.getSize())
    {
        const auto result = stream.write(&stream, bytes + written, blob.getSize() - written);
        if (result <= 0 || (std::uint64_t)result > blob.getSize() - written)
            return false;
        written += (std::uint64_t)result;
    }
    return true;
}

bool ClapPlugin::loadState(const clapabi::InputStream& stream)
{
    if (processor == nullptr || stream.read == nullptr)
        return false;

    // Hosts hand the state over in pieces of any size: read to the end.
    juce::MemoryBlock blob;
    char piece[stateReadPiece];
    for (;;)
    {
        const auto result = stream.read(&stream, piece, sizeof(piece));
        if (result < 0 || (std::uint64_t)result > sizeof(piece))
            return false;
        if (result == 0)
            break;
        if (blob.getSize() + (std::size_t)result > maxStateBytes)
            return false;
        blob.append(piece, (std::size_t)result);
    }

    parameters->publishHostChanges();
    {
        const ClapParameterBridge::Quiet restoredValuesAreNotWindowChanges(*parameters);
        if (!processor->restoreState(blob.getData(), (int)blob.getSize()))
            return false;
    }

    parametersChangedWholesale();
    return true;
}

void ClapPlugin::parametersChangedWholesale()
{
    // New values, and the model may have changed the texts of three controls.
    if (hostParams->rescan != nullptr)
        hostParams->rescan(&host, clapabi::paramRescanValues | clapabi::paramRescanText);
}

const void* ClapPlugin::extension(const char* id) const noexcept
{
    if (id == nullptr)
        return nullptr;

    const auto is = [id](const char* name) { return std::strcmp(id, name) == 0; };
    if (is(clapabi::extAudioPorts))
        return &audioPortsExtension;
    if (is(clapabi::extParams))
        return &paramsExtension;
    if (is(clapabi::extState))
        return &stateExtension;
    if (is(clapabi::extLatency))
        return &latencyExtension;
    if (is(clapabi::extTail))
        return &tailExtension;
    if (is(clapabi::extGui))
        return &guiExtension;
#if JUCE_LINUX || JUCE_BSD
    if (is(clapabi::extTimerSupport))
        return &timerExtension;
    if (is(clapabi::extPosixFdSupport))
        return &fdExtension;
#endif
    return nullptr;
}

// ---------------------------------------------------------------- extension tables

const clapabi::PluginAudioPorts ClapPlugin::audioPortsExtension{
    [](const clapabi::Plugin*, bool) -> std::uint32_t { return 1; },
    [](const clapabi::Plugin*, std::uint32_t index, bool isInput, clapabi::AudioPortInfo* info)
    {
        if (index != 0 || info == nullptr)
            return false;
        *info = {};
        info->id = 0;
        juce::String(isInput ? "Input" : "Output").copyToUTF8(info->name, sizeof(info->name));
        info->flags = clapabi::audioPortIsMain;
        info->channelCount = stereo;
        info->portType = clapabi::portStereo;
        info->inPlacePair = 0; // input 0 and output 0 may share one buffer
        return true;
    }};

const clapabi::PluginParams ClapPlugin::paramsExtension{
    [](const clapabi::Plugin*) -> std::uint32_t { return ClapParameterBridge::count; },
    [](const clapabi::Plugin* p, std::uint32_t index, clapabi::ParamInfo* info)
    { return info != nullptr && self(p).parameters != nullptr && self(p).parameters->info(index, *info); },
    [](const clapabi::Plugin* p, clapabi::Id id, double* value)
    { return value != nullptr && self(p).parameters != nullptr && self(p).parameters->value(id, *value); },
    [](const clapabi::Plugin* p, clapabi::Id id, double value, char* text, std::uint32_t capacity)
    { return self(p).parameters != nullptr && self(p).parameters->valueToText(id, value, text, capacity); },
    [](const clapabi::Plugin* p, clapabi::Id id, const char* text, double* value)
    { return value != nullptr && self(p).parameters != nullptr && self(p).parameters->textToValue(id, text, *value); },
    [](const clapabi::Plugin* p, const clapabi::InputEvents* in, const clapabi::OutputEvents* out)
    { self(p).flushParameters(in, out); }};

const clapabi::PluginState ClapPlugin::stateExtension{[](const clapabi::Plugin* p, const clapabi::OutputStream* stream)
                                                      { return stream != nullptr && self(p).saveState(*stream); },
                                                      [](const clapabi::Plugin* p, const clapabi::InputStream* stream)
                                                      { return stream != nullptr && self(p).loadState(*stream); }};

const clapabi::PluginLatency ClapPlugin::latencyExtension{[](const clapabi::Plugin*) -> std::uint32_t { return 0; }};

const clapabi::PluginTail ClapPlugin::tailExtension{
    [](const clapabi::Plugin* p) -> std::uint32_t
    {
        const auto& processor = self(p).processor;
        return processor != nullptr ? tailSamples(processor->getTailLengthSeconds(), processor->getSampleRate()) : 0u;
    }};

const clapabi::PluginGui ClapPlugin::guiExtension{
    [](const clapabi::Plugin*, const char* api, bool isFloating)
    { return ClapEditorView::isApiSupported(api, isFloating); },
    [](const clapabi::Plugin*, const char** api, bool* isFloating)
    {
        if (api == nullptr || isFloating == nullptr)
            return false;
        *api = ClapEditorView::preferredApi();
        *isFloating = false;
        return true;
    },
    [](const clapabi::Plugin* p, const char* api, bool isFloating)
    { return self(p).editorView != nullptr && self(p).editorView->create(api, isFloating); },
    [](const clapabi::Plugin* p)
    {
        if (self(p).editorView != nullptr)
            self(p).editorView->destroy();
    },
    [](const clapabi::Plugin* p, double scale)
    { return self(p).editorView != nullptr && self(p).editorView->setScale(scale); },
    [](const clapabi::Plugin* p, std::uint32_t* width, std::uint32_t* height)
    {
        return width != nullptr && height != nullptr && self(p).editorView != nullptr
               && self(p).editorView->getSize(*width, *height);
    },
    [](const clapabi::Plugin*) { return false; }, // the size follows the editor's scale, not the mouse
    [](const clapabi::Plugin*, clapabi::GuiResizeHints*) { return false; },
    [](const clapabi::Plugin*, std::uint32_t*, std::uint32_t*) { return false; },
    [](const clapabi::Plugin* p, std::uint32_t width, std::uint32_t height)
    { return self(p).editorView != nullptr && self(p).editorView->setSize(width, height); },
    [](const clapabi::Plugin* p, const clapabi::Window* window)
    { return window != nullptr && self(p).editorView != nullptr && self(p).editorView->setParent(*window); },
    [](const clapabi::Plugin*, const clapabi::Window*) { return false; }, // embedded only
    [](const clapabi::Plugin*, const char*) {},
    [](const clapabi::Plugin* p) { return self(p).editorView != nullptr && self(p).editorView->show(); },
    [](const clapabi::Plugin* p) { return self(p).editorView != nullptr && self(p).editorView->hide(); }};

#if JUCE_LINUX || JUCE_BSD
const clapabi::PluginTimerSupport ClapPlugin::timerExtension{[](const clapabi::Plugin* p, clapabi::Id id)
                                                             {
                                                                 if (self(p).messageLoop != nullptr)
                                                                     self(p).messageLoop->onTimer(id);
                                                                 // Also for hosts that leave a main-thread callback
                                                                 // request unanswered.
                                                                 if (self(p).parameters != nullptr)
                                                                     self(p).parameters->publishHostChanges();
                                                             }};

const clapabi::PluginPosixFdSupport ClapPlugin::fdExtension{[](const clapabi::Plugin* p, int fd, std::uint32_t)
                                                            {
                                                                if (self(p).messageLoop != nullptr)
                                                                    self(p).messageLoop->onFd(fd);
                                                            }};
#endif
