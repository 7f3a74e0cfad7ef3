/*
 * prepare picks the factor, copies its table into both lanes of every section and clears the
 * state; it also turns wide lanes back on where available.
 */
#include "blocks/StereoOversampler.h"

#include "blocks/EllipticOSChain.h"

void StereoOversampler::prepare(int newFactor)
{
    setWideLanes(true);
    // Any other value, 2 for example, gives 4.
    factor = newFactor == 8 ? 8 : 4;
    const double(&table)[6][5] = factor == 8 ? EllipticOSChainD::kSOS8x : EllipticOSChainD::kSOS4x;
    for (int k = 0; k < kNumSections; ++k)
    {
        const double* row = table[k];
        coeffs[k] = {StereoLanes::of(row[0], row[0]), StereoLanes::of(row[1], row[1]), StereoLanes::of(row[2], row[2]),
                     StereoLanes::of(row[3], row[3]), StereoLanes::of(row[4], row[4])};
    }
    reset();
}

void StereoOversampler::reset()
{
    for (int k = 0; k < kNumSections; ++k)
        upState.s1[k] = upState.s2[k] = downState.s1[k] = downState.s2[k] = StereoLanes::zero();
}

void StereoOversampler::setWideLanes(bool on)
{
#if defined(STEREO_OVERSAMPLER_WIDE_LANES)
    // Needs both the build option and AVX on the running processor.
    wideLanes = on && __builtin_cpu_supports("avx");
#else
    (void)on;
#endif
}
