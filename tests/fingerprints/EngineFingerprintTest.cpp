// The engine's output for every case of the fingerprint table, against the
// committed file. Run with --write=<file> to regenerate the file instead
// (tools/fingerprints/regenerate.sh does that).
#include "EngineLayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Parameterised by sample rate, so each rate of sampleRates() is its own test instance, reading
// the whole stored file again.
class EngineFingerprint : public testing::TestWithParam<double>
{
};

TEST_P(EngineFingerprint, MatchesTheCommittedFile)
{
    fingerprint::EngineLayer engine;
    // differences runs every case through the engine at this rate; an empty report means every
    // hash matched and every stored coarse measure agreed.
    const auto changed =
        fingerprint::differences(fingerprint::allCases(), GetParam(), LUMADRIFT_FINGERPRINT_FILE, engine);
    EXPECT_TRUE(changed.empty()) << "The engine's output changed in these cases:\n"
                                 << changed
                                 << "Regenerate (tools/fingerprints/regenerate.sh) only for a meant and reviewed "
                                    "change of sound, never to make a refactor pass (README.md).";
}

// The suffix is the rate as an integer, giving instances such as
// Rates/EngineFingerprint.MatchesTheCommittedFile/48000.
INSTANTIATE_TEST_SUITE_P(Rates, EngineFingerprint, testing::ValuesIn(fingerprint::sampleRates()),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

// Fills the map with every case at every rate, keyed "name@rate"; std::map iterates in sorted key
// order, so writeFile lays the file out the same way each time.
int regenerate(const std::string& path)
{
    std::map<std::string, fingerprint::Fingerprint> fingerprints;
    fingerprint::EngineLayer engine;
    for (double rate : fingerprint::sampleRates())
        for (const auto& c : fingerprint::allCases())
            fingerprints[fingerprint::keyOf(c, rate)] = fingerprint::fingerprintOf(c, rate, engine);
    if (!fingerprint::writeFile(path, fingerprints))
    {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %zu fingerprints to %s\n", fingerprints.size(), path.c_str());
    return 0;
}
} // namespace

// A --write=<path> argument anywhere bypasses gtest and returns regenerate's status; the 8 skipped
// characters are the length of "--write=".
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--write=", 8) == 0)
            return regenerate(argv[i] + 8);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
