// The Windows module processing audio in a bare host: finite, audible output
// at the usual sample rates and at awkward block sizes, and the same output
// as the Linux module for the same input and settings.
#include "ReferenceFile.h"
#include "RenderScenario.h"
#include "TestModule.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using bare_host::RenderScenario;

// Both builds compile the engine from the same sources with the same
// floating-point settings; only the maths libraries (exp, pow, tan, log in
// the coefficient designs and the saturators) may round the last bit
// differently, and the tape's feedback paths carry such a difference along.
// Measured over both scenarios: at most 1.5e-8, a few float steps of the
// samples' size, in fewer than one sample in a thousand. The bound, 1e-6
// (-120 dBFS), leaves room for that and fails on any audible divergence.
constexpr double crossPlatformTolerance = 1.0e-6;

struct Peak
{
    double value = 0.0;
    bool finite = true;
};

Peak peakOf(const std::vector<float>& samples)
{
    Peak peak;
    for (const float s : samples)
    {
        peak.finite = peak.finite && std::isfinite(s);
        peak.value = std::max(peak.value, (double)std::fabs(s));
    }
    return peak;
}

class WindowsProcessing : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(module.error(), ""); }

    std::vector<float> renderFresh(const RenderScenario& scenario)
    {
        bare_host::Vst3Plugin plugin(*module.factory());
        std::string error = plugin.error();
        std::vector<float> output;
        if (error.empty())
            output = bare_host::render(plugin, scenario, error);
        EXPECT_EQ(error, "");
        return output;
    }

    bare_host::Vst3Module module{bare_host::modulePathUnderTest()};
};
} // namespace

TEST_F(WindowsProcessing, FiniteAudibleOutputAtEveryRateAndBlockSize)
{
    // Half a second each, with the drive and the noisy stages on so that
    // every path of the engine runs; block sizes include a single sample, an
    // odd size and one larger than the oversampling buffers' usual blocks.
    const std::vector<std::pair<std::string, double>> driven{
        {"Drive", 0.9}, {"Flutter", 0.7}, {"Age", 0.8}, {"DBX", 1.0}, {"Ghost", 0.5}};
    const struct
    {
        double rate;
        int block;
    } cases[] = {{44100.0, 1},   {44100.0, 333},  {48000.0, 64},   {48000.0, 4096},
                 {88200.0, 512}, {96000.0, 1000}, {192000.0, 2048}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.block);
        const RenderScenario scenario{c.rate, c.block, (int)(c.rate / 2), driven};
        const auto output = renderFresh(scenario);
        ASSERT_EQ(output.size(), (size_t)scenario.numSamples * 2);
        const auto peak = peakOf(output);
        EXPECT_TRUE(peak.finite);
        // Audible: the buses are active and the signal went through.
        EXPECT_GT(peak.value, 0.01);
        EXPECT_LT(peak.value, 4.0);
    }
}

TEST_F(WindowsProcessing, SameOutputAsTheLinuxModule)
{
    if (bare_host::linuxReferencePath().empty())
        GTEST_SKIP() << "no --reference=<Linux rendering> given";

    std::vector<std::vector<float>> reference;
    ASSERT_TRUE(bare_host::readReference(bare_host::linuxReferencePath(), reference))
        << bare_host::linuxReferencePath();
    const auto& scenarios = bare_host::comparisonScenarios();
    ASSERT_EQ(reference.size(), scenarios.size());

    for (size_t i = 0; i < scenarios.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "scenario " << i);
        const auto output = renderFresh(scenarios[i]);
        ASSERT_EQ(output.size(), reference[i].size());

        double largest = 0.0;
        size_t differing = 0;
        for (size_t n = 0; n < output.size(); ++n)
        {
            const double difference = std::fabs((double)output[n] - (double)reference[i][n]);
            largest = std::max(largest, difference);
            differing += difference > 0.0 ? 1 : 0;
        }
        std::printf("scenario %zu: largest difference %.3g over %zu samples (%zu differ), peak %.3f\n", i, largest,
                    output.size(), differing, peakOf(output).value);
        EXPECT_TRUE(peakOf(output).finite);
        EXPECT_GT(peakOf(output).value, 0.01);
        EXPECT_LE(largest, crossPlatformTolerance);
    }
}
