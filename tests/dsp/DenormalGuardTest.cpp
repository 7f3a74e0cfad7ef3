// The scoped flush-to-zero mode of the engine's block.
#include "blocks/DenormalGuard.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
TEST(DenormalGuard, FlushesSubnormalsInsideTheScopeAndRestoresAfterwards)
{
#if OSTREL_HAS_MXCSR
    const unsigned int before = _mm_getcsr();
    volatile double tiny = DBL_MIN;
    {
        ScopedFlushDenormals guard;
        EXPECT_EQ(_mm_getcsr() & 0x8040u, 0x8040u);
        const double halved = tiny / 4.0; // subnormal result flushes to zero
        EXPECT_EQ(halved, 0.0);
    }
    EXPECT_EQ(_mm_getcsr(), before);
    const double halved = tiny / 4.0;
    EXPECT_GT(halved, 0.0);
#else
    GTEST_SKIP() << "no MXCSR on this processor";
#endif
}
} // namespace
