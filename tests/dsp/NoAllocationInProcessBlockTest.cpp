// The audio path allocates nothing: every global allocation made while
// processBlock runs is counted.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace
{
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* countedAllocation(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace
{
using namespace engine_test;

long allocationsDuring(OstrelDSP& engine, Stereo& signal, int blockSize)
{
    allocations = 0;
    counting = true;
    const int total = static_cast<int>(signal.left.size());
    for (int start = 0; start < total; start += blockSize)
        engine.processBlock(signal.left.data() + start, signal.right.data() + start, std::min(blockSize, total - start));
    counting = false;
    return allocations.load();
}

TEST(NoAllocation, ProcessBlockAllocatesNothingInAnySetting)
{
    for (double rate : {44100.0, 96000.0})
        for (bool mixer : {true, false})
        {
            auto engine = makeEngine(rate, mixer);
            Stereo signal{sine(8192, 440.0, rate, 0.5), sine(8192, 440.0, rate, 0.5)};
            EXPECT_EQ(allocationsDuring(*engine, signal, 256), 0) << "defaults " << rate;

            turnEverythingOn(*engine);
            engine->lowGain = 0.9f;
            engine->highGain = 0.1f;
            engine->autoGain = true;
            engine->autoGainAmount.setTargetValue(1.0f);
            EXPECT_EQ(allocationsDuring(*engine, signal, 512), 0) << "everything on " << rate;

            engine->mixerModel = !mixer; // model crossfade, with a reseed request
            engine->requestReseed(99u);
            signal.left[10] = std::numeric_limits<float>::quiet_NaN();
            engine->outputLevel = std::numeric_limits<float>::quiet_NaN();
            EXPECT_EQ(allocationsDuring(*engine, signal, 1), 0) << "switch " << rate;

            engine->bypass = true;
            engine->reset();
            EXPECT_EQ(allocationsDuring(*engine, signal, 4096), 0) << "bypass " << rate;
        }
}
} // namespace
