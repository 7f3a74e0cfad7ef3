// Listening check: with automatic gain on, flipping switches that change the
// level a lot (tape in, gain mode, dbx, together or alone) must not let a
// transient through that the signal path itself does not make. The
// compensation has to follow the signal path's own crossfades, so the peak
// across a switch rises no further above the settled peaks on either side of
// it than it does without automatic gain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "OstrelProcessor.h"
#include "ParameterIds.h"

namespace
{
namespace id = param_id;

float decibels(float gain)
{
    return 20.0f * std::log10(gain);
}

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

struct Switches
{
    bool tapeIn, hot, dbx;
};

class Session
{
public:
    Session(const char* model, bool autoGain)
    {
        // The other controls high, as in the report.
        for (auto [parameterId, value] : {std::pair{id::inputGain, 1.0f},
                                          {id::tapeDrive, 1.0f},
                                          {id::wear, 0.8f},
                                          {id::bias, 0.9f},
                                          {id::wowFlutter, 0.6f},
                                          {id::lowGain, 0.9f},
                                          {id::highGain, 0.9f},
                                          {id::outputLevel, 1.0f}})
            set(parameterId, value);
        set(id::autoGain, autoGain ? 1.0f : 0.0f);
        processor.apvts.state.setProperty("model", model, nullptr);
        processor.applyModelFromState();
        processor.prepareToPlay(rate, blockSize);
    }

    // How far the peak across the switch from one setting to the other rises
    // above the larger settled peak of the two, in dB.
    float overshootDb(Switches from, Switches to)
    {
        setSwitches(to);
        run(int(rate * 0.2));
        const float settledTo = run(int(rate * 0.2));

        setSwitches(from);
        run(int(rate * 0.2));
        const float settledFrom = run(int(rate * 0.2));

        setSwitches(to);
        const float acrossSwitch = run(int(rate * 0.3));
        return decibels(acrossSwitch) - decibels(std::max(settledFrom, settledTo));
    }

    void set(const char* parameterId, float value)
    {
        processor.apvts.getParameter(parameterId)->setValueNotifyingHost(value);
    }

    void setSwitches(Switches s)
    {
        set(id::tapeIn, s.tapeIn ? 1.0f : 0.0f);
        set(id::gainMode, s.hot ? 1.0f : 0.0f);
        set(id::dbxOn, s.dbx ? 1.0f : 0.0f);
    }

    // Peak of the output over `samples` samples of white noise peaking at +6 dBFS.
    float run(int samples)
    {
        float peak = 0.0f;
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        for (int done = 0; done < samples; done += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample(ch, i, 2.0f * nextNoise());
            processor.processBlock(buffer, midi);
            peak = std::max({peak, buffer.getMagnitude(0, 0, blockSize), buffer.getMagnitude(1, 0, blockSize)});
        }
        return peak;
    }

    OstrelProcessor processor;

private:
    float nextNoise()
    {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return (float)noise / 2147483648.0f - 1.0f;
    }

    std::uint32_t noise = 12345u;
};

std::string describe(Switches s)
{
    return std::string(s.tapeIn ? "tape in" : "tape out") + (s.hot ? ", HOT" : ", CLEAN") + (s.dbx ? ", dbx" : "");
}
} // namespace

// Every change between two settings of the three level switches, in each
// model: with automatic gain on, the peak across the switch (crossfades and
// the 50 ms compensation glide included) rises above the settled peaks by at
// most 1 dB more than it does without automatic gain (the worst case measures
// about 0.3 dB; it was 19 dB in LEGACY and 20 dB in MIXER with a single
// compensation ramp per model, and 6 dB in LEGACY while its clippers could
// overshoot their ceiling across a jump).
class AutoGainSwitch : public testing::TestWithParam<const char*>
{
};

TEST_P(AutoGainSwitch, CompensationAddsNoTransientAcrossAnySwitch)
{
    const char* model = GetParam();
    std::vector<Switches> settings;
    for (bool tapeIn : {false, true})
        for (bool hot : {false, true})
            for (bool dbx : {false, true})
                settings.push_back({tapeIn, hot, dbx});

    constexpr float marginDb = 1.0f;
    for (const auto from : settings)
        for (const auto to : settings)
        {
            if (from.tapeIn == to.tapeIn && from.hot == to.hot && from.dbx == to.dbx)
                continue;

            const float withoutAutoGain = Session(model, false).overshootDb(from, to);
            const float withAutoGain = Session(model, true).overshootDb(from, to);
            EXPECT_LE(withAutoGain, std::max(0.0f, withoutAutoGain) + marginDb)
                << model << ": " << describe(from) << " -> " << describe(to) << " (without automatic gain "
                << withoutAutoGain << " dB)";
        }
}

INSTANTIATE_TEST_SUITE_P(Models, AutoGainSwitch, testing::Values("MIXER", "LEGACY"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
