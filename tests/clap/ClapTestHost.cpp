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

namespace clap_test
{
namespace
{
std::string modulePath;

// Input list over a vector of value events.
struct EventList
{
    const std::vector<clapabi::ParamValueEvent>* events;

    clapabi::InputEvents view()
    {
        return {this,
                [](const clapabi::InputEvents* list)
                { return (std::uint32_t) static_cast<EventList*>(list->ctx)->events->size(); },
                [](const clapabi::InputEvents* list, std::uint32_t index) -> const clapabi::EventHeader*
                {
                    const auto& all = *static_cast<EventList*>(list->ctx)->events;
                    return index < all.size() ? &all[index].header : nullptr;
                }};
    }
};

clapabi::OutputEvents collectorFor(std::vector<Instance::OutputEvent>& sink)
{
    return {&sink, [](const clapabi::OutputEvents* list, const clapabi::EventHeader* header)
            {
                auto& out = *static_cast<std::vector<Instance::OutputEvent>*>(list->ctx);
                if (header->type == clapabi::eventParamValue)
                {
                    const auto* event = reinterpret_cast<const clapabi::ParamValueEvent*>(header);
                    out.push_back({header->type, event->paramId, event->value});
                }
                else
                {
                    const auto* event = reinterpret_cast<const clapabi::ParamGestureEvent*>(header);
                    out.push_back({header->type, event->paramId, 0.0});
                }
                return true;
            }};
}

const clapabi::HostParams hostParams{
    [](const clapabi::Host* h, std::uint32_t flags)
    {
        auto& r = static_cast<Instance*>(h->hostData)->requests;
        ++r.rescans;
        r.lastRescanFlags = flags;
    },
    [](const clapabi::Host*, clapabi::Id, std::uint32_t) {},
    [](const clapabi::Host* h) { ++static_cast<Instance*>(h->hostData)->requests.flushes; },
};

const clapabi::HostGui hostGui{
    [](const clapabi::Host*) {},
    [](const clapabi::Host* h, std::uint32_t width, std::uint32_t height)
    {
        static_cast<Instance*>(h->hostData)->requests.resizes.emplace_back(width, height);
        return true;
    },
    [](const clapabi::Host*) { return false; },
    [](const clapabi::Host*) { return false; },
    [](const clapabi::Host*, bool) {},
};

const clapabi::HostPosixFdSupport hostFds{
    [](const clapabi::Host* h, int fd, std::uint32_t flags)
    { return static_cast<Instance*>(h->hostData)->requests.fds.emplace(fd, flags).second; },
    [](const clapabi::Host* h, int fd, std::uint32_t flags)
    {
        auto& fds = static_cast<Instance*>(h->hostData)->requests.fds;
        const auto it = fds.find(fd);
        return it != fds.end() ? (it->second = flags, true) : false;
    },
    [](const clapabi::Host* h, int fd) { return static_cast<Instance*>(h->hostData)->requests.fds.erase(fd) == 1; },
};
} // namespace

// ---------------------------------------------------------------- module

void Module::setPath(std::string path)
{
    modulePath = std::move(path);
}

Module& Module::get()
{
    static Module module;
    return module;
}

Module::Module()
{
    if (modulePath.empty())
        if (const char* fromEnvironment = std::getenv("LUMADRIFT_CLAP"))
            modulePath = fromEnvironment;

#if defined(_WIN32)
    handle = (void*)LoadLibraryA(modulePath.c_str());
    if (handle == nullptr)
        throw std::runtime_error("cannot load " + modulePath + ": error " + std::to_string(GetLastError()));

    entryPoint = reinterpret_cast<const clapabi::PluginEntry*>(GetProcAddress((HMODULE)handle, "clap_entry"));
#else
    handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw std::runtime_error("cannot load " + modulePath + ": " + dlerror());

    entryPoint = static_cast<const clapabi::PluginEntry*>(dlsym(handle, "clap_entry"));
#endif
    if (entryPoint == nullptr || !entryPoint->init(modulePath.c_str()))
        throw std::runtime_error("no usable clap_entry in " + modulePath);

    pluginFactory = static_cast<const clapabi::PluginFactory*>(entryPoint->getFactory(clapabi::pluginFactoryId));
    // The module stays loaded for the life of the test binary: the framework
    // inside it keeps threads and singletons until the process ends.
}

std::vector<std::uint8_t> blobFromText(const std::string& xml)
{
    std::vector<std::uint8_t> blob{'V', 'C', '2', '!'};
    const auto length = (std::uint32_t)xml.size();
    for (int shift = 0; shift < 32; shift += 8)
        blob.push_back((std::uint8_t)(length >> shift));
    blob.insert(blob.end(), xml.begin(), xml.end());
    blob.push_back(0);
    return blob;
}

clapabi::ParamValueEvent valueEvent(clapabi::Id id, double value, std::uint32_t time)
{
    clapabi::ParamValueEvent event{};
    event.header = {sizeof(event), time, clapabi::coreEventSpace, clapabi::eventParamValue, 0};
    event.paramId = id;
    event.noteId = -1;
    event.portIndex = event.channel = event.key = -1;
    event.value = value;
    return event;
}

// ---------------------------------------------------------------- instance

Instance::Instance(const char* pluginId)
{
    host.clapVersion = clapabi::version;
    host.hostData = this;
    host.name = "Lumadrift CLAP test host";
    host.vendor = "Kestrovan Audio";
    host.url = "";
    host.version = "1.0";
    host.getExtension = &Instance::hostExtension;
    host.requestRestart = [](const clapabi::Host*) {};
    host.requestProcess = [](const clapabi::Host*) {};
    host.requestCallback = [](const clapabi::Host* h) { ++of(h).requests.callbacks; };

    const auto* factory = Module::get().factory();
    const auto* descriptor = factory->getPluginDescriptor(factory, 0);
    plugin = factory->createPlugin(factory, &host, pluginId != nullptr ? pluginId : descriptor->id);
    if (plugin != nullptr && !plugin->init(plugin))
    {
        plugin->destroy(plugin);
        plugin = nullptr;
    }
}

Instance::~Instance()
{
    if (plugin == nullptr)
        return;
    stop();
    plugin->destroy(plugin);
}

Instance& Instance::of(const clapabi::Host* h)
{
    return *static_cast<Instance*>(h->hostData);
}

const void* Instance::hostExtension(const clapabi::Host*, const char* id)
{
    static const clapabi::HostTimerSupport timers{
        [](const clapabi::Host* h, std::uint32_t period, clapabi::Id* timerId)
        {
            auto& self = of(h);
            *timerId = self.nextTimerId++;
            self.requests.timers.emplace(*timerId, period);
            return true;
        },
        [](const clapabi::Host* h, clapabi::Id timerId) { return of(h).requests.timers.erase(timerId) == 1; },
    };

    if (std::strcmp(id, clapabi::extParams) == 0)
        return &hostParams;
    if (std::strcmp(id, clapabi::extGui) == 0)
        return &hostGui;
    if (std::strcmp(id, clapabi::extTimerSupport) == 0)
        return &timers;
    if (std::strcmp(id, clapabi::extPosixFdSupport) == 0)
        return &hostFds;
    return nullptr;
}

void Instance::start(double sampleRate, std::uint32_t maxFrames)
{
    stop();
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

clapabi::ProcessStatus Instance::process(float* left, float* right, std::uint32_t frames,
                                         const std::vector<clapabi::ParamValueEvent>& events)
{
    float* channels[] = {left, right};
    clapabi::AudioBuffer in{channels, nullptr, 2, 0, 0};
    clapabi::AudioBuffer out{channels, nullptr, 2, 0, 0};

    EventList list{&events};
    const auto inEvents = list.view();
    output.clear();
    const auto outEvents = collectorFor(output);

    const clapabi::Process p{steadyTime, frames, nullptr, &in, &out, 1, 1, &inEvents, &outEvents};
    steadyTime += frames;
    return plugin->process(plugin, &p);
}

clapabi::Id Instance::idOf(const char* hostName) const
{
    for (std::uint32_t i = 0; i < params().count(plugin); ++i)
    {
        clapabi::ParamInfo info{};
        if (params().getInfo(plugin, i, &info) && std::strcmp(info.name, hostName) == 0)
            return info.id;
    }
    throw std::runtime_error(std::string("no parameter named ") + hostName);
}

double Instance::value(clapabi::Id id) const
{
    double v = -1.0;
    params().getValue(plugin, id, &v);
    return v;
}

void Instance::setOutsideProcessing(clapabi::Id id, double value)
{
    const std::vector<clapabi::ParamValueEvent> events{valueEvent(id, value)};
    EventList list{&events};
    const auto inEvents = list.view();
    output.clear();
    const auto outEvents = collectorFor(output);
    params().flush(plugin, &inEvents, &outEvents);
}

std::vector<double> Instance::allValues() const
{
    std::vector<double> values;
    for (std::uint32_t i = 0; i < params().count(plugin); ++i)
    {
        clapabi::ParamInfo info{};
        params().getInfo(plugin, i, &info);
        values.push_back(value(info.id));
    }
    return values;
}

std::vector<std::uint8_t> Instance::save() const
{
    std::vector<std::uint8_t> bytes;
    const clapabi::OutputStream stream{&bytes, [](const clapabi::OutputStream* s, const void* data, std::uint64_t size)
                                       {
                                           auto& sink = *static_cast<std::vector<std::uint8_t>*>(s->ctx);
                                           const auto* b = static_cast<const std::uint8_t*>(data);
                                           sink.insert(sink.end(), b, b + size);
                                           return (std::int64_t)size;
                                       }};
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

    const clapabi::InputStream stream{
        &source, [](const clapabi::InputStream* s, void* buffer, std::uint64_t size)
        {
            auto& src = *static_cast<Source*>(s->ctx);
            const auto n = std::min<std::uint64_t>({size, (std::uint64_t)src.piece, src.bytes.size() - src.at});
            std::memcpy(buffer, src.bytes.data() + src.at, (std::size_t)n);
            src.at += (std::size_t)n;
            return (std::int64_t)n;
        }};
    return state().load(plugin, &stream);
}

void Instance::pumpMainThread(int rounds)
{
    const auto* timerSupport = extension<clapabi::PluginTimerSupport>(clapabi::extTimerSupport);
    const auto* fdSupport = extension<clapabi::PluginPosixFdSupport>(clapabi::extPosixFdSupport);

    for (int round = 0; round < rounds; ++round)
    {
        if (requests.callbacks > 0)
        {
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
        if (!ready.empty() && poll(ready.data(), ready.size(), 0) > 0)
            for (const auto& p : ready)
                if (p.revents != 0)
                    fdSupport->onFd(plugin, p.fd, clapabi::posixFdRead);
#endif
    }
}
} // namespace clap_test
