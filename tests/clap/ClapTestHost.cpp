/*
 * Implements the headless test host. A single Module loads the plug-in binary once and hands out
 * its factory. Each Instance fills a host struct whose hostData points back at the Instance, so
 * every static host callback can find the Instance it belongs to. The callbacks do no real work:
 * they record what the plug-in asked for in requests, and pumpMainThread later acts on those
 * records (callbacks, timers, readable descriptors) the way a host loop would. process and
 * setOutsideProcessing follow one path: wrap the events in an input list, collect the output
 * events, mirror the values in hostSide, call the plug-in, then let hostSide take what came back.
 */
#include "ClapTestHost.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <poll.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace clap_test
{
namespace
{
// Read only by the Module constructor, so setPath has effect only before the first Module::get.
std::string modulePath;

// Input list over a vector of value events.
struct EventList
{
    // Borrowed: the vector must outlive the InputEvents view handed to the plug-in, which is why
    // callers keep both on their stack for the whole plug-in call.
    const std::vector<clap_abi::ParamValueEvent>* events;

    clap_abi::InputEvents view()
    {
        // The view's ctx is this EventList, so the EventList itself must also stay alive and
        // unmoved while the plug-in reads the list.
        return {this,
                [](const clap_abi::InputEvents* list)
                { return (std::uint32_t) static_cast<EventList*>(list->ctx)->events->size(); },
                [](const clap_abi::InputEvents* list, std::uint32_t index) -> const clap_abi::EventHeader*
                {
                    const auto& all = *static_cast<EventList*>(list->ctx)->events;
                    // An index past the end yields null instead of reading outside the vector;
                    // with two events, index 2 returns nullptr.
                    return index < all.size() ? &all[index].header : nullptr;
                }};
    }
};

// Only the first entry records anything beyond a count: the flags of the last rescan. The entry
// taking an id and flags ignores its call, and the last counts flush requests.
const clap_abi::HostParams hostParams{
    [](const clap_abi::Host* h, std::uint32_t flags)
    {
        auto& instance = *static_cast<Instance*>(h->hostData);
        ++instance.requests.rescans;
        instance.requests.lastRescanFlags = flags;
        // Only a rescan that includes values refreshes hostSide; a text-only rescan is counted but
        // leaves the host's copy of the values as it was.
        if ((flags & clap_abi::paramRescanValues) != 0)
            instance.readAllValues();
    },
    [](const clap_abi::Host*, clap_abi::Id, std::uint32_t) {},
    [](const clap_abi::Host* h) { ++static_cast<Instance*>(h->hostData)->requests.flushes; },
};

// Only the resize request records anything, and it always grants the size; two entries answer
// false and the others ignore their calls.
const clap_abi::HostGui hostGui{
    [](const clap_abi::Host*) {},
    [](const clap_abi::Host* h, std::uint32_t width, std::uint32_t height)
    {
        static_cast<Instance*>(h->hostData)->requests.resizes.emplace_back(width, height);
        return true;
    },
    [](const clap_abi::Host*) { return false; },
    [](const clap_abi::Host*) { return false; },
    [](const clap_abi::Host*, bool) {},
};

// Keyed by descriptor: registering an fd that is already present, or modifying or unregistering
// one that is not, returns false, so mismatched calls by the plug-in show up in the tests.
const clap_abi::HostPosixFdSupport hostFds{
    [](const clap_abi::Host* h, int fd, std::uint32_t flags)
    { return static_cast<Instance*>(h->hostData)->requests.fds.emplace(fd, flags).second; },
    [](const clap_abi::Host* h, int fd, std::uint32_t flags)
    {
        auto& fds = static_cast<Instance*>(h->hostData)->requests.fds;
        const auto it = fds.find(fd);
        // The comma expression stores the new flags and then yields true, and only for a
        // registered fd.
        return it != fds.end() ? (it->second = flags, true) : false;
    },
    [](const clap_abi::Host* h, int fd) { return static_cast<Instance*>(h->hostData)->requests.fds.erase(fd) == 1; },
};
} // namespace

// ---------------------------------------------------------------- module

void Module::setPath(std::string path)
{
    modulePath = std::move(path);
}

Module& Module::get()
{
    // Built on first use, so the library loads inside whichever test first needs the factory, and
    // a load failure throws from there.
    static Module module;
    return module;
}

Module::Module()
{
    // A path given through setPath wins; the environment variable is read only when no path was
    // set.
    if (modulePath.empty())
        if (const char* fromEnvironment = std::getenv("LUMADRIFT_CLAP"))
            modulePath = fromEnvironment;

#if defined(_WIN32)
    handle = (void*)LoadLibraryA(modulePath.c_str());
    if (handle == nullptr)
        throw std::runtime_error("cannot load " + modulePath + ": error " + std::to_string(GetLastError()));

    entryPoint = reinterpret_cast<const clap_abi::PluginEntry*>(GetProcAddress((HMODULE)handle, "clap_entry"));
#else
    // RTLD_NOW resolves every symbol at load time, so unresolved symbols fail here rather than in
    // the middle of a test; RTLD_LOCAL keeps the module's symbols out of the global namespace.
    handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw std::runtime_error("cannot load " + modulePath + ": " + dlerror());

    entryPoint = static_cast<const clap_abi::PluginEntry*>(dlsym(handle, "clap_entry"));
#endif
    // The short-circuit means init is never called through a missing entry; init receives the
    // module path.
    if (entryPoint == nullptr || !entryPoint->init(modulePath.c_str()))
        throw std::runtime_error("no usable clap_entry in " + modulePath);

    pluginFactory = static_cast<const clap_abi::PluginFactory*>(entryPoint->getFactory(clap_abi::pluginFactoryId));
    // The module stays loaded for the life of the test binary: the framework
    // inside it keeps threads and singletons until the process ends.
}

std::vector<std::uint8_t> blobFromText(const std::string& xml)
{
    // Four magic bytes, the text length in four bytes with the low byte first, the text, then a
    // zero byte. A 5-byte text gives the length bytes 05 00 00 00 and a blob of 4 + 4 + 5 + 1 = 14
    // bytes.
    std::vector<std::uint8_t> blob{'V', 'C', '2', '!'};
    const auto length = (std::uint32_t)xml.size();
    // Shifts of 0, 8, 16 and 24 emit the length with its least significant byte first.
    for (int shift = 0; shift < 32; shift += 8)
        blob.push_back((std::uint8_t)(length >> shift));
    blob.insert(blob.end(), xml.begin(), xml.end());
    blob.push_back(0);
    return blob;
}

clap_abi::ParamValueEvent valueEvent(clap_abi::Id id, double value, std::uint32_t time)
{
    // Value-initialised, so every field not set below starts at zero.
    clap_abi::ParamValueEvent event{};
    event.header = {sizeof(event), time, clap_abi::coreEventSpace, clap_abi::eventParamValue, 0};
    event.paramId = id;
    // The -1 values in note id, port, channel and key are CLAP's wildcard: the value applies to
    // the whole parameter, not to one note or channel.
    event.noteId = -1;
    event.portIndex = event.channel = event.key = -1;
    event.value = value;
    return event;
}

clap_abi::OutputEvents collectorFor(std::vector<OutputEvent>& sink)
{
    // Every pushed event is accepted. Value events keep their value; any other event is read as a
    // gesture event and stored with a value of 0.
    return {&sink, [](const clap_abi::OutputEvents* list, const clap_abi::EventHeader* header)
            {
                auto& out = *static_cast<std::vector<OutputEvent>*>(list->ctx);
                if (header->type == clap_abi::eventParamValue)
                {
                    const auto* event = reinterpret_cast<const clap_abi::ParamValueEvent*>(header);
                    out.push_back({header->type, event->paramId, event->value});
                }
                else
                {
                    const auto* event = reinterpret_cast<const clap_abi::ParamGestureEvent*>(header);
                    out.push_back({header->type, event->paramId, 0.0});
                }
                return true;
            }};
}

// The host's own copy changes as the event goes out, before the plug-in has seen it, as a host's
// automation would.
void HostSide::send(const std::vector<clap_abi::ParamValueEvent>& events)
{
    for (const auto& event : events)
        values[event.paramId] = event.value;
}

// Value events overwrite the host's value. A gesture begin for an id that is already open, or an
// end for one that is not open, is logged: begin 3, begin 3, end 3 logs one entry and leaves 3
// closed. Other event types are ignored.
void HostSide::take(const std::vector<OutputEvent>& events)
{
    for (const auto& event : events)
    {
        if (event.type == clap_abi::eventParamValue)
            values[event.id] = event.value;
        else if (event.type == clap_abi::eventParamGestureBegin && !gesturesOpen.insert(event.id).second)
            gestureFaults.push_back("a second begin for parameter " + std::to_string(event.id));
        else if (event.type == clap_abi::eventParamGestureEnd && gesturesOpen.erase(event.id) == 0)
            gestureFaults.push_back("an end without a begin for parameter " + std::to_string(event.id));
    }
}

// ---------------------------------------------------------------- instance

Instance::Instance(const char* pluginId, Init when)
{
    host.clapVersion = clap_abi::version;
    // The static callbacks reach this Instance through hostData, so the Instance must stay at this
    // address as long as the plug-in holds &host.
    host.hostData = this;
    host.name = "Lumadrift CLAP test host";
    host.vendor = "Kestrovan Audio";
    host.url = "";
    host.version = "1.0";
    host.getExtension = &Instance::hostExtension;
    host.requestRestart = [](const clap_abi::Host*) {};
    host.requestProcess = [](const clap_abi::Host*) {};
    // Callback requests are only counted; pumpMainThread runs onMainThread once, however many
    // requests accumulated.
    host.requestCallback = [](const clap_abi::Host* h) { ++of(h).requests.callbacks; };

    const auto* factory = Module::get().factory();
    const auto* descriptor = factory->getPluginDescriptor(factory, 0);
    // Without a plug-in id, the id of the first descriptor is used.
    plugin = factory->createPlugin(factory, &host, pluginId != nullptr ? pluginId : descriptor->id);
    if (when == Init::now)
        init();
}

bool Instance::init()
{
    // A failed init destroys the plug-in at once and leaves plugin null, so valid() turns false
    // and the destructor skips it. On success, the host's copy of every value is read, as a host
    // does after init.
    if (plugin != nullptr && !plugin->init(plugin))
    {
        plugin->destroy(plugin);
        plugin = nullptr;
    }
    if (plugin == nullptr)
        return false;
    readAllValues();
    return true;
}

Instance::~Instance()
{
    if (plugin == nullptr)
        return;
    // Stops and deactivates an active plug-in before destroying it.
    stop();
    plugin->destroy(plugin);
}

Instance& Instance::of(const clap_abi::Host* h)
{
    return *static_cast<Instance*>(h->hostData);
}

const void* Instance::hostExtension(const clap_abi::Host* h, const char* id)
{
    // Static, so a single table serves all instances, and each call finds its Instance through
    // hostData. Ids start at 1 for each Instance and only grow, so within an instance an id is
    // never handed out twice, even after it is unregistered.
    static const clap_abi::HostTimerSupport timers{
        [](const clap_abi::Host* h, std::uint32_t period, clap_abi::Id* timerId)
        {
            auto& self = of(h);
            *timerId = self.nextTimerId++;
            self.requests.timers.emplace(*timerId, period);
            return true;
        },
        [](const clap_abi::Host* h, clap_abi::Id timerId) { return of(h).requests.timers.erase(timerId) == 1; },
    };

    if (std::strcmp(id, clap_abi::extParams) == 0)
        return &hostParams;
    if (std::strcmp(id, clap_abi::extGui) == 0)
        return &hostGui;
    if (std::strcmp(id, clap_abi::extTimerSupport) == 0)
        return &timers;
    if (std::strcmp(id, clap_abi::extPosixFdSupport) == 0)
        return &hostFds;
    // Null unless a test set threadCheck before init, in which case the plug-in sees the extension
    // as absent.
    if (std::strcmp(id, clap_abi::extThreadCheck) == 0)
        return of(h).threadCheck;
    return nullptr;
}

void Instance::start(double sampleRate, std::uint32_t maxFrames)
{
    stop();
    // Minimum frames 1, maximum maxFrames. Processing starts only if activation succeeded, and
    // active records whether both did; stop() relies on it.
    active = plugin->activate(plugin, sampleRate, 1, maxFrames) && plugin->startProcessing(plugin);
}

void Instance::stop()
{
    if (!active)
        return;
    plugin->stopProcessing(plugin);
    plugin->deactivate(plugin);
    active = false;
}

clap_abi::ProcessStatus Instance::process(float* left, float* right, std::uint32_t frames,
                                         const std::vector<clap_abi::ParamValueEvent>& events)
{
    float* channels[] = {left, right};
    // Input and output share the same channel pointers, so the plug-in works in place and the
    // caller's buffers end up holding the result.
    clap_abi::AudioBuffer in{channels, nullptr, 2, 0, 0};
    clap_abi::AudioBuffer out{channels, nullptr, 2, 0, 0};

    EventList list{&events};
    const auto inEvents = list.view();
    output.clear();
    const auto outEvents = collectorFor(output);

    // The block carries the position before this call: with blocks of 256, the first call carries
    // 0 and the second 256.
    const clap_abi::Process p{steadyTime, frames, nullptr, &in, &out, 1, 1, &inEvents, &outEvents};
    steadyTime += frames;
    // A value the plug-in sends back within the same block overrides the one the host sent,
    // because take runs after send.
    hostSide.send(events);
    const auto status = plugin->process(plugin, &p);
    hostSide.take(output);
    return status;
}

clap_abi::Id Instance::idOf(const char* hostName) const
{
    // A linear search by display name over all parameters. It throws when no name matches, so a
    // misspelt name fails the test loudly.
    for (std::uint32_t i = 0; i < params().count(plugin); ++i)
    {
        clap_abi::ParamInfo info{};
        if (params().getInfo(plugin, i, &info) && std::strcmp(info.name, hostName) == 0)
            return info.id;
    }
    throw std::runtime_error(std::string("no parameter named ") + hostName);
}

double Instance::value(clap_abi::Id id) const
{
    // -1 is returned whenever getValue leaves v untouched.
    double v = -1.0;
    params().getValue(plugin, id, &v);
    return v;
}

void Instance::setOutsideProcessing(clap_abi::Id id, double value)
{
    // Same path as process, but through the params flush, which a host uses while the plug-in is
    // not processing.
    const std::vector<clap_abi::ParamValueEvent> events{valueEvent(id, value)};
    EventList list{&events};
    const auto inEvents = list.view();
    output.clear();
    const auto outEvents = collectorFor(output);
    hostSide.send(events);
    params().flush(plugin, &inEvents, &outEvents);
    hostSide.take(output);
}

std::vector<double> Instance::allValues() const
{
    std::vector<double> values;
    for (std::uint32_t i = 0; i < params().count(plugin); ++i)
    {
        clap_abi::ParamInfo info{};
        params().getInfo(plugin, i, &info);
        // Values in parameter index order, so two instances of the plug-in compare element by
        // element.
        values.push_back(value(info.id));
    }
    return values;
}

void Instance::readAllValues()
{
    for (std::uint32_t i = 0; i < params().count(plugin); ++i)
    {
        clap_abi::ParamInfo info{};
        if (params().getInfo(plugin, i, &info))
            hostSide.values[info.id] = value(info.id);
    }
}

std::vector<std::uint8_t> Instance::save() const
{
    std::vector<std::uint8_t> bytes;
    const clap_abi::OutputStream stream{&bytes, [](const clap_abi::OutputStream* s, const void* data, std::uint64_t size)
                                       {
                                           auto& sink = *static_cast<std::vector<std::uint8_t>*>(s->ctx);
                                           const auto* b = static_cast<const std::uint8_t*>(data);
                                           sink.insert(sink.end(), b, b + size);
                                           return (std::int64_t)size;
                                       }};
    // Every write is appended in full; when the plug-in reports failure, empty bytes are returned
    // instead of a partial blob.
    if (!state().save(plugin, &stream))
        bytes.clear();
    return bytes;
}

bool Instance::load(const std::vector<std::uint8_t>& bytes, std::size_t pieceSize) const
{
    struct Source
    {
        const std::vector<std::uint8_t>& bytes;
        std::size_t piece;
        std::size_t at = 0;
    } source{bytes, pieceSize};

    const clap_abi::InputStream stream{
        &source, [](const clap_abi::InputStream* s, void* buffer, std::uint64_t size)
        {
            auto& src = *static_cast<Source*>(s->ctx);
            // Each read returns at most the requested size, the piece size and what is left, so
            // the plug-in must keep reading. A 30-byte blob in pieces of 7 arrives as 7, 7, 7, 7
            // and 2 bytes, and then 0 marks the end.
            const auto n = std::min<std::uint64_t>({size, (std::uint64_t)src.piece, src.bytes.size() - src.at});
            std::memcpy(buffer, src.bytes.data() + src.at, (std::size_t)n);
            src.at += (std::size_t)n;
            return (std::int64_t)n;
        }};
    return state().load(plugin, &stream);
}

void Instance::pumpMainThread(int rounds, int frameMilliseconds)
{
    const auto* timerSupport = extension<clap_abi::PluginTimerSupport>(clap_abi::extTimerSupport);
    const auto* fdSupport = extension<clap_abi::PluginPosixFdSupport>(clap_abi::extPosixFdSupport);

    for (int round = 0; round < rounds; ++round)
    {
        if (requests.callbacks > 0)
        {
            // Cleared before the call, so a callback the plug-in requests from inside onMainThread
            // is kept for the next round.
            requests.callbacks = 0;
            plugin->onMainThread(plugin);
        }

        // Every timer fires once per round: the tests count rounds, not time.
        const auto timers = requests.timers;
        for (const auto& [id, period] : timers)
            timerSupport->onTimer(plugin, id);

#if defined(_WIN32)
        // On Windows the framework's messages go through this thread's queue.
        (void)fdSupport;
        if (frameMilliseconds > 0)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, (DWORD)frameMilliseconds, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
#else
        std::vector<pollfd> ready;
        for (const auto& [fd, flags] : requests.fds)
            ready.push_back({fd, POLLIN, 0});
        // With a timeout of 0, poll returns at once. With no descriptors registered, it only
        // sleeps for up to frameMilliseconds. Each descriptor with any reported event is handed to
        // the plug-in as readable.
        if (poll(ready.data(), ready.size(), frameMilliseconds) > 0)
            for (const auto& p : ready)
                if (p.revents != 0)
                    fdSupport->onFd(plugin, p.fd, clap_abi::posixFdRead);
#endif
    }
}
} // namespace clap_test
