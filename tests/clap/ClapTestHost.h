#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClapAbi.h"

// A headless CLAP host for the tests, written on our own ABI declarations: it
// loads the built module with dlopen, creates instances through the entry and
// the factory, and offers the host side of the extensions the plug-in uses
// (parameter rescans and flush requests, resize requests, timers and file
// descriptors, main-thread callbacks).
namespace clap_test
{
// The module, loaded once per test binary from the path given on the command
// line (or the environment variable LUMADRIFT_CLAP).
class Module
{
public:
    static Module& get();
    static void setPath(std::string path);

    const clapabi::PluginEntry* entry() const { return entryPoint; }
    const clapabi::PluginFactory* factory() const { return pluginFactory; }

private:
    Module();
    void* handle = nullptr;
    const clapabi::PluginEntry* entryPoint = nullptr;
    const clapabi::PluginFactory* pluginFactory = nullptr;
};

// A state blob around an XML text: "VC2!", the text length, the text, a zero byte.
std::vector<std::uint8_t> blobFromText(const std::string& xml);

// A parameter value event ready for an input list.
clapabi::ParamValueEvent valueEvent(clapabi::Id id, double value, std::uint32_t time = 0);

// One instance and the host object it talks to.
class Instance
{
public:
    explicit Instance(const char* pluginId = nullptr);
    ~Instance();

    bool valid() const { return plugin != nullptr; }
    const clapabi::Plugin& get() const { return *plugin; }

    template <typename Extension>
    const Extension* extension(const char* id) const
    {
        return static_cast<const Extension*>(plugin->getExtension(plugin, id));
    }
    const clapabi::PluginParams& params() const { return *extension<clapabi::PluginParams>(clapabi::extParams); }
    const clapabi::PluginState& state() const { return *extension<clapabi::PluginState>(clapabi::extState); }

    // Activates and starts processing.
    void start(double sampleRate, std::uint32_t maxFrames);
    void stop();

    // Processes stereo in place: `left` and `right` hold the input and receive
    // the output. Events go in sample order; output events are collected.
    clapabi::ProcessStatus process(float* left, float* right, std::uint32_t frames,
                                   const std::vector<clapabi::ParamValueEvent>& events = {});

    // Parameter helpers through the params extension.
    clapabi::Id idOf(const char* hostName) const;
    double value(clapabi::Id) const;
    void setOutsideProcessing(clapabi::Id, double value); // flush, not processing
    std::vector<double> allValues() const;

    // State through the state extension: the saved bytes, and a load that
    // hands the bytes over in pieces of `pieceSize`.
    std::vector<std::uint8_t> save() const;
    bool load(const std::vector<std::uint8_t>& bytes, std::size_t pieceSize = 4096) const;

    // Runs the plug-in's main-thread work the way a host's loop would: the
    // callback it asked for, its timers and its readable descriptors.
    void pumpMainThread(int rounds = 1);

    // What the plug-in asked of the host.
    struct Requests
    {
        int rescans = 0;
        std::uint32_t lastRescanFlags = 0;
        int flushes = 0;
        int callbacks = 0;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> resizes;
        std::map<clapabi::Id, std::uint32_t> timers; // id -> period
        std::map<int, std::uint32_t> fds;            // fd -> flags
    };
    Requests requests;

    // Output events of the last process() or flush, as (type, param id, value).
    struct OutputEvent
    {
        std::uint16_t type;
        clapabi::Id id;
        double value;
    };
    std::vector<OutputEvent> output;

private:
    static const void* hostExtension(const clapabi::Host*, const char* id);
    static Instance& of(const clapabi::Host*);

    clapabi::Host host{};
    const clapabi::Plugin* plugin = nullptr;
    bool active = false;
    std::int64_t steadyTime = 0;
    clapabi::Id nextTimerId = 1;
};
} // namespace clap_test
