// The built VST3 module against hostile project files and careless hosts,
// through the raw VST3 interfaces. Every case runs in a child process of its
// own with a time limit, so a crash or a hang is reported as such; each
// case's result is printed, for the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ChildProcess.h"
#include "CraftedComponentStates.h"
#include "RawModule.h"

namespace
{
using namespace hostile;

const char* modulePath = nullptr;
constexpr unsigned timeLimitSeconds = 60;

// Runs `body` against a freshly loaded module in a child process.
ChildResult withModule(const std::function<bool(IPluginFactory&, std::string&)>& body)
{
    return runInChild(
        [&body](std::string& message)
        {
            LoadedModule module(modulePath);
            if (module.factory == nullptr)
            {
                message = "module not loaded";
                return false;
            }
            return body(*module.factory, message);
        },
        timeLimitSeconds);
}

void report(const std::string& what, const ChildResult& result)
{
    std::printf("  %-55s %s%s%s\n", what.c_str(), describe(result.outcome), result.message.empty() ? "" : ": ",
                result.message.c_str());
}

// The blob part of a saved component state (up to its own zero byte).
std::string blobOf(const std::string& state)
{
    if (state.size() < 9)
        return {};
    std::uint32_t length = 0;
    std::memcpy(&length, state.data() + 4, 4);
    return state.substr(0, std::min<std::size_t>(state.size(), 9u + length));
}

// Loading `bytes` must return; what the instance saves then must load into a
// fresh instance and save again to exactly the same bytes; and a sound state
// must have changed the instance while a refused one leaves it as it was.
bool stateRoundTrip(IPluginFactory& factory, const ComponentState& c, std::string& message)
{
    Instance fresh(factory), loaded(factory), reloaded(factory);
    if (!fresh.valid() || !loaded.valid() || !reloaded.valid())
    {
        message = "no instance";
        return false;
    }

    loaded.restore(c.bytes);
    const auto saved = loaded.state();
    reloaded.restore(saved);
    const auto savedAgain = reloaded.state();

    if (saved.empty() || saved != savedAgain)
    {
        message = "the saved state does not load back to the same state";
        return false;
    }
    if ((blobOf(saved) != blobOf(fresh.state())) != c.changesTheInstance)
    {
        message = c.changesTheInstance ? "a sound state was not taken" : "a refused state changed the instance";
        return false;
    }
    return true;
}

// Stereo audio through the component with the given announced maximum and
// host block length; the output of every sample, or nothing when refused.
std::vector<float> processNoise(IPluginFactory& factory, Steinberg::int32 announcedMax, int hostBlock, int total,
                                tresult& setupResult)
{
    Instance instance(factory);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, announcedMax, 48000.0};
    setupResult = instance.processor->setupProcessing(setup);
    instance.component->setActive(true);
    instance.processor->setProcessing(true);

    std::vector<float> inL(total), inR(total), outL(total), outR(total);
    std::uint32_t noise = 99;
    for (int i = 0; i < total; ++i)
    {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        inL[i] = inR[i] = 0.5f * ((float)noise / 2147483648.0f - 1.0f);
    }

    for (int start = 0; start < total; start += hostBlock)
    {
        float* ins[] = {inL.data() + start, inR.data() + start};
        float* outs[] = {outL.data() + start, outR.data() + start};
        Vst::AudioBusBuffers input, output;
        input.numChannels = output.numChannels = 2;
        input.channelBuffers32 = ins;
        output.channelBuffers32 = outs;

        Vst::ProcessData data;
        data.numSamples = std::min(hostBlock, total - start);
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        instance.processor->process(data);
    }

    instance.processor->setProcessing(false);
    instance.component->setActive(false);
    outL.insert(outL.end(), outR.begin(), outR.end());
    return outL;
}
} // namespace

TEST(HostileHost, CraftedComponentStatesNeitherCrashNorHangAndAlwaysReload)
{
    int bad = 0;
    std::printf("component states (%s):\n", modulePath);
    for (const auto& c : componentStates())
    {
        const auto result = withModule([&c](IPluginFactory& factory, std::string& message)
                                       { return stateRoundTrip(factory, c, message); });
        report(c.what, result);
        if (result.outcome != Outcome::passed)
        {
            ++bad;
            ADD_FAILURE() << c.what << ": " << describe(result.outcome) << " " << result.message;
        }
    }
    EXPECT_EQ(bad, 0);
}

// A block longer than the announced maximum is processed as if the host had
// sent blocks of the maximum; a maximum of zero or less, or one far beyond any
// host's, is refused and the instance keeps working with the one before.
TEST(HostileHost, CarelessBlockSizes)
{
    struct Case
    {
        const char* what;
        Steinberg::int32 announced;
        int hostBlock;
        bool refused;
    };
    const Case cases[] = {
        {"600 samples against a maximum of 512", 512, 600, false},
        {"8192 samples against a maximum of 512", 512, 8192, false},
        {"65536 samples against a maximum of 64", 64, 65536, false},
        {"a maximum of -5", -5, 512, true},
        {"a maximum of 0", 0, 512, true},
        {"a maximum of 2^31 - 1", 0x7fffffff, 512, true},
    };

    std::printf("block sizes:\n");
    for (const auto& c : cases)
    {
        const auto result = withModule(
            [&c](IPluginFactory& factory, std::string& message)
            {
                constexpr int total = 65536;
                tresult setup = kResultOk, referenceSetup = kResultOk;
                const auto out = processNoise(factory, c.announced, c.hostBlock, total, setup);
                if ((setup != kResultOk) != c.refused)
                {
                    message = c.refused ? "the maximum was accepted" : "the maximum was refused";
                    return false;
                }
                for (float x : out)
                    if (!std::isfinite(x) || std::abs(x) > 8.0f)
                    {
                        message = "output not finite or out of range";
                        return false;
                    }

                // The same audio in blocks the wrapper expects (its default of
                // 1024 when the maximum was refused).
                const int expectedBlock = c.refused ? 1024 : c.announced;
                if (out != processNoise(factory, c.refused ? 1024 : c.announced, expectedBlock, total, referenceSetup))
                {
                    message = "not the audio of blocks of the announced maximum";
                    return false;
                }
                return true;
            });
        report(c.what, result);
        EXPECT_EQ(result.outcome, Outcome::passed) << c.what << ": " << result.message;
    }
}

int main(int argc, char** argv)
{
    return rawvst3::runTestsOnModule(argc, argv, modulePath, "path of the built module");
}
