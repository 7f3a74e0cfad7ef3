/*
 * Writes and reads the reference file: the magic, the scenario count, then per scenario a sample
 * count and the raw floats. Counts and samples go to and from disk as the machine's own bytes
 * through reinterpret_cast. readReference rejects a wrong magic, more than 64 scenarios, more than
 * 2^24 samples in one scenario, or a short read. On rejection it returns false with outputs
 * possibly partly filled.
 */
#include "ReferenceFile.h"

#include <cstdint>
#include <fstream>

namespace bare_host
{
namespace
{
constexpr char magic[4] = {'K', 'A', 'R', '1'};
// Far more than any scenario renders: a damaged count must not allocate
// gigabytes.
constexpr std::uint32_t maximumSamples = 1u << 24;

void writeCount(std::ofstream& out, std::uint32_t value)
{
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

bool readCount(std::ifstream& in, std::uint32_t& value)
{
    return bool(in.read(reinterpret_cast<char*>(&value), sizeof value));
}
} // namespace

bool writeReference(const std::string& path, const std::vector<std::vector<float>>& outputs)
{
    // A failed open leaves the stream failed, so every later write is skipped and the final
    // bool(out) reports false.
    std::ofstream out(path, std::ios::binary);
    out.write(magic, sizeof magic);
    writeCount(out, (std::uint32_t)outputs.size());
    for (const auto& samples : outputs)
    {
        writeCount(out, (std::uint32_t)samples.size());
        out.write(reinterpret_cast<const char*>(samples.data()), (std::streamsize)(samples.size() * sizeof(float)));
    }
    return bool(out);
}

bool readReference(const std::string& path, std::vector<std::vector<float>>& outputs)
{
    std::ifstream in(path, std::ios::binary);
    char header[4]{};
    std::uint32_t count = 0;
    // The checks run left to right and stop at the first failure, so the count is only read after
    // the magic matched.
    if (!in.read(header, sizeof header) || std::string(header, 4) != std::string(magic, 4) || !readCount(in, count)
        || count > 64)
        return false;
    outputs.assign(count, {});
    for (auto& samples : outputs)
    {
        std::uint32_t size = 0;
        if (!readCount(in, size) || size > maximumSamples)
            return false;
        // The size was checked first, so a damaged count can allocate at most 2^24 floats, which
        // is 64 MiB.
        samples.resize(size);
        if (!in.read(reinterpret_cast<char*>(samples.data()), (std::streamsize)(size * sizeof(float))))
            return false;
    }
    return true;
}
} // namespace bare_host
