#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// A coarse picture of a case's output, kept next to its hash so that a case
// whose hash moved can say how far its sound moved.
//
// Two figures survive a change in the last bits and still measure it:
// - the stereo RMS level of each tenth of the output (dBFS, floored at
//   -120 dB, stored to 0.01 dB): where and by how many dB the level moved;
//   the fixed input is a sweep for its first two thirds, so the early tenths
//   are also the low, middle and high bands;
// - eight random projections of the output: sums of every sample times a
//   fixed pseudo-random sign. The difference of two outputs projects to the
//   difference of their projections, and the mean square of those
//   differences is an estimate of the difference signal's mean square
//   (within a few dB), so the file can say how loud the difference between
//   the stored and the present output is without storing the output. It
//   hears what the levels cannot: noise drawn in another order, a small
//   added distortion, a phase change.
namespace fingerprint
{
struct Coarse
{
    static constexpr int segmentCount = 10;
    static constexpr int projectionCount = 8;
    std::array<double, segmentCount> levelsDb{};
    // Each projection divided by the square root of the number of samples
    // (both channels), so a difference's projections are on the scale of its RMS.
    std::array<double, projectionCount> projections{};
};

// Collects the coarse measure of an output frame by frame.
class CoarseRecorder
{
public:
    explicit CoarseRecorder(std::int64_t totalFrames);
    void add(float left, float right);
    Coarse finish() const;

private:
    std::int64_t total, frame = 0;
    std::uint64_t signs = 0x9e3779b97f4a7c15ull;
    std::array<double, Coarse::segmentCount> energy{};
    std::array<std::int64_t, Coarse::segmentCount> frames{};
    std::array<double, Coarse::projectionCount> sums{};
};

// The measure as the stored file holds it, after a case's hash:
// "levels <ten levels> projections <eight projections>".
std::string formatCoarse(const Coarse& coarse);
// Reads what formatCoarse wrote; nothing when the text holds no complete measure.
std::optional<Coarse> parseCoarse(const std::string& text);

// True when `now` is the output `stored` was taken from, up to the rounding
// of the stored text.
bool sameAsStored(const Coarse& stored, const Coarse& now);

// How far an output moved from the stored one, in one line: the largest and
// the RMS change of the tenths' levels (and where the largest is), the level
// of the difference signal below the output, and what that scale means.
std::string howFar(const Coarse& stored, const Coarse& now);

// A change is of rounding scale when no tenth's level moved by more than the
// stored resolution and the difference signal lies at least roundingScaleDb
// below the output (or, for a silent output, below silentDifferenceDb).
// A float output's own rounding lies about 150 dB below it.
constexpr double levelResolutionDb = 0.01;
constexpr double roundingScaleDb = 100.0;
constexpr double silentDifferenceDb = -150.0;
} // namespace fingerprint
