/*
 * Measures an output coarsely and compares two such measures. A CoarseRecorder is built with the
 * expected frame count and fed every stereo frame in order through add. It accumulates each
 * tenth's energy and eight sums of samples times pseudo-random signs, and finish turns these into
 * dB levels and normalised projections. formatCoarse and parseCoarse carry a Coarse to and from
 * one line of text. sameAsStored checks a present measure against a stored one within the text's
 * rounding, and howFar reports in one line how far it moved.
 */
#include "CoarseMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace fingerprint
{
namespace
{
// Levels below this count as silence; a difference signal is measured further down.
constexpr double levelFloorDb = -120.0, differenceFloorDb = -300.0;

// A mean square of zero gives the floor; otherwise it is 10 log10, never below the floor. For
// example, 1e-3 gives -30 dB.
double powerToDb(double meanSquare, double floorDb)
{
    return meanSquare > 0.0 ? std::max(floorDb, 10.0 * std::log10(meanSquare)) : floorDb;
}

// Mean square of the whole output (both channels) from its tenths' levels.
double meanSquareOf(const Coarse& c)
{
    // Turns each tenth's level back into power and averages them, so every tenth counts equally. A
    // floored tenth adds 1e-12.
    double sum = 0.0;
    for (double level : c.levelsDb)
        sum += std::pow(10.0, level / 10.0);
    return sum / Coarse::segmentCount;
}
} // namespace

// Keeps total at least 1, so the tenth index below never divides by zero.
CoarseRecorder::CoarseRecorder(std::int64_t totalFrames) : total(std::max<std::int64_t>(1, totalFrames)) {}

void CoarseRecorder::add(float left, float right)
{
    const double l = left, r = right;
    // Gives the frame's tenth, clamped to the last one. With total 1000, frame 250 falls in tenth
    // 2, and frames past the total go into tenth 9.
    const auto segment = static_cast<std::size_t>(std::min<std::int64_t>(frame * Coarse::segmentCount / total,
                                                                           Coarse::segmentCount - 1));
    energy[segment] += l * l + r * r;
    ++frames[segment];

    // xorshift64: sixteen signs a frame, eight for each channel.
    signs ^= signs << 13;
    signs ^= signs >> 7;
    signs ^= signs << 17;
    for (int k = 0; k < Coarse::projectionCount; ++k)
    {
        const double signLeft = (signs >> k) & 1u ? 1.0 : -1.0;
        const double signRight = (signs >> (k + Coarse::projectionCount)) & 1u ? 1.0 : -1.0;
        sums[(std::size_t)k] += signLeft * l + signRight * r;
    }
    ++frame;
}

Coarse CoarseRecorder::finish() const
{
    Coarse c;
    for (std::size_t s = 0; s < c.levelsDb.size(); ++s)
        c.levelsDb[s] = frames[s] > 0 ? powerToDb(energy[s] / (2.0 * (double)frames[s]), levelFloorDb) : levelFloorDb;
    // Divided by the square root of all samples, an empty recording still divides by at least
    // sqrt(2).
    const double samples = 2.0 * (double)std::max<std::int64_t>(1, frame);
    for (std::size_t k = 0; k < c.projections.size(); ++k)
        c.projections[k] = sums[k] / std::sqrt(samples);
    return c;
}

std::string formatCoarse(const Coarse& coarse)
{
    std::string text = "levels";
    char number[32];
    for (double level : coarse.levelsDb)
    {
        // Two decimals are the 0.01 dB resolution the comparison allows for.
        std::snprintf(number, sizeof number, " %.2f", level);
        text += number;
    }
    text += " projections";
    for (double p : coarse.projections)
    {
        // Ten significant digits are the precision sameAsStored's projection tolerance allows for.
        std::snprintf(number, sizeof number, " %.10g", p);
        text += number;
    }
    return text;
}

std::optional<Coarse> parseCoarse(const std::string& text)
{
    std::istringstream fields(text);
    std::string word;
    Coarse c;
    // A missing keyword or number gives nothing. Text after the last projection is ignored.
    if (!(fields >> word) || word != "levels")
        return std::nullopt;
    for (double& level : c.levelsDb)
        if (!(fields >> level))
            return std::nullopt;
    if (!(fields >> word) || word != "projections")
        return std::nullopt;
    for (double& p : c.projections)
        if (!(fields >> p))
            return std::nullopt;
    return c;
}

bool sameAsStored(const Coarse& stored, const Coarse& now)
{
    for (std::size_t s = 0; s < stored.levelsDb.size(); ++s)
        if (std::abs(stored.levelsDb[s] - now.levelsDb[s]) > 0.006)
            return false;
    // Ten significant digits: the stored projection is within a few 1e-10 of its value.
    const double scale = std::sqrt(meanSquareOf(now)) + 1e-30;
    for (std::size_t k = 0; k < stored.projections.size(); ++k)
        if (std::abs(stored.projections[k] - now.projections[k]) > 1e-8 * (std::abs(now.projections[k]) + scale))
            return false;
    return true;
}

std::string howFar(const Coarse& stored, const Coarse& now)
{
    double largest = 0.0, sumSquares = 0.0;
    std::size_t where = 0;
    for (std::size_t s = 0; s < stored.levelsDb.size(); ++s)
    {
        const double moved = now.levelsDb[s] - stored.levelsDb[s];
        sumSquares += moved * moved;
        // Keeps the signed largest change and its tenth. On ties the first such tenth wins.
        if (std::abs(moved) > std::abs(largest))
        {
            largest = moved;
            where = s;
        }
    }
    const double rmsMoved = std::sqrt(sumSquares / Coarse::segmentCount);

    double differenceSquares = 0.0;
    for (std::size_t k = 0; k < stored.projections.size(); ++k)
    {
        const double d = now.projections[k] - stored.projections[k];
        differenceSquares += d * d;
    }
    // The mean square of the projection differences estimates the difference signal's mean square.
    // It is floored at -300 dB, so identical outputs still give a number.
    const double differenceDb = powerToDb(differenceSquares / Coarse::projectionCount, differenceFloorDb);
    const double outputDb = powerToDb(meanSquareOf(now), levelFloorDb);
    const double fromOutput = differenceDb - outputDb;

    // For example, an output at -20 dBFS and a difference at -125 dBFS give -105 dB, which is
    // rounding scale as long as every level moved by at most 0.01 dB.
    const bool roundingScale = (fromOutput <= -roundingScaleDb || differenceDb <= silentDifferenceDb)
                              && std::abs(largest) <= levelResolutionDb;
    char text[320];
    // snprintf cuts the line to fit the 320 byte buffer. Tenths are printed counting from 1.
    std::snprintf(text, sizeof text,
                  "levels moved by up to %+.2f dB (tenth %zu of the output), RMS %.2f dB over the tenths; "
                  "difference signal %.1f dBFS, %+.1f dB from the output's %.1f dBFS: %s",
                  largest, where + 1, rmsMoved, differenceDb, fromOutput, outputDb,
                  roundingScale ? "rounding scale, inaudible" : "the sound changed");
    return text;
}
} // namespace fingerprint
