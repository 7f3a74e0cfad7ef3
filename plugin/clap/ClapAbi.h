/*
 * Declares the C structures and constants through which a host and this module call each other.
 * The host reads the exported entry and gets the factory from it by identifier string. The factory
 * builds a Plugin whose function pointers the host then calls. Each extension works the same way:
 * one side passes an identifier string below to the other's getExtension and casts the returned
 * pointer to the matching table of functions. Processing hands over a Process with audio buffers
 * and two event lists, and a reader uses each event's EventHeader to decide which larger struct it
 * may treat that event as.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The part of the CLAP 1.2 plug-in ABI this module speaks: the entry, the
// plug-in factory, the plug-in and host objects, processing with its events,
// and the extensions we offer or use. Declared here in our own names; only
// the layouts, the numbers and the identifier strings must match what hosts
// expect, and the assertions at the end pin the layouts for 64-bit builds.
// All structures are plain C layouts exchanged by pointer with the host.
namespace clap_abi
{
// Identifiers of parameters, ports and timers.
using Id = std::uint32_t;
// All 32 bits set, the largest value an Id can take.
inline constexpr Id invalidId = 0xFFFFFFFFu;

struct Version
{
    std::uint32_t major, minor, revision;
};
// Reported by the entry and by every descriptor; ClapEntry's factory refuses a host whose major
// number is below 1.
inline constexpr Version version{1, 2, 7};

// ---------------------------------------------------------------- identifiers
inline constexpr char pluginFactoryId[] = "clap.plugin-factory";
// Compared with strcmp, so a host finds an extension only if the string it passes matches one of
// these to the last character.
inline constexpr char extAudioPorts[] = "clap.audio-ports";
inline constexpr char extParams[] = "clap.params";
inline constexpr char extState[] = "clap.state";
inline constexpr char extLatency[] = "clap.latency";
inline constexpr char extTail[] = "clap.tail";
inline constexpr char extGui[] = "clap.gui";
inline constexpr char extTimerSupport[] = "clap.timer-support";
inline constexpr char extPosixFdSupport[] = "clap.posix-fd-support";
inline constexpr char extThreadCheck[] = "clap.thread-check";
inline constexpr char portStereo[] = "stereo";
// ClapEditorView answers to win32 on Windows and to x11 elsewhere, so one build accepts only one
// of these two.
inline constexpr char windowApiX11[] = "x11";
inline constexpr char windowApiWin32[] = "win32";

struct Host;
struct Plugin;
struct Process;

// ---------------------------------------------------------------- entry and factory
struct PluginEntry
{
    Version clapVersion;
    // ClapEntry's init only counts callers up and returns true, and deinit only counts them down,
    // so repeated calls just move that count.
    bool (*init)(const char* pluginPath);
    void (*deinit)();
    // Returns an untyped pointer that the caller casts according to the identifier it asked for;
    // ClapEntry returns null for any other identifier or for null.
    const void* (*getFactory)(const char* factoryId);
};

struct PluginDescriptor
{
    Version clapVersion;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated list
};

struct PluginFactory
{
    std::uint32_t (*getPluginCount)(const PluginFactory*);
    // ClapEntry's count is 1, so only index 0 yields a descriptor and any other index yields null.
    const PluginDescriptor* (*getPluginDescriptor)(const PluginFactory*, std::uint32_t index);
    // ClapEntry returns null for a null host, a null or unknown id, or a host major version below
    // 1.
    const Plugin* (*createPlugin)(const PluginFactory*, const Host*, const char* pluginId);
};

// ---------------------------------------------------------------- host and plug-in
struct Host
{
    Version clapVersion;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Can itself be null, so ClapEditorView checks it before asking for the gui extension; a null
    // result means the host lacks that extension.
    const void* (*getExtension)(const Host*, const char* extensionId);
    void (*requestRestart)(const Host*);
    void (*requestProcess)(const Host*);
    void (*requestCallback)(const Host*);
};

using ProcessStatus = std::int32_t;
inline constexpr ProcessStatus processError = 0;
inline constexpr ProcessStatus processContinue = 1;

struct Plugin
{
    const PluginDescriptor* desc;
    // Each callback receives only the Plugin pointer, so this field is how a callback gets back to
    // the implementation's own object.
    void* pluginData;
    bool (*init)(const Plugin*);
    void (*destroy)(const Plugin*);
    bool (*activate)(const Plugin*, double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void (*deactivate)(const Plugin*);
    bool (*startProcessing)(const Plugin*);
    void (*stopProcessing)(const Plugin*);
    void (*reset)(const Plugin*);
    ProcessStatus (*process)(const Plugin*, const Process*);
    const void* (*getExtension)(const Plugin*, const char* id);
    void (*onMainThread)(const Plugin*);
};

// ---------------------------------------------------------------- events
inline constexpr std::uint16_t coreEventSpace = 0;
// These type numbers mean the structs below only when spaceId equals coreEventSpace, so
// ClapParameterBridge checks both fields before casting.
inline constexpr std::uint16_t eventParamValue = 5;
inline constexpr std::uint16_t eventParamGestureBegin = 7;
inline constexpr std::uint16_t eventParamGestureEnd = 8;

struct EventHeader
{
    std::uint32_t size; // of the whole event, header included
    std::uint32_t time; // sample offset in the block
    std::uint16_t spaceId;
    std::uint16_t type;
    std::uint32_t flags;
};

struct ParamValueEvent
{
    EventHeader header;
    Id paramId;
    // Echoes ParamInfo::cookie; the bridge sets that to null and finds parameters by paramId
    // instead.
    void* cookie;
    // ClapParameterBridge sends -1 here and in portIndex, channel and key, so a change applies to
    // the parameter as a whole and not to one note.
    std::int32_t noteId;
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

struct ParamGestureEvent
{
    EventHeader header;
    Id paramId;
};

// Read by index from 0 to size() minus 1. The header returned by get may begin any event type, so
// a reader casts it to a larger struct only after checking spaceId, type and size.
struct InputEvents
{
    void* ctx;
    std::uint32_t (*size)(const InputEvents*);
    const EventHeader* (*get)(const InputEvents*, std::uint32_t index);
};

struct OutputEvents
{
    void* ctx;
    // False means the host did not take the event; the bridge returns that result from its sendAll
    // callback.
    bool (*tryPush)(const OutputEvents*, const EventHeader*);
};

// ---------------------------------------------------------------- processing
struct AudioBuffer
{
    // Each points to channelCount per-channel sample arrays, in 32-bit or 64-bit floats.
    float** data32;
    double** data64;
    std::uint32_t channelCount;
    std::uint32_t latency;
    // One bit per channel, with bit i set when channel i holds a constant value.
    std::uint64_t constantMask;
};

struct Process
{
    std::int64_t steadyTime;
    // Every channel of every buffer in this call holds this many frames.
    std::uint32_t framesCount;
    const void* transport;
    // An array of audioInputsCount buffers; audioOutputs likewise holds audioOutputsCount.
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    std::uint32_t audioInputsCount;
    std::uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

// ---------------------------------------------------------------- audio ports
inline constexpr std::uint32_t nameSize = 256;
inline constexpr std::uint32_t pathSize = 1024;
inline constexpr std::uint32_t audioPortIsMain = 1u << 0;

struct AudioPortInfo
{
    Id id;
    char name[nameSize];
    std::uint32_t flags;
    std::uint32_t channelCount;
    // The host reads this pointer after get returns, so it must point to a string that lasts, such
    // as portStereo.
    const char* portType;
    Id inPlacePair;
};

struct PluginAudioPorts
{
    std::uint32_t (*count)(const Plugin*, bool isInput);
    bool (*get)(const Plugin*, std::uint32_t index, bool isInput, AudioPortInfo*);
};

// ---------------------------------------------------------------- parameters
inline constexpr std::uint32_t paramIsStepped = 1u << 0;
// Bits ORed into ParamInfo::flags. The bridge sets automatable on every parameter, stepped on
// those with two settings, and bypass only on its own bypass switch.
inline constexpr std::uint32_t paramIsBypass = 1u << 4;
inline constexpr std::uint32_t paramIsAutomatable = 1u << 5;

inline constexpr std::uint32_t paramRescanValues = 1u << 0;
inline constexpr std::uint32_t paramRescanText = 1u << 1;

struct ParamInfo
{
    Id id;
    std::uint32_t flags;
    void* cookie;
    // The bridge fills this with copyText bounded by sizeof, so the copy never runs past the fixed
    // array.
    char name[nameSize];
    char module[pathSize];
    // The bridge reports 0 and 1 here, so each value crossing this ABI is a parameter's normalised
    // value.
    double minValue;
    double maxValue;
    double defaultValue;
};

struct PluginParams
{
    std::uint32_t (*count)(const Plugin*);
    bool (*getInfo)(const Plugin*, std::uint32_t index, ParamInfo*);
    bool (*getValue)(const Plugin*, Id, double* value);
    bool (*valueToText)(const Plugin*, Id, double value, char* text, std::uint32_t capacity);
    bool (*textToValue)(const Plugin*, Id, const char* text, double* value);
    // Takes event lists like process does but is called outside it; ClapPlugin's AudioThreadTurn
    // keeps it from overlapping a process call.
    void (*flush)(const Plugin*, const InputEvents*, const OutputEvents*);
};

struct HostParams
{
    void (*rescan)(const Host*, std::uint32_t flags);
    void (*clear)(const Host*, Id, std::uint32_t flags);
    void (*requestFlush)(const Host*);
};

// ---------------------------------------------------------------- state
struct InputStream
{
    void* ctx;
    std::int64_t (*read)(const InputStream*, void* buffer, std::uint64_t size); // 0 = end, -1 = error
};

struct OutputStream
{
    void* ctx;
    std::int64_t (*write)(const OutputStream*, const void* buffer, std::uint64_t size); // -1 = error
};

struct PluginState
{
    bool (*save)(const Plugin*, const OutputStream*);
    bool (*load)(const Plugin*, const InputStream*);
};

// ---------------------------------------------------------------- latency and tail
struct PluginLatency
{
    std::uint32_t (*get)(const Plugin*);
};

struct PluginTail
{
    std::uint32_t (*get)(const Plugin*);
};

// ---------------------------------------------------------------- gui
struct Window
{
    const char* api;
    // Anonymous, so each window api reads its own member from the same 8 bytes. On X11 the id is
    // an integer, which ClapEditorView converts to a pointer through a pointer-sized integer.
    union
    {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

struct GuiResizeHints
{
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    std::uint32_t aspectRatioWidth;
    std::uint32_t aspectRatioHeight;
};

struct PluginGui
{
    bool (*isApiSupported)(const Plugin*, const char* api, bool isFloating);
    // ClapEditorView offers only its native api and refuses floating windows.
    bool (*getPreferredApi)(const Plugin*, const char** api, bool* isFloating);
    bool (*create)(const Plugin*, const char* api, bool isFloating);
    void (*destroy)(const Plugin*);
    bool (*setScale)(const Plugin*, double scale);
    bool (*getSize)(const Plugin*, std::uint32_t* width, std::uint32_t* height);
    bool (*canResize)(const Plugin*);
    bool (*getResizeHints)(const Plugin*, GuiResizeHints*);
    bool (*adjustSize)(const Plugin*, std::uint32_t* width, std::uint32_t* height);
    bool (*setSize)(const Plugin*, std::uint32_t width, std::uint32_t height);
    bool (*setParent)(const Plugin*, const Window*);
    bool (*setTransient)(const Plugin*, const Window*);
    void (*suggestTitle)(const Plugin*, const char* title);
    bool (*show)(const Plugin*);
    bool (*hide)(const Plugin*);
};

struct HostGui
{
    void (*resizeHintsChanged)(const Host*);
    bool (*requestResize)(const Host*, std::uint32_t width, std::uint32_t height);
    bool (*requestShow)(const Host*);
    bool (*requestHide)(const Host*);
    void (*closed)(const Host*, bool wasDestroyed);
};

// ---------------------------------------------------------------- main-thread services
struct PluginTimerSupport
{
    void (*onTimer)(const Plugin*, Id timerId);
};

struct HostTimerSupport
{
    // On success the host writes the new timer's identifier through timerId.
    bool (*registerTimer)(const Host*, std::uint32_t periodMs, Id* timerId);
    bool (*unregisterTimer)(const Host*, Id timerId);
};

// Single bits, combined with OR when one descriptor is watched for several conditions.
inline constexpr std::uint32_t posixFdRead = 1u << 0;
inline constexpr std::uint32_t posixFdWrite = 1u << 1;
inline constexpr std::uint32_t posixFdError = 1u << 2;

struct PluginPosixFdSupport
{
    void (*onFd)(const Plugin*, int fd, std::uint32_t flags);
};

struct HostPosixFdSupport
{
    bool (*registerFd)(const Host*, int fd, std::uint32_t flags);
    bool (*modifyFd)(const Host*, int fd, std::uint32_t flags);
    bool (*unregisterFd)(const Host*, int fd);
};

// The host's own word on which thread a call comes from; both may be asked
// on any thread.
struct HostThreadCheck
{
    bool (*isMainThread)(const Host*);
    bool (*isAudioThread)(const Host*);
};

// ---------------------------------------------------------------- layout pins (64-bit)
static_assert(sizeof(void*) == 8, "the layouts below are pinned for 64-bit builds");

static_assert(sizeof(Version) == 12);
// Version is 12 bytes, so 4 bytes of padding put init at 16; three function pointers then end the
// struct at 40.
static_assert(sizeof(PluginEntry) == 40 && offsetof(PluginEntry, init) == 16
              && offsetof(PluginEntry, getFactory) == 32);
// With id at 16, nine pointers follow at 8 bytes each: version is the sixth (16 + 6 × 8 = 64),
// features the ninth (80), and the struct ends at 88.
static_assert(sizeof(PluginDescriptor) == 88 && offsetof(PluginDescriptor, id) == 16
              && offsetof(PluginDescriptor, version) == 64 && offsetof(PluginDescriptor, features) == 80);
static_assert(sizeof(PluginFactory) == 24 && offsetof(PluginFactory, createPlugin) == 16);
static_assert(sizeof(Host) == 88 && offsetof(Host, hostData) == 16 && offsetof(Host, getExtension) == 56
              && offsetof(Host, requestCallback) == 80);
// After desc and pluginData, the ten function pointers run from 16 in steps of 8: reset is the
// seventh (64) and onMainThread the tenth (88).
static_assert(sizeof(Plugin) == 96 && offsetof(Plugin, init) == 16 && offsetof(Plugin, activate) == 32
              && offsetof(Plugin, reset) == 64 && offsetof(Plugin, process) == 72
              && offsetof(Plugin, onMainThread) == 88);

static_assert(sizeof(EventHeader) == 16 && offsetof(EventHeader, time) == 4 && offsetof(EventHeader, spaceId) == 8
              && offsetof(EventHeader, type) == 10 && offsetof(EventHeader, flags) == 12);
// paramId ends at 20, so cookie is padded to 24. The three int16 fields end at 42, so value is
// padded to 48 and the struct is 56 bytes.
static_assert(sizeof(ParamValueEvent) == 56 && offsetof(ParamValueEvent, paramId) == 16
              && offsetof(ParamValueEvent, cookie) == 24 && offsetof(ParamValueEvent, noteId) == 32
              && offsetof(ParamValueEvent, portIndex) == 36 && offsetof(ParamValueEvent, key) == 40
              && offsetof(ParamValueEvent, value) == 48);
// The largest member is 4 bytes wide, so 16 plus paramId gives 20 with no tail padding.
static_assert(sizeof(ParamGestureEvent) == 20 && offsetof(ParamGestureEvent, paramId) == 16);
static_assert(sizeof(InputEvents) == 24 && sizeof(OutputEvents) == 16);

static_assert(sizeof(AudioBuffer) == 32 && offsetof(AudioBuffer, channelCount) == 16
              && offsetof(AudioBuffer, constantMask) == 24);
// framesCount ends at 12, so transport is padded to 16; the two counts share the 8 bytes at 40.
static_assert(sizeof(Process) == 64 && offsetof(Process, framesCount) == 8 && offsetof(Process, transport) == 16
              && offsetof(Process, audioInputs) == 24 && offsetof(Process, audioOutputs) == 32
              && offsetof(Process, audioInputsCount) == 40 && offsetof(Process, audioOutputsCount) == 44
              && offsetof(Process, inEvents) == 48 && offsetof(Process, outEvents) == 56);

// name fills 4 to 260. After channelCount ends at 268, portType is padded to 272, and the 4-byte
// inPlacePair at 280 is padded to 288.
static_assert(sizeof(AudioPortInfo) == 288 && offsetof(AudioPortInfo, name) == 4
              && offsetof(AudioPortInfo, flags) == 260 && offsetof(AudioPortInfo, channelCount) == 264
              && offsetof(AudioPortInfo, portType) == 272 && offsetof(AudioPortInfo, inPlacePair) == 280);
static_assert(sizeof(PluginAudioPorts) == 16);

// The two text arrays take 256 and 1024 bytes from 16, ending at 1296 where the three doubles
// begin.
static_assert(sizeof(ParamInfo) == 1320 && offsetof(ParamInfo, cookie) == 8 && offsetof(ParamInfo, name) == 16
              && offsetof(ParamInfo, module) == 272 && offsetof(ParamInfo, minValue) == 1296
              && offsetof(ParamInfo, defaultValue) == 1312);
static_assert(sizeof(PluginParams) == 48 && offsetof(PluginParams, flush) == 40);
static_assert(sizeof(HostParams) == 24 && offsetof(HostParams, requestFlush) == 16);

static_assert(sizeof(InputStream) == 16 && sizeof(OutputStream) == 16 && sizeof(PluginState) == 16);
static_assert(sizeof(PluginLatency) == 8 && sizeof(PluginTail) == 8);

static_assert(sizeof(Window) == 16 && offsetof(Window, x11) == 8);
// The three bools fill bytes 0 to 2, and one byte of padding aligns the first uint32 to 4.
static_assert(sizeof(GuiResizeHints) == 12 && offsetof(GuiResizeHints, aspectRatioWidth) == 4);
// The fifteen function pointers are 8 bytes each: setScale is the fifth (32), setParent the
// eleventh (80), hide the fifteenth (112).
static_assert(sizeof(PluginGui) == 120 && offsetof(PluginGui, setScale) == 32 && offsetof(PluginGui, setParent) == 80
              && offsetof(PluginGui, hide) == 112);
static_assert(sizeof(HostGui) == 40 && offsetof(HostGui, requestResize) == 8);

static_assert(sizeof(PluginTimerSupport) == 8 && sizeof(HostTimerSupport) == 16);
static_assert(sizeof(PluginPosixFdSupport) == 8 && sizeof(HostPosixFdSupport) == 24);
static_assert(sizeof(HostThreadCheck) == 16 && offsetof(HostThreadCheck, isAudioThread) == 8);
} // namespace clap_abi
