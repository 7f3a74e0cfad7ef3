// The built CLAP module against careless hosts: null channel pointers, values
// that are not numbers, window scales and sample rates no system has, calls
// on the wrong thread, two instances of which one goes in the other's
// mid-life. Every case runs in a child process of its own with a time limit
// (the module is loaded in the child), so a crash or a hang is a result, not
// the end of the run; each case's result is printed, for the record.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../hostile/ChildProcess.h"
#include "ClapTestHost.h"

using clap_test::Instance;
using clap_test::valueEvent;
using hostile::Outcome;

namespace
{
constexpr unsigned timeLimitSeconds = 60;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Runs one case in a child and reports it; the case returns true when its
// checks hold, with a message when they do not.
void runCase(const std::string& what, const std::function<bool(std::string&)>& body)
{
    const auto result = hostile::runInChild(body, timeLimitSeconds);
    std::printf("  %-60s %s%s%s\n", what.c_str(), hostile::describe(result.outcome), result.message.empty() ? "" : ": ",
                result.message.c_str());
    EXPECT_EQ(result.outcome, Outcome::passed) << what << ": " << result.message;
}

std::string number(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

bool fail(std::string& message, const std::string& why)
{
    message = why;
    return false;
}

// The values a user set, away from every default.
void moveAway(Instance& instance)
{
    for (const auto& [name, value] :
         {std::pair{"Drive", 0.42}, {"Speed", 1.0}, {"Bias", 0.3}, {"Output Level", 0.6}, {"Ghost", 0.25}})
        instance.setOutsideProcessing(instance.idOf(name), value);
}

// The state of an instance with the values moveAway sets.
std::vector<std::uint8_t> movedAwayState()
{
    Instance moved;
    moveAway(moved);
    return moved.save();
}

// A normalised value as a parameter keeps it (in single precision).
bool near(double value, double expected)
{
    return std::abs(value - expected) < 1e-6;
}

bool allFinite(const std::vector<float>& samples)
{
    for (const float x : samples)
        if (!std::isfinite(x))
            return false;
    return true;
}
} // namespace

// A null entry in a channel array of the main ports: the block is refused
// with an error and no sample of the host's buffers is written; the next
// sound block is processed as usual.
TEST(ClapCarelessHost, NullChannelPointersRefuseTheBlockAndTouchNothing)
{
    struct Case
    {
        const char* what;
        bool input;     // which port's array holds the null entry
        int channel;    // which entry
        bool monoInput; // the input port has one channel
        bool inPlace;   // input and output share the buffers
    };
    const Case cases[] = {
        {"a null left output channel", false, 0, false, false},
        {"a null right output channel", false, 1, false, false},
        {"a null left input channel", true, 0, false, false},
        {"a null right input channel", true, 1, false, false},
        {"a null channel of a mono input", true, 0, true, false},
        {"a null left channel in place", false, 0, false, true},
    };

    std::printf("null channel pointers:\n");
    for (const auto& c : cases)
        runCase(c.what,
                [&c](std::string& message)
                {
                    constexpr std::uint32_t frames = 256;
                    Instance instance;
                    instance.start(48000.0, frames);

                    const float inputValue = 0.25f, untouched = 7.0f;
                    std::vector<float> inL(frames, inputValue), inR(frames, inputValue);
                    std::vector<float> outL(frames, untouched), outR(frames, untouched);
                    float* inputs[] = {inL.data(), inR.data()};
                    float* outputs[] = {c.inPlace ? inL.data() : outL.data(), c.inPlace ? inR.data() : outR.data()};
                    (c.input ? inputs : outputs)[c.channel] = nullptr;

                    clap_abi::AudioBuffer in{inputs, nullptr, c.monoInput ? 1u : 2u, 0, 0};
                    clap_abi::AudioBuffer out{outputs, nullptr, 2, 0, 0};
                    const clap_abi::Process p{0, frames, nullptr, &in, &out, 1, 1, nullptr, nullptr};
                    if (instance.get().process(&instance.get(), &p) != clap_abi::processError)
                        return fail(message, "the block was not refused");

                    for (const auto* buffer : {&inL, &inR, &outL, &outR})
                        for (const float x : *buffer)
                            if (x != (buffer == &inL || buffer == &inR ? inputValue : untouched))
                                return fail(message, "a buffer was written");

                    std::vector<float> left(frames, 0.1f), right(frames, 0.1f);
                    if (instance.process(left.data(), right.data(), frames) != clap_abi::processContinue
                        || !allFinite(left) || !allFinite(right))
                        return fail(message, "the next sound block was not processed");
                    return true;
                });
}

// A value that is not a finite number, from any way a host hands values in,
// leaves every parameter as it was; the state saved afterwards holds no "nan"
// or "inf" and loads back to the same values.
TEST(ClapCarelessHost, NonFiniteParameterValuesChangeNothing)
{
    enum class Route
    {
        processEvent,
        flushEvent
    };
    std::printf("values that are not numbers:\n");
    for (const auto route : {Route::processEvent, Route::flushEvent})
        for (const double bad : {notANumber, -notANumber, infinity, -infinity})
        {
            const std::string what =
                std::string(route == Route::processEvent ? "a value event of " : "a flush of ") + number(bad);
            runCase(what,
                    [route, bad](std::string& message)
                    {
                        Instance instance;
                        moveAway(instance);
                        const auto before = instance.allValues();
                        instance.start(48000.0, 64);

                        std::vector<clap_abi::ParamValueEvent> events;
                        for (std::uint32_t i = 0; i < 16; ++i)
                        {
                            clap_abi::ParamInfo info{};
                            instance.params().getInfo(&instance.get(), i, &info);
                            events.push_back(valueEvent(info.id, bad, i));
                        }

                        std::vector<float> left(64, 0.1f), right(64, 0.1f);
                        if (route == Route::processEvent)
                            instance.process(left.data(), right.data(), 64, events);
                        else
                            for (const auto& event : events)
                                instance.setOutsideProcessing(event.paramId, event.value);
                        instance.process(left.data(), right.data(), 64);
                        instance.pumpMainThread();

                        if (instance.allValues() != before)
                            return fail(message, "a parameter moved");
                        if (!allFinite(left) || !allFinite(right))
                            return fail(message, "output not finite");

                        const auto saved = instance.save();
                        const std::string text(saved.begin(), saved.end());
                        for (const char* word : {"nan", "inf"})
                            if (text.find(word) != std::string::npos)
                                return fail(message, std::string("the saved state holds ") + word);

                        Instance reloaded;
                        if (!reloaded.load(saved) || reloaded.allValues() != before)
                            return fail(message, "the saved state does not load back to the same values");
                        return true;
                    });
        }

    // Texts a host asks to parse: never a value outside 0..1.
    runCase("texts that read as no number",
            [](std::string& message)
            {
                const Instance instance;
                for (const char* name : {"Drive", "Output Level", "Bias", "Speed", "Input Gain", "EQ High"})
                    for (const char* text : {"nan", "-nan", "inf", "-inf", "NaN dB", "1e999"})
                    {
                        double value = 0.5;
                        if (instance.params().textToValue(&instance.get(), instance.idOf(name), text, &value)
                            && !(value >= 0.0 && value <= 1.0))
                            return fail(message, std::string(name) + " parses \"" + text + "\" as " + number(value));
                    }
                return true;
            });
}

// The host's display scale: only scales that exist on some desktop are taken
// (a quarter to 500 %); anything else is refused and the window keeps its size.
TEST(ClapCarelessHost, WindowScalesBeyondAnyDisplayAreRefused)
{
    struct Case
    {
        double scale;
        bool taken;
    };
    const Case cases[] = {
        {1.0, true},   {1.25, true}, {2.0, true},       {5.0, true},        {0.25, true},        {100.0, false},
        {5.01, false}, {1e9, false}, {infinity, false}, {-infinity, false}, {notANumber, false}, {0.0, false},
        {-1.0, false}, {0.2, false}, {1e-9, false},     {1e-300, false},
    };

    // One window for the whole table: building the editor is what costs.
    std::printf("window scales:\n");
    runCase("scales from 1e-300 to 1e9, infinite and NaN",
            [&cases](std::string& message)
            {
                const Instance instance;
                const auto& plugin = instance.get();
                const auto* gui = instance.extension<clap_abi::PluginGui>(clap_abi::extGui);
                if (!gui->create(&plugin, "x11", false))
                    return fail(message, "no window");

                std::uint32_t width = 0, height = 0;
                gui->getSize(&plugin, &width, &height);
                for (const auto& c : cases)
                {
                    std::uint32_t scaledWidth = 0, scaledHeight = 0;
                    const bool taken = gui->setScale(&plugin, c.scale);
                    gui->getSize(&plugin, &scaledWidth, &scaledHeight);
                    const double expected = c.taken ? c.scale : 1.0;
                    if (taken != c.taken || std::abs(scaledWidth - width * expected) > 1.0
                        || std::abs(scaledHeight - height * expected) > 1.0)
                        message += (message.empty() ? "" : "; ") + number(c.scale) + (taken ? " taken" : " refused")
                                   + ", window of " + std::to_string(scaledWidth) + " x "
                                   + std::to_string(scaledHeight);
                    gui->setScale(&plugin, 1.0);
                }
                gui->destroy(&plugin);
                return message.empty();
            });
}

// Sample rates the engine is not built for are refused by activate; the
// instance stays inactive and can be activated at a sound rate afterwards.
TEST(ClapCarelessHost, SampleRatesTheEngineIsNotBuiltForAreRefused)
{
    struct Case
    {
        double rate;
        bool taken;
    };
    const Case cases[] = {
        {8000.0, true},     {44100.0, true},     {192000.0, true}, {768000.0, true},  {infinity, false},
        {-infinity, false}, {notANumber, false}, {1e300, false},   {768001.0, false}, {1e7, false},
        {0.0, false},       {-48000.0, false},   {1.0, false},     {7999.0, false},
    };

    std::printf("sample rates:\n");
    for (const auto& c : cases)
        runCase("a rate of " + number(c.rate),
                [&c](std::string& message)
                {
                    Instance instance;
                    const auto& plugin = instance.get();
                    if (plugin.activate(&plugin, c.rate, 1, 512) != c.taken)
                        return fail(message, c.taken ? "refused" : "taken");

                    std::vector<float> left(512), right(512);
                    for (std::size_t i = 0; i < left.size(); ++i)
                        left[i] = right[i] = 0.5f * (float)std::sin(0.05 * (double)i);
                    const auto status = instance.process(left.data(), right.data(), 512);
                    if (status != (c.taken ? clap_abi::processContinue : clap_abi::processError))
                        return fail(message, "processing does not follow the activation");
                    if (!allFinite(left) || !allFinite(right))
                        return fail(message, "output not finite");
                    if (c.taken)
                        plugin.deactivate(&plugin);

                    if (!plugin.activate(&plugin, 48000.0, 1, 512))
                        return fail(message, "no activation at 48 kHz afterwards");
                    plugin.deactivate(&plugin);
                    return true;
                });
}

// Calls on a thread where CLAP does not allow them: state.load and state.save
// belong to the main thread, params.flush to the main thread while inactive
// and to the audio thread while active, never at the same time as process.
// Each is refused, changes nothing and the host keeps running; the same call
// where CLAP allows it is still taken.
TEST(ClapCarelessHost, CallsOnThreadsTheyDoNotBelongToAreRefused)
{
    // Runs `call` on a second thread while the audio thread processes block
    // after block; true when every call was refused.
    const auto whileProcessing = [](Instance& instance, const std::function<bool()>& call)
    {
        std::atomic<bool> stop{false};
        std::thread audio(
            [&]
            {
                std::vector<float> left(256, 0.1f), right(256, 0.1f);
                while (!stop)
                    instance.process(left.data(), right.data(), 256);
            });
        bool refused = true;
        std::thread second(
            [&]
            {
                for (int i = 0; i < 200; ++i)
                    refused = !call() && refused;
            });
        second.join();
        stop = true;
        audio.join();
        return refused;
    };

    std::printf("calls on the wrong thread:\n");
    runCase("state.load on a second thread while processing",
            [&](std::string& message)
            {
                const auto other = movedAwayState();
                Instance instance;
                const auto before = instance.allValues();
                instance.start(48000.0, 256);
                if (!whileProcessing(instance, [&] { return instance.load(other); }))
                    return fail(message, "a load was taken");
                if (instance.allValues() != before)
                    return fail(message, "a parameter moved");
                if (!instance.load(other) || instance.allValues() == before)
                    return fail(message, "a load on the main thread is refused afterwards");
                return true;
            });
    runCase("state.save on a second thread while processing",
            [&](std::string& message)
            {
                Instance instance;
                instance.start(48000.0, 256);
                if (!whileProcessing(instance, [&] { return !instance.save().empty(); }))
                    return fail(message, "a save was taken");
                if (instance.save().empty())
                    return fail(message, "a save on the main thread is refused afterwards");
                return true;
            });
    runCase("params.flush on a second thread while inactive",
            [&](std::string& message)
            {
                Instance instance;
                const auto drive = instance.idOf("Drive");
                const auto before = instance.value(drive);
                std::thread([&] { instance.setOutsideProcessing(drive, 0.9); }).join();
                instance.pumpMainThread();
                if (instance.value(drive) != before)
                    return fail(message, "the flush moved Drive");
                instance.setOutsideProcessing(drive, 0.9);
                if (!near(instance.value(drive), 0.9))
                    return fail(message, "a flush on the main thread is refused afterwards");
                return true;
            });
    runCase("params.flush on a second thread during process",
            [&](std::string& message)
            {
                Instance instance;
                const auto drive = instance.idOf("Drive");
                const auto before = instance.value(drive);
                instance.start(48000.0, 256);

                // The flush runs, and ends, while the plug-in reads the
                // block's events.
                struct DuringProcess
                {
                    std::function<void()> flush;
                } during{[&] { std::thread([&] { instance.setOutsideProcessing(drive, 0.9); }).join(); }};
                const clap_abi::InputEvents events{&during,
                                                   [](const clap_abi::InputEvents* list) -> std::uint32_t
                                                   {
                                                       static_cast<DuringProcess*>(list->ctx)->flush();
                                                       return 0;
                                                   },
                                                   [](const clap_abi::InputEvents*, std::uint32_t)
                                                   { return (const clap_abi::EventHeader*)nullptr; }};
                std::vector<float> left(256, 0.1f), right(256, 0.1f);
                float* channels[] = {left.data(), right.data()};
                clap_abi::AudioBuffer in{channels, nullptr, 2, 0, 0};
                clap_abi::AudioBuffer out{channels, nullptr, 2, 0, 0};
                const clap_abi::Process p{0, 256, nullptr, &in, &out, 1, 1, &events, nullptr};
                if (instance.get().process(&instance.get(), &p) != clap_abi::processContinue)
                    return fail(message, "the block was not processed");
                if (instance.value(drive) != before)
                    return fail(message, "the flush moved Drive");

                // Between blocks any thread may stand in for the audio thread.
                std::thread([&] { instance.setOutsideProcessing(drive, 0.7); }).join();
                if (!near(instance.value(drive), 0.7))
                    return fail(message, "a flush between blocks is refused");
                return true;
            });
}

// CLAP lets a host create an instance on any thread; init and every call that
// belongs to the main thread then come from the host's main thread, one
// thread for the instance's life, or from the thread the host's thread-check
// names. State and the flush while inactive are taken there and refused on
// any other thread; before init there is no state to save.
TEST(ClapCarelessHost, AnInstanceCreatedOnAnotherThreadHasTheMainThreadOfItsInit)
{
    // Saves the moved-away values, loads them back over other values, and
    // sees them back; on the calling thread, which must be the main thread.
    const auto savesAndLoads = [](Instance& instance, std::string& message)
    {
        moveAway(instance);
        const auto moved = instance.allValues();
        const auto saved = instance.save();
        if (saved.empty())
            return fail(message, "the state save is refused");
        instance.setOutsideProcessing(instance.idOf("Drive"), 0.9);
        if (!near(instance.value(instance.idOf("Drive")), 0.9))
            return fail(message, "the flush is refused");
        if (!instance.load(saved))
            return fail(message, "the state load is refused");
        if (instance.allValues() != moved)
            return fail(message, "the loaded state does not bring the values back");
        return true;
    };
    // The same three calls on `thread`: each must be refused and change nothing.
    const auto refusedOn =
        [](Instance& instance, const std::function<void(std::function<void()>)>& thread, std::string& message)
    {
        const auto other = movedAwayState();
        const auto before = instance.allValues();
        bool saved = false, loaded = false;
        thread(
            [&]
            {
                saved = !instance.save().empty();
                loaded = instance.load(other);
                instance.setOutsideProcessing(instance.idOf("Drive"), 0.1);
            });
        instance.pumpMainThread();
        if (saved || loaded)
            return fail(message, std::string("a state ") + (saved ? "save" : "load") + " was taken on another thread");
        if (instance.allValues() != before)
            return fail(message, "a call on another thread moved a parameter");
        return true;
    };
    const auto onNewThread = [](std::function<void()> call) { std::thread(std::move(call)).join(); };

    std::printf("instances created off the main thread:\n");
    runCase("created on a loader thread, init and the rest on the main thread",
            [&](std::string& message)
            {
                std::unique_ptr<Instance> instance;
                onNewThread([&] { instance = std::make_unique<Instance>(nullptr, Instance::Init::later); });
                if (!instance->get().getExtension(&instance->get(), clap_abi::extState))
                    return fail(message, "no state extension before init");
                if (!instance->save().empty())
                    return fail(message, "a state was saved before init");
                if (!instance->init())
                    return fail(message, "init failed");
                return savesAndLoads(*instance, message) && refusedOn(*instance, onNewThread, message);
            });
    runCase("100 instances created on loader threads, initialised on the main thread",
            [&](std::string& message)
            {
                constexpr int loaders = 4, perLoader = 25;
                std::vector<std::unique_ptr<Instance>> instances(loaders * perLoader);
                std::vector<std::thread> threads;
                for (int loader = 0; loader < loaders; ++loader)
                    threads.emplace_back(
                        [&instances, loader]
                        {
                            for (int i = 0; i < perLoader; ++i)
                                instances[(std::size_t)(loader * perLoader + i)] =
                                    std::make_unique<Instance>(nullptr, Instance::Init::later);
                        });
                for (auto& thread : threads)
                    thread.join();

                int refused = 0;
                for (auto& instance : instances)
                {
                    std::string why;
                    if (!instance->init() || !savesAndLoads(*instance, why))
                        ++refused;
                }
                if (refused > 0)
                    return fail(message, std::to_string(refused) + " of 100 could not save and load their state");
                return true;
            });

    // The host names its main thread through thread-check; the plug-in takes
    // its word over the thread init ran on.
    static thread_local bool hostMainThread = false;
    static const clap_abi::HostThreadCheck threadCheck{[](const clap_abi::Host*) { return hostMainThread; },
                                                       [](const clap_abi::Host*) { return false; }};
    runCase("a host whose thread-check names another thread than init's",
            [&](std::string& message)
            {
                Instance instance(nullptr, Instance::Init::later);
                instance.threadCheck = &threadCheck;
                if (!instance.init())
                    return fail(message, "init failed");
                bool taken = false;
                onNewThread(
                    [&]
                    {
                        hostMainThread = true;
                        taken = savesAndLoads(instance, message);
                    });
                const auto onInitsThread = [](std::function<void()> call) { call(); };
                return taken && refusedOn(instance, onInitsThread, message);
            });
}

namespace
{
// What a host sees of one instance's life in TwoInstancesFromOneModule: its
// output, block after block, its state, its values after a state load and
// the size of its window.
struct Life
{
    std::vector<float> output;
    std::vector<std::uint8_t> stateAfterProcessing, stateAfterLoad;
    std::vector<double> valuesAfterLoad;
    bool loaded = false;
    std::uint32_t width = 0, height = 0;
};

constexpr std::uint32_t blockFrames = 256;
constexpr int blocksBefore = 20, blocksAfter = 20, blocksAfterLoad = 10;
constexpr double twoPi = 6.283185307179586;

// One instance playing its part, as a host drives it.
class Part
{
public:
    // `pitch` and `level` of its input, a host value event at `eventBlock`.
    Part(Instance& instance, double pitch, float level, int eventBlock, double drive)
        : instance(instance)
        , pitch(pitch)
        , level(level)
        , eventBlock(eventBlock)
        , drive(drive)
    {
    }

    // False when the state is refused.
    bool start(const std::string& stateXml)
    {
        if (!stateXml.empty() && !instance.load(clap_test::blobFromText(stateXml)))
            return false;
        instance.start(48000.0, blockFrames);
        return true;
    }

    void processBlocks(int count)
    {
        std::vector<float> left(blockFrames), right(blockFrames);
        for (int end = block + count; block < end; ++block)
        {
            for (std::uint32_t i = 0; i < blockFrames; ++i)
            {
                const double t = (double)(block * (int)blockFrames + (int)i) / 48000.0;
                left[i] = level * (float)std::sin(twoPi * pitch * t);
                right[i] = level * (float)std::sin(twoPi * pitch * 1.5 * t);
            }
            std::vector<clap_abi::ParamValueEvent> events;
            if (block == eventBlock)
                events.push_back(valueEvent(instance.idOf("Drive"), drive, 100));
            instance.process(left.data(), right.data(), blockFrames, events);
            life.output.insert(life.output.end(), left.begin(), left.end());
            life.output.insert(life.output.end(), right.begin(), right.end());
        }
    }

    // The rest of the life on the main thread: the state, a state loaded and
    // played, the window made and its size read.
    void finish()
    {
        instance.pumpMainThread(5);
        life.stateAfterProcessing = instance.save();
        life.loaded = instance.load(clap_test::blobFromText("<OstrelParams stateVersion=\"2\" model=\"MIXER\" editorScale=\"0.6\" "
                                              "noiseSeed=\"4242\"><PARAM id=\"tapeDrive\" value=\"0.3\"/>"
                                              "<PARAM id=\"wear\" value=\"0.5\"/></OstrelParams>"));
        life.valuesAfterLoad = instance.allValues();
        processBlocks(blocksAfterLoad);
        life.stateAfterLoad = instance.save();
        instance.pumpMainThread(5);

        const auto& plugin = instance.get();
        const auto* gui = instance.extension<clap_abi::PluginGui>(clap_abi::extGui);
        if (gui->create(&plugin, "x11", false))
        {
            gui->getSize(&plugin, &life.width, &life.height);
            gui->destroy(&plugin);
        }
    }

    Life life;

private:
    Instance& instance;
    const double pitch;
    const float level;
    const int eventBlock;
    const double drive;
    int block = 0;
};

// The difference between two lives, empty when there is none.
std::string differences(const Life& alone, const Life& beside)
{
    std::string found;
    const auto note = [&](const std::string& what) { found += (found.empty() ? "" : "; ") + what; };
    if (alone.output.size() != beside.output.size())
        note("output of another length");
    else
        for (std::size_t i = 0; i < alone.output.size(); ++i)
            if (alone.output[i] != beside.output[i])
            {
                note("output differs from sample " + std::to_string(i) + " on");
                break;
            }
    if (alone.stateAfterProcessing != beside.stateAfterProcessing)
        note("another state after processing");
    if (!alone.loaded || !beside.loaded)
        note("a state load refused");
    if (alone.valuesAfterLoad != beside.valuesAfterLoad)
        note("other values after a state load");
    if (alone.stateAfterLoad != beside.stateAfterLoad)
        note("another state after the load");
    if (alone.width != beside.width || alone.height != beside.height || alone.width == 0)
        note("a window of " + std::to_string(beside.width) + " x " + std::to_string(beside.height) + ", alone "
             + std::to_string(alone.width) + " x " + std::to_string(alone.height));
    return found;
}
} // namespace

// Two instances from the one module, as producers run them: made, given
// values and states of their own, activated and processed block for block
// side by side; then one is destroyed while the other is in mid-life (in
// either order of making, or while the other's audio thread processes). The
// one that lives on sounds, saves, loads and opens its window exactly as an
// instance alone in the host does: nothing of one instance reaches the other,
// and what they share (the framework, its message loop) stays up until the
// last one goes.
TEST(ClapCarelessHost, TwoInstancesFromOneModuleLiveAndDieApart)
{
    struct Case
    {
        const char* what;
        bool survivorMadeFirst;
        bool survivorProcessesMeanwhile; // on an audio thread while the other is destroyed
    };
    const Case cases[] = {
        {"the first made destroyed in the second's mid-life", false, false},
        {"the second made destroyed in the first's mid-life", true, false},
        {"one destroyed while the other's audio thread processes", true, true},
    };

    // The survivor's part, and the other's: other values, another model and
    // noise seed, another input and a host value of its own.
    const auto survivorPart = [](Instance& instance) { return Part(instance, 220.0, 0.5f, 5, 0.8); };
    const auto otherPart = [](Instance& instance) { return Part(instance, 1330.0, 0.9f, 7, 0.1); };
    const std::string otherState =
        "<OstrelParams model=\"LEGACY\" editorScale=\"0.3375\" noiseSeed=\"777\"><PARAM id=\"tapeDrive\" "
        "value=\"0.95\"/><PARAM id=\"wear\" value=\"1\"/></OstrelParams>";

    std::printf("two instances from one module:\n");
    for (const auto& c : cases)
        runCase(c.what,
                [&](std::string& message)
                {
                    Life alone;
                    {
                        Instance instance;
                        moveAway(instance);
                        auto part = survivorPart(instance);
                        part.start({});
                        part.processBlocks(blocksBefore + blocksAfter);
                        part.finish();
                        alone = std::move(part.life);
                    }

                    auto first = std::make_unique<Instance>();
                    auto second = std::make_unique<Instance>();
                    auto& survivor = c.survivorMadeFirst ? *first : *second;
                    auto& doomed = c.survivorMadeFirst ? second : first;
                    moveAway(survivor);
                    doomed->setOutsideProcessing(doomed->idOf("Ghost"), 0.9);
                    auto beside = survivorPart(survivor);
                    auto other = otherPart(*doomed);
                    beside.start({});
                    if (!other.start(otherState))
                        return fail(message, "the other's state refused");
                    for (int block = 0; block < blocksBefore; ++block)
                    {
                        other.processBlocks(1);
                        beside.processBlocks(1);
                    }

                    if (c.survivorProcessesMeanwhile)
                    {
                        std::thread audio([&] { beside.processBlocks(blocksAfter); });
                        doomed.reset();
                        audio.join();
                    }
                    else
                    {
                        doomed.reset();
                        beside.processBlocks(blocksAfter);
                    }
                    beside.finish();

                    message = differences(alone, beside.life);
                    return message.empty();
                });
}
