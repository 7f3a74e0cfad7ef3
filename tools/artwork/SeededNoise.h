#pragma once

#include <cmath>
#include <cstdint>

// Reproducible noise for the textures: a pure function of the seed and the
// integer lattice point, so every run and every machine paints the same grain.
namespace art_noise
{
/** A well-mixed 32-bit hash of a lattice point (integer finaliser of murmur3). */
inline std::uint32_t hash(std::uint32_t seed, std::int32_t x, std::int32_t y) noexcept
{
    std::uint32_t h = seed ^ ((std::uint32_t)x * 0x9e3779b1u) ^ ((std::uint32_t)y * 0x85ebca77u);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

/** White noise in [-1, 1] at a lattice point. */
inline float white(std::uint32_t seed, std::int32_t x, std::int32_t y) noexcept
{
    return (float)(hash(seed, x, y) >> 8) * (2.0f / 16777215.0f) - 1.0f;
}

/** Smooth value noise in [-1, 1]: white noise on a lattice of the given cell
    size, blended with a smoothstep between the four corners. */
inline float smooth(std::uint32_t seed, float x, float y, float cellX, float cellY) noexcept
{
    const float gx = x / cellX, gy = y / cellY;
    const float fx = std::floor(gx), fy = std::floor(gy);
    const auto ix = (std::int32_t)fx, iy = (std::int32_t)fy;
    float tx = gx - fx, ty = gy - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = white(seed, ix, iy), b = white(seed, ix + 1, iy);
    const float c = white(seed, ix, iy + 1), d = white(seed, ix + 1, iy + 1);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}
} // namespace art_noise
