#include "KnobArt.h"

#include "PanelLayout.h"
#include "SeededNoise.h"

#include <array>
#include <cmath>
#include <thread>
#include <vector>

namespace art_knob
{
namespace
{
// The knob seen from straight above, lit from the upper left. Radii in frame
// pixels, from the centre outwards.
constexpr float capRadius = 54.0f;        // coloured aluminium cap
constexpr float capChamferRadius = 50.0f; // bevelled rim of the cap
constexpr float topRadius = 70.0f;        // flat black top face
constexpr float gripRadius = 84.0f;       // knurled bevel down to the skirt
constexpr float grooveRadius = 88.0f;     // shadowed step between grip and skirt
constexpr int gripRidges = 40;
constexpr float pointerInner = 24.0f, pointerOuter = 80.0f, pointerHalfWidth = 3.4f;

constexpr int subsamples = 3; // per axis, for the anti-aliasing

struct Vec
{
    float x, y, z;
};

inline Vec normalised(Vec v) noexcept
{
    const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / n, v.y / n, v.z / n};
}

inline float dot(Vec a, Vec b) noexcept
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

const Vec light = normalised({-0.45f, -0.62f, 0.78f});
const Vec halfway = normalised({light.x, light.y, light.z + 1.0f});

struct Rgb
{
    float r, g, b;
};

inline Rgb operator*(Rgb c, float k) noexcept
{
    return {c.r * k, c.g * k, c.b * k};
}
inline Rgb operator+(Rgb a, Rgb b) noexcept
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator*(Rgb a, Rgb b) noexcept
{
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

/** A normal tilted away from the centre by the given angle, at screen azimuth (cos, sin). */
inline Vec tiltedNormal(float cosAz, float sinAz, float tilt) noexcept
{
    return {cosAz * std::sin(tilt), sinAz * std::sin(tilt), std::cos(tilt)};
}

inline float specular(Vec n, float shininess) noexcept
{
    return std::pow(std::max(0.0f, dot(n, halfway)), shininess);
}

/** Black satin plastic of the knob body. */
inline Rgb shadeBody(Vec n, float gloss) noexcept
{
    const float diffuse = std::max(0.0f, dot(n, light));
    const float k = 0.045f + 0.085f * diffuse;
    const float s = gloss * specular(n, 28.0f) + 0.35f * gloss * specular(n, 6.0f);
    return Rgb{k, k, k * 1.04f} + Rgb{s, s, s};
}

struct Sample
{
    float dx, dy; // from the knob centre, screen pixels
    float r;      // distance from the centre
    float cosAz, sinAz;
    float azimuth; // screen angle, atan2 (dy, dx)
};

class KnobShader
{
public:
    explicit KnobShader(juce::Colour cap)
        : capAlbedo{cap.getFloatRed(), cap.getFloatGreen(), cap.getFloatBlue()}
    {
        // Fine concentric lines of the spun cap: a fixed random brightness per ring.
        for (size_t i = 0; i < spin.size(); ++i)
            spin[i] = 0.035f * art_noise::white(0x5eed0001u, (int)i, 0)
                      + 0.02f * art_noise::smooth(0x5eed0002u, (float)i, 0.0f, 7.0f, 1.0f);
    }

    /** Colour of one sample for a knob turned by the given angle (clockwise from up). */
    Rgb shade(const Sample& s, float turnCos, float turnSin, float turn) const noexcept
    {
        const float r = std::min(s.r, silhouetteRadius - 0.3f);
        // Knob-local coordinates: undo the turn (the pointer lies along local "up").
        const float lx = s.dx * turnCos + s.dy * turnSin;
        const float ly = -s.dx * turnSin + s.dy * turnCos;
        const bool onPointer = r >= pointerInner && r <= pointerOuter && ly < 0.0f && std::abs(lx) <= pointerHalfWidth
                               && -ly >= pointerInner && -ly <= pointerOuter;

        Rgb c;

        if (r < capRadius)
            c = shadeCap(s, r);
        else if (r < topRadius)
            c = shadeBody({0.0f, 0.0f, 1.0f}, 0.10f);
        else if (r < gripRadius)
            c = shadeGrip(s, r, turn);
        else if (r < grooveRadius)
            c = shadeBody(tiltedNormal(s.cosAz, s.sinAz, -0.5f), 0.05f) * 0.45f;
        else
            c = shadeBody(
                tiltedNormal(s.cosAz, s.sinAz, 0.72f * (r - grooveRadius) / (silhouetteRadius - grooveRadius) + 0.12f),
                0.22f);

        if (onPointer)
            c = shadePointer(s, r);

        return c;
    }

private:
    Rgb shadeCap(const Sample& s, float r) const noexcept
    {
        const float tilt = r > capChamferRadius ? 0.75f * (r - capChamferRadius) / (capRadius - capChamferRadius)
                                                : 0.05f * r / capChamferRadius;
        const Vec n = tiltedNormal(s.cosAz, s.sinAz, tilt);
        const float diffuse = std::max(0.0f, dot(n, light));

        // Brushed in circles: the highlight is a bow tie along the light's axis.
        const float tangentDotHalf = -s.sinAz * halfway.x + s.cosAz * halfway.y;
        const float aniso = std::pow(std::sqrt(std::max(0.0f, 1.0f - tangentDotHalf * tangentDotHalf)), 90.0f);
        const float ring = 1.0f + spin[(size_t)std::min((int)(r * 3.0f), (int)spin.size() - 1)];

        const Rgb base = capAlbedo * ((0.22f + 0.70f * diffuse) * ring);
        const Rgb sheen =
            (capAlbedo * 0.7f + Rgb{0.3f, 0.3f, 0.3f}) * (0.5f * aniso * (r > capChamferRadius ? 0.4f : 1.0f));
        const float rim = r > capChamferRadius ? 0.9f * specular(n, 40.0f) : 0.0f;
        return base + sheen + Rgb{rim, rim, rim};
    }

    static Rgb shadeGrip(const Sample& s, float r, float turn) noexcept
    {
        // Ridges turn with the knob; the bevel falls away from the top face.
        const float local = s.azimuth - turn;
        const float ridge = std::sin(local * (float)gripRidges);
        const float bevel = 0.95f * (r - topRadius) / (gripRadius - topRadius) + 0.15f;
        const float sideways = 0.45f * ridge;
        const float cs = std::cos(sideways), sn = std::sin(sideways);
        const float az = s.cosAz * cs - s.sinAz * sn, bz = s.sinAz * cs + s.cosAz * sn;
        return shadeBody(tiltedNormal(az, bz, bevel), 0.30f) * (0.82f + 0.18f * (1.0f - std::abs(ridge)));
    }

    static Rgb shadePointer(const Sample& s, float r) noexcept
    {
        const Vec n = r < capRadius || r >= topRadius ? tiltedNormal(s.cosAz, s.sinAz, r >= topRadius ? 0.6f : 0.05f)
                                                      : Vec{0.0f, 0.0f, 1.0f};
        const float diffuse = std::max(0.0f, dot(n, light));
        const float k = 0.42f + 0.55f * diffuse;
        const float gloss = 0.25f * specular(n, 30.0f);
        return Rgb{0.93f, 0.91f, 0.85f} * k + Rgb{gloss, gloss, gloss};
    }

    Rgb capAlbedo;
    std::array<float, 200> spin{};
};

inline juce::uint8 toByte(float v) noexcept
{
    // Display gamma on the linear-ish shading values.
    const float g = std::pow(juce::jlimit(0.0f, 1.0f, v), 1.0f / 1.6f);
    return (juce::uint8)juce::roundToInt(g * 255.0f);
}
} // namespace

Strip renderStrip(juce::Colour capColour)
{
    using namespace art_layout;
    const int size = knobFrameSize;
    const int stripWidth = size * knobFrameCount;

    Strip strip{juce::Image(juce::Image::RGB, stripWidth, size, false),
                juce::Image(juce::Image::RGB, stripWidth, size, false)};

    // The sample positions of one frame; every frame uses the same.
    std::vector<Sample> samples;
    samples.reserve((size_t)(size * size * subsamples * subsamples));
    const float centre = 0.5f * (float)size;

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int sy = 0; sy < subsamples; ++sy)
                for (int sx = 0; sx < subsamples; ++sx)
                {
                    Sample s;
                    s.dx = (float)x + ((float)sx + 0.5f) / subsamples - centre;
                    s.dy = (float)y + ((float)sy + 0.5f) / subsamples - centre;
                    s.r = std::sqrt(s.dx * s.dx + s.dy * s.dy);
                    s.azimuth = std::atan2(s.dy, s.dx);
                    s.cosAz = s.r > 0.0f ? s.dx / s.r : 1.0f;
                    s.sinAz = s.r > 0.0f ? s.dy / s.r : 0.0f;
                    samples.push_back(s);
                }

    const KnobShader shader(capColour);
    const juce::Image::BitmapData colourPixels(strip.colour, juce::Image::BitmapData::writeOnly);
    const juce::Image::BitmapData opacityPixels(strip.opacity, juce::Image::BitmapData::writeOnly);
    constexpr int perPixel = subsamples * subsamples;

    auto renderFrames = [&](int first, int step)
    {
        for (int frame = first; frame < knobFrameCount; frame += step)
        {
            const float turn = knobAngleForFrame(frame);
            const float tc = std::cos(turn), ts = std::sin(turn);

            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const Sample* s = samples.data() + (size_t)((y * size + x) * perPixel);
                    Rgb sum{0.0f, 0.0f, 0.0f};
                    int covered = 0;

                    for (int i = 0; i < perPixel; ++i)
                    {
                        sum = sum + shader.shade(s[i], tc, ts, turn);
                        covered += s[i].r < silhouetteRadius ? 1 : 0;
                    }

                    sum = sum * (1.0f / perPixel);
                    const int px = frame * size + x;
                    colourPixels.setPixelColour(px, y, juce::Colour(toByte(sum.r), toByte(sum.g), toByte(sum.b)));
                    const auto a = (juce::uint8)((covered * 255 + perPixel / 2) / perPixel);
                    opacityPixels.setPixelColour(px, y, juce::Colour(a, a, a));
                }
        }
    };

    // Frames are independent; each thread paints every n-th one.
    const int threads = 4;
    std::vector<std::thread> pool;

    for (int t = 0; t < threads; ++t)
        pool.emplace_back(renderFrames, t, threads);

    for (auto& worker : pool)
        worker.join();

    return strip;
}
} // namespace art_knob
