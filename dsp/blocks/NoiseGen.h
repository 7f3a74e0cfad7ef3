#pragma once

#include <cstdint>

// 32-bit xorshift generator (shifts 13, 17, 5) giving single-precision noise in
// [-1, 1]. The state must never be 0, a fixed point of the generator: whoever
// seeds it replaces a would-be 0 by 0x9e3779b1.
struct NoiseGen
{
    uint32_t state = 0x9e3779b1u;

    float next()
    {
        uint32_t s = state;
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        state = s;
        // The state read as a signed value, scaled by 2^-31 in single precision.
        // States within 64 of 2^31 - 1 round up to 2^31 and give exactly 1.
        return static_cast<float>(static_cast<int32_t>(s)) * 4.656612873077393e-10f;
    }
};
