// Processing through the CLAP entry: rates and block sizes, no allocation on
// the audio path, parameter changes at their sample.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "AllocationCounter.h"
#include "ClapTestHost.h"

using clap_test::Instance;
using clap_test::valueEvent;

namespace
{
// A loud two-tone signal, so saturation, hiss and flutter all act.
void fillSignal(std::vector<float>& left, std::vector<float>& right, double rate, std::size_t offset)
{
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        const double t = (double)(offset + i) / rate;
        const double twoPi = 2.0 * std::numbers::pi;
        left[i] = (float)(0.7 * std::sin(twoPi * 220.0 * t) + 0.2 * std::sin(twoPi * 3100.0 * t));
        right[i] = (float)(0.6 * std::sin(twoPi * 330.0 * t));
    }
}

// `blocks` blocks of `blockSize` through `instance`, concatenated (left, then right).
std::vector<float> render(Instance& instance, double rate, std::uint32_t blockSize, int blocks,
                          const std::vector<clap_abi::ParamValueEvent>& firstBlockEvents = {})
{
    std::vector<float> out, left(blockSize), right(blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        fillSignal(left, right, rate, (std::size_t)b * blockSize);
        instance.process(left.data(), right.data(), blockSize,
                         b == 0 ? firstBlockEvents : std::vector<clap_abi::ParamValueEvent>{});
        out.insert(out.end(), left.begin(), left.end());
        out.insert(out.end(), right.begin(), right.end());
    }
    return out;
}
} // namespace

TEST(ClapProcessing, FiniteOutputWithoutAllocationAtEveryRateAndBlockSize)
{
    Instance instance;
    const auto tapeDrive = instance.idOf("Drive"), outputLevel = instance.idOf("Output Level");
    // Everything that can make noise or build up: drive, flutter, age, Ghost, dbx.
    for (const auto& [name, value] :
         {std::pair{"Drive", 1.0}, {"Flutter", 1.0}, {"Age", 0.8}, {"Ghost", 0.7}, {"DBX", 1.0}})
        instance.setOutsideProcessing(instance.idOf(name), value);

    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
        for (const std::uint32_t blockSize : {1u, 17u, 64u, 512u, 4096u})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << blockSize);
            instance.start(rate, blockSize);

            std::vector<float> left(blockSize), right(blockSize);
            const std::vector<clap_abi::ParamValueEvent> automation{valueEvent(outputLevel, 0.9, blockSize / 2),
                                                                   valueEvent(tapeDrive, 0.6, blockSize - 1)};
            long allocations = 0;
            bool finite = true;
            const int blocks = (int)std::max<std::uint32_t>(4, 8192 / blockSize);
            for (int b = 0; b < blocks; ++b)
            {
                fillSignal(left, right, rate, (std::size_t)b * blockSize);
                const allocation_counter::Scope scope;
                const auto status = instance.process(left.data(), right.data(), blockSize, automation);
                allocations += scope.count();
                EXPECT_EQ(status, clap_abi::processContinue);
                for (std::uint32_t i = 0; i < blockSize; ++i)
                    finite = finite && std::isfinite(left[i]) && std::isfinite(right[i]);
            }
            EXPECT_EQ(allocations, 0);
            EXPECT_TRUE(finite);
        }
}

TEST(ClapProcessing, TheAllocationCountSeesInsideTheModule)
{
    // Guards the test above: the module's allocations reach this binary's
    // operator new, so a zero count means something. Making a text allocates
    // inside the module only. A Windows DLL keeps its own allocator, so there
    // the count cannot see inside the module and this guard does not apply.
#if defined(_WIN32)
    GTEST_SKIP() << "allocations inside a DLL are not seen from the test binary";
#endif
    const Instance instance;
    char text[64];
    const allocation_counter::Scope scope;
    EXPECT_TRUE(instance.params().valueToText(&instance.get(), instance.idOf("Drive"), 0.5, text, sizeof(text)));
    EXPECT_GT(scope.count(), 0);
}

TEST(ClapProcessing, AChangeAtSample100ActsFromSample100)
{
    constexpr std::uint32_t block = 512, at = 100;
    Instance steady, automated, splitByHost;
    const auto outputLevel = steady.idOf("Output Level");
    const std::vector<clap_abi::ParamValueEvent> change{valueEvent(outputLevel, 0.2, at)};

    for (auto* instance : {&steady, &automated, &splitByHost})
        instance->start(48000.0, block);

    const auto reference = render(steady, 48000.0, block, 1);
    const auto withChange = render(automated, 48000.0, block, 1, change);

    // The host splitting the block itself at sample 100 gives the same output.
    std::vector<float> left(block), right(block), split;
    fillSignal(left, right, 48000.0, 0);
    splitByHost.process(left.data(), right.data(), at);
    splitByHost.process(left.data() + at, right.data() + at, block - at, {valueEvent(outputLevel, 0.2, 0)});
    split.insert(split.end(), left.begin(), left.end());
    split.insert(split.end(), right.begin(), right.end());
    EXPECT_EQ(withChange, split);

    // Untouched before sample 100, different from sample 100 on, in both channels.
    for (const std::size_t channel : {0u, 1u})
    {
        const auto* ref = reference.data() + channel * block;
        const auto* got = withChange.data() + channel * block;
        std::size_t firstDifference = block;
        for (std::size_t i = 0; i < block && firstDifference == block; ++i)
            if (ref[i] != got[i])
                firstDifference = i;
        EXPECT_EQ(firstDifference, at) << "channel " << channel;
    }
    EXPECT_NEAR(automated.value(outputLevel), 0.2, 1e-6);
}

TEST(ClapProcessing, EventsBeyondTheBlockApplyAtItsEnd)
{
    Instance instance;
    const auto tapeDrive = instance.idOf("Drive");
    instance.start(44100.0, 64);
    std::vector<float> left(64, 0.1f), right(64, 0.1f);
    EXPECT_EQ(instance.process(left.data(), right.data(), 64, {valueEvent(tapeDrive, 0.75, 1000)}),
              clap_abi::processContinue);
    EXPECT_NEAR(instance.value(tapeDrive), 0.75, 1e-6);
}
