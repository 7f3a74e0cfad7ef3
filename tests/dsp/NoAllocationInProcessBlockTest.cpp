// The audio path allocates nothing: every global allocation made while
// processBlock runs is counted.
#include "AllocationCounter.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <new>

namespace
{
using namespace engine_fixture;

long allocationsDuring(OstrelDSP& engine, Stereo& signal, int blockSize)
{
    const allocation_counter::Scope scope;
    const int total = static_cast<int>(signal.left.size());
    for (int start = 0; start < total; start += blockSize)
        engine.processBlock(signal.left.data() + start, signal.right.data() + start,
                            std::min(blockSize, total - start));
    return scope.count();
}

// Hands a pointer to the outside world, so the compiler cannot elide the allocation.
void* volatile sink = nullptr;
template <typename T>
T* escape(T* p)
{
    sink = p;
    return p;
}

// The counter must see every form of operator new the engine could reach.
TEST(NoAllocation, CounterSeesPlainAlignedAndNothrowForms)
{
    struct alignas(64) Wide
    {
        float lanes[16];
    };
    const allocation_counter::Scope scope;
    delete escape(new int(1));
    delete[] escape(new int[3]);
    delete escape(new (std::nothrow) int(2));
    delete[] escape(new (std::nothrow) int[3]);
    delete escape(new Wide());
    delete[] escape(new Wide[2]);
    delete escape(new (std::nothrow) Wide());
    delete[] escape(new (std::nothrow) Wide[2]);
    EXPECT_EQ(scope.count(), 8);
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
            engine->output.compensation.amount.setTargetValue(1.0f);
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
