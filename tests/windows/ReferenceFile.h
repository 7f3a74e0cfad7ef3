#pragma once
// The rendered outputs of the comparison scenarios in one file: "KAR1", the
// number of scenarios, then per scenario its sample count and its samples
// (32-bit little-endian floats, interleaved stereo).
#include <string>
#include <vector>

namespace bare_host
{
bool writeReference(const std::string& path, const std::vector<std::vector<float>>& outputs);
bool readReference(const std::string& path, std::vector<std::vector<float>>& outputs);
} // namespace bare_host
