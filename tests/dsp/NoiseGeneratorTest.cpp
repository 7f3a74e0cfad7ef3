// The xorshift noise source: range, the exact extremes, never reaching the
// stuck state 0, and uniform statistics.
#include "blocks/NoiseGen.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// Inverse of one generator step, to place the generator just before a chosen state.
uint32_t previousState(uint32_t s)
{
    // Inverts y = x ^ (x << shift) by repeating x = y ^ (x << shift). Each pass fixes shift more
    // low bits, so 32 / shift + 1 passes cover all 32. For shift 13 that is 3 passes.
    auto undoLeft = [](uint32_t y, int shift)
    {
        uint32_t x = y;
        for (int i = 0; i < 32 / shift + 1; ++i)
            x = y ^ (x << shift);
        return x;
    };
    // The same inversion for a right shift, which fixes the high bits first.
    auto undoRight = [](uint32_t y, int shift)
    {
        uint32_t x = y;
        for (int i = 0; i < 32 / shift + 1; ++i)
            x = y ^ (x >> shift);
        return x;
    };
    // The shifts are undone in reverse order: left 5, then right 17, then left 13. The generator's
    // forward step must therefore use 13 left, 17 right and 5 left, and this inverse has to change
    // whenever those shifts do.
    return undoLeft(undoRight(undoLeft(s, 5), 17), 13);
}

TEST(NoiseGenerator, StepsEndingAtTheExtremesGiveExactlyPlusAndMinusOne)
{
    struct Case
    {
        uint32_t endState;
        float expected;
    };
    // Two different end states must both give exactly 1.0. 0x80000000 must give exactly -1.0 and
    // 0x40000000 exactly 0.5.
    const Case cases[] = {{0x7fffffffu, 1.0f}, {0x7fffffc0u, 1.0f}, {0x80000000u, -1.0f}, {0x40000000u, 0.5f}};
    for (const auto& c : cases)
    {
        NoiseGen gen{previousState(c.endState)};
        EXPECT_EQ(gen.next(), c.expected) << std::hex << c.endState;
        EXPECT_EQ(gen.state, c.endState);
    }
}

TEST(NoiseGenerator, LongRunStaysInRangeNeverSticksAndIsUniform)
{
    NoiseGen gen; // 0x9e3779b1
    const int count = 1 << 20;
    double sum = 0.0, sumSquares = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const float x = gen.next();
        // An xorshift state of 0 maps to 0 forever, so reaching it at any of the 2^20 steps fails
        // at once.
        ASSERT_NE(gen.state, 0u);
        ASSERT_GE(x, -1.0f);
        ASSERT_LE(x, 1.0f);
        sum += x;
        sumSquares += static_cast<double>(x) * x;
    }
    // The tolerances of 0.005 leave room for the statistical error of 2^20 draws.
    EXPECT_NEAR(sum / count, 0.0, 0.005);
    EXPECT_NEAR(sumSquares / count, 1.0 / 3.0, 0.005); // variance of uniform [-1, 1]
}

TEST(NoiseGenerator, SameSeedGivesTheSameSequence)
{
    NoiseGen a{12345u}, b{12345u}, c{12346u};
    bool differs = false;
    for (int i = 0; i < 100; ++i)
    {
        const float x = a.next();
        ASSERT_EQ(x, b.next());
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
}
} // namespace
