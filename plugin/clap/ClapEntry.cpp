// The module's only export: the CLAP entry, its plug-in factory and the one
// plug-in it describes.
#include <atomic>
#include <cstring>

#include "ClapAbi.h"
#include "ClapPlugin.h"
#include "EntryBoundary.h"

namespace
{
const char* const features[] = {"audio-effect", "distortion", nullptr};

const clap_abi::PluginDescriptor descriptor{
    clap_abi::version,
    "com.kestrovanaudio.lumadrift",
    "KA Lumadrift",
    "Kestrovan Audio",
    "", // web address
    "", // manual
    "", // support
    "2.1.0",
    "KA Lumadrift",
    features,
};

// Hosts should call init and deinit once each, but a host that also loads a
// wrapper of this module may call them more often; they only count.
std::atomic<int> entryUsers{0};

const clap_abi::PluginFactory factory{
    [](const clap_abi::PluginFactory*) -> std::uint32_t { return 1; },
    [](const clap_abi::PluginFactory*, std::uint32_t index) -> const clap_abi::PluginDescriptor*
    { return index == 0 ? &descriptor : nullptr; },
    [](const clap_abi::PluginFactory*, const clap_abi::Host* host, const char* pluginId) -> const clap_abi::Plugin*
    {
        if (host == nullptr || pluginId == nullptr || std::strcmp(pluginId, descriptor.id) != 0
            || host->clapVersion.major < 1)
            return nullptr;
        return entry_boundary::answerOr(nullptr, [&] { return (new ClapPlugin(*host, descriptor))->object(); });
    },
};
} // namespace

#if defined(_WIN32)
#define LUMADRIFT_CLAP_EXPORT __declspec(dllexport)
#else
#define LUMADRIFT_CLAP_EXPORT __attribute__((visibility("default")))
#endif

extern "C" LUMADRIFT_CLAP_EXPORT const clap_abi::PluginEntry clap_entry{
    clap_abi::version,
    [](const char*)
    {
        ++entryUsers;
        return true;
    },
    [] { --entryUsers; },
    [](const char* factoryId) -> const void*
    { return factoryId != nullptr && std::strcmp(factoryId, clap_abi::pluginFactoryId) == 0 ? &factory : nullptr; },
};
