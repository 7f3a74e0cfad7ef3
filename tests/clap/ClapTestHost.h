#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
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

    const clap_abi::PluginEntry* entry() const { return entryPoint; }
    const clap_abi::PluginFactory* factory() const { return pluginFactory; }

private:
    Module();
    void* handle = nullptr;
    const clap_abi::PluginEntry* entryPoint = nullptr;
    const clap_abi::PluginFactory* pluginFactory = nullptr;
};

// A state blob around an XML text: "VC2!", the text length, the text, a zero byte.
std::vector<std::uint8_t> blobFromText(const std::string& xml);

// A parameter value event ready for an input list.
clap_abi::ParamValueEvent valueEvent(clap_abi::Id id, double value, std::uint32_t time = 0);

// An event the plug-in sent to the host, as (type, param id, value).
struct OutputEvent
{
    std::uint16_t type;
    clap_abi::Id id;
    double value;
};

// An output event list that appends what the plug-in pushes to `sink`.
clap_abi::OutputEvents collectorFor(std::vector<OutputEvent>& sink);

// The parameters as a host keeps them for its own panel and its automation:
// the values it knows of, and the gestures the plug-in has begun and not ended.
struct HostSide
{
    std::map<clap_abi::Id, double> values;
    std::set<clap_abi::Id> gesturesOpen;
    std::vector<std::string> gestureFaults; // a begin inside a gesture, an end outside one

    // The values the host sends to the plug-in.
    void send(const std::vector<clap_abi::ParamValueEvent>&);
    // What the plug-in sent back, taken in order after the call that carried it.
    void take(const std::vector<OutputEvent>&);
};

// One instance and the host object it talks to.
class Instance
{
public:
    // `later`: the instance is only created; the host calls init() when and
    // on the thread it chooses (CLAP lets a host create on any thread).
    enum class Init
    {
        now,
        later
    };

    explicit Instance(const char* pluginId = nullptr, Init = Init::now);
    ~Instance();

    // The plug-in's init; false, with the instance destroyed, when it fails.
    bool init();

    // Offered to the plug-in as the host's thread-check extension when set
    // before init.
    const clap_abi::HostThreadCheck* threadCheck = nullptr;

    bool valid() const { return plugin != nullptr; }
    const clap_abi::Plugin& get() const { return *plugin; }

    template <typename Extension>
    const Extension* extension(const char* id) const
    {
        return static_cast<const Extension*>(plugin->getExtension(plugin, id));
    }
    const clap_abi::PluginParams& params() const { return *extension<clap_abi::PluginParams>(clap_abi::extParams); }
    const clap_abi::PluginState& state() const { return *extension<clap_abi::PluginState>(clap_abi::extState); }

    // Activates and starts processing.
    void start(double sampleRate, std::uint32_t maxFrames);
    void stop();

    // Processes stereo in place: `left` and `right` hold the input and receive
    // the output. Events go in sample order; output events are collected.
    clap_abi::ProcessStatus process(float* left, float* right, std::uint32_t frames,
                                   const std::vector<clap_abi::ParamValueEvent>& events = {});

    // Parameter helpers through the params extension.
    clap_abi::Id idOf(const char* hostName) const;
    double value(clap_abi::Id) const;
    void setOutsideProcessing(clap_abi::Id, double value); // flush, not processing
    std::vector<double> allValues() const;

    // State through the state extension: the saved bytes, and a load that
    // hands the bytes over in pieces of `pieceSize`.
    std::vector<std::uint8_t> save() const;
    bool load(const std::vector<std::uint8_t>& bytes, std::size_t pieceSize = 4096) const;

    // Runs the plug-in's main-thread work the way a host's loop would: the
    // callback it asked for, its timers and its readable descriptors. With
    // `frameMilliseconds`, each round first waits that long at most for one
    // of its descriptors to become readable, as a host's loop sleeps between
    // frames.
    void pumpMainThread(int rounds = 1, int frameMilliseconds = 0);

    // What the plug-in asked of the host.
    struct Requests
    {
        int rescans = 0;
        std::uint32_t lastRescanFlags = 0;
        int flushes = 0;
        int callbacks = 0;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> resizes;
        std::map<clap_abi::Id, std::uint32_t> timers; // id -> period
        std::map<int, std::uint32_t> fds;            // fd -> flags
    };
    Requests requests;

    // Output events of the last process() or flush.
    std::vector<OutputEvent> output;

    // The parameters as this host sees them: read from the plug-in at the
    // start and after a rescan of values, set by the values the host sends,
    // then by what the plug-in sends back, taken after each process or flush.
    HostSide hostSide;

    // What the host does on a rescan of values: reads every value again.
    void readAllValues();

private:
    static const void* hostExtension(const clap_abi::Host*, const char* id);
    static Instance& of(const clap_abi::Host*);

    clap_abi::Host host{};
    const clap_abi::Plugin* plugin = nullptr;
    bool active = false;
    std::int64_t steadyTime = 0;
    clap_abi::Id nextTimerId = 1;
};
} // namespace clap_test
