// The MIXER channel model measured through the engine: its constants, the
// tone-stack filter against the analog design, the trim and EQ laws a user
// reads, the gain mode, the hiss floor, DC rejection and behaviour at extremes.
#include "EngineFixture.h"
#include "mixer/MixerCircuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using namespace engine_fixture;
using namespace analysis;

// Engine on the MIXER model with the tape out, so the channel model and the
// output amplifier are all that shape the signal.
std::unique_ptr<OstrelDSP> mixerEngine(double rate, float inputGain = 0.5f, float low = 0.5f, float high = 0.5f,
                                       bool hot = false)
{
    EngineSetup s;
    s.rate = rate;
    s.mixer = true;
    s.tapeIn = false;
    s.inputGain = inputGain;
    s.lowGain = low;
    s.highGain = high;
    s.gainMode = hot;
    return preparedEngine(s);
}

TEST(MixerChannelModel, CircuitConstantsAfterPrepare)
{
    auto engine = mixerEngine(44100.0);
    const struct
    {
        const char* name;
        double value;
        double expected;
    } cases[] = {
        {"level scale", engine->mixer.stage.levelScale, 0.8110653504973809},
        {"level scale inverse", engine->output.mixerOutput.coefficients().levelScaleInverse, 1.2329462716990143},
        {"output gain", engine->output.mixerOutput.coefficients().gain, 0.6512569710598048},
        {"gain-mode base", engine->mixer.stage.hotGainBase, 0.34721623350534414},
        {"output drive base", engine->output.mixerOutput.coefficients().driveBase, 0.22543894581216545},
        {"gain-mode gain, CLEAN", engine->mixer.stage.hotGain.value(), 0.34721623350534414},
        {"output drive, CLEAN", engine->output.mixerOutput.coefficients().drive, 0.22543894581216545},
        // Fader at 0: the pot's upper section is floored at 0.001 Ohm.
        {"trim pot conductance at 0", engine->mixer.stage.trimPotConductance.value(), 1000.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.value, c.expected, std::abs(c.expected) * 1e-14) << c.name;
}

// Response of the discrete tone stack at frequency f for a filter run at `rate`.
std::complex<double> toneStackResponse(const OstrelDSP& e, double f, double rate)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * 3.141592653589793 * f / rate);
    const MixerChannelStage& m = e.mixer.stage;
    const std::complex<double> num = m.eqB0.value() + z1 * (m.eqB1.value() + z1 * (m.eqB2.value() + z1 * m.eqB3.value()));
    const std::complex<double> den = 1.0 + z1 * (m.eqA1.value() + z1 * (m.eqA2.value() + z1 * m.eqA3.value()));
    return num / den;
}

TEST(MixerChannelModel, ToneStackFilterFollowsTheAnalogDesignAtEveryRate)
{
    const struct
    {
        float low, high;
    } settings[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.3f, 0.8f}};
    for (const auto& s : settings)
    {
        auto engine = mixerEngine(44100.0, 0.5f, s.low, s.high);
        const double a = ld_mixer::lowPotTaper(s.low);
        const double b = ld_mixer::highPotTaper(s.high);
        double num[4], den[4];
        ld_mixer::baxandallNormCoeffs(a, b, num, den);

        // A new rate alone redesigns the filter.
        for (double rate : {44100.0, 96000.0})
        {
            SCOPED_TRACE(testing::Message() << "low " << s.low << " high " << s.high << " rate " << rate);
            engine->prepare(rate);
            const double filterRate = engine->channelOversampling * rate;

            // The digital filter is the stack without its inversion.
            EXPECT_NEAR(std::real(toneStackResponse(*engine, 0.0, filterRate)), -num[3] / den[3], 1e-9);
            for (double f : {100.0, 1000.0, 10000.0})
            {
                const double digitalDb = toDb(std::abs(toneStackResponse(*engine, f, filterRate)));
                EXPECT_NEAR(digitalDb, ld_mixer::eqMagnitudeDb(a, b, f), 0.05) << f << " Hz";
            }
        }
    }
}

TEST(MixerChannelModel, TrimStageGainMatchesTheTrimLaw)
{
    const double rate = 48000.0;
    const double reference = engineGainDb(*mixerEngine(rate), 1000.0, 1e-3);
    EXPECT_NEAR(reference, 0.0, 0.05); // the channel is level-neutral at the knob's centre

    const struct
    {
        float inputGain;
        double amplitude;
        double expectedDb;
    } cases[] = {
        {0.625f, 1e-3, ld_mixer::trimGainDb(0.25)},
        {0.75f, 1e-3, ld_mixer::trimGainDb(0.5)},
        {0.875f, 1e-3, ld_mixer::trimGainDb(0.75)},
        {1.0f, 1e-3, ld_mixer::trimGainDb(1.0)},
        // The lower half of the knob is the cube law: 8 * 0.25^3.
        {0.25f, 0.05, 20.0 * std::log10(0.125)},
    };
    for (const auto& c : cases)
    {
        const double gain = engineGainDb(*mixerEngine(rate, c.inputGain), 1000.0, c.amplitude);
        EXPECT_NEAR(gain - reference, c.expectedDb, 0.05) << "input gain " << c.inputGain;
    }
}

TEST(MixerChannelModel, EqControlsMatchTheirDisplayedLaws)
{
    const double rate = 48000.0;
    const double referenceLow = engineGainDb(*mixerEngine(rate), 100.0, 0.01);
    const double referenceHigh = engineGainDb(*mixerEngine(rate), 10000.0, 0.01);
    const struct
    {
        bool lowBand;
        float control;
    } cases[] = {{true, 0.0f}, {true, 0.25f}, {true, 1.0f}, {false, 0.0f}, {false, 0.75f}, {false, 1.0f}};
    for (const auto& c : cases)
    {
        const float low = c.lowBand ? c.control : 0.5f;
        const float high = c.lowBand ? 0.5f : c.control;
        const double f = c.lowBand ? 100.0 : 10000.0;
        const double gain =
            engineGainDb(*mixerEngine(rate, 0.5f, low, high), f, 0.01) - (c.lowBand ? referenceLow : referenceHigh);
        const double expected = c.lowBand ? ld_mixer::eqLowDb(c.control) : ld_mixer::eqHighDb(c.control);
        EXPECT_NEAR(gain, expected, 0.1) << (c.lowBand ? "low " : "high ") << c.control;
    }
}

TEST(MixerChannelModel, GainModeMovesGainBetweenStagesAndKeepsTheSmallSignalLevel)
{
    auto engine = mixerEngine(48000.0);
    const double clean = engineGainDb(*engine, 1000.0, 0.01);

    // One block after the switch the gain has moved part of the way, not jumped.
    engine->gainMode = true;
    std::vector<float> l(64, 0.0f), r(64, 0.0f);
    engine->processBlock(l.data(), r.data(), 64);
    EXPECT_GT(engine->mixer.stage.hotGain.value() / engine->mixer.stage.hotGainBase, 1.0);
    EXPECT_LT(engine->mixer.stage.hotGain.value() / engine->mixer.stage.hotGainBase, 2.0);

    const double hot = engineGainDb(*engine, 1000.0, 0.01);
    EXPECT_NEAR(engine->mixer.stage.hotGain.value() / engine->mixer.stage.hotGainBase, 2.951209226666386, 1e-12);
    const auto& output = engine->output.mixerOutput.coefficients();
    EXPECT_NEAR(output.driveBase / output.drive, 2.951209226666386, 1e-12);
    EXPECT_NEAR(hot, clean, 0.02);
}

TEST(MixerChannelModel, HissFloorKeepsItsLevelBelow21kHzAtEveryRate)
{
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        SCOPED_TRACE(rate);
        auto engine = mixerEngine(rate);
        const auto n = static_cast<std::size_t>(rate / 2);
        std::vector<double> left(n), right(n);
        for (std::size_t i = 0; i < n; ++i)
        {
            double l = 0.0, r = 0.0;
            engine->processMixerModel(l, r);
            left[i] = l;
            right[i] = r;
        }
        // White hiss: its total level grows with the bandwidth.
        const double expected = 4.4565e-5 * 0.8110653504973809 * std::sqrt(rate / 44100.0);
        EXPECT_NEAR(rms(left, 0), expected, expected * 0.02);
        EXPECT_NEAR(rms(right, 0), expected, expected * 0.02);

        double cross = 0.0, mean = 0.0;
        for (std::size_t i = 0; i < n; ++i)
        {
            cross += left[i] * right[i];
            mean += left[i];
        }
        EXPECT_LT(std::abs(cross / static_cast<double>(n)), 0.05 * expected * expected) << "left and right differ";
        EXPECT_LT(std::abs(mean / static_cast<double>(n)), 0.02 * expected);

        // Clearing the MIXER state restarts the hiss from the seed.
        engine->clearMixerState();
        for (std::size_t i = 0; i < 64; ++i)
        {
            double l = 0.0, r = 0.0;
            engine->processMixerModel(l, r);
            ASSERT_EQ(l, left[i]) << i;
            ASSERT_EQ(r, right[i]) << i;
        }
    }
}

TEST(MixerChannelModel, ConstantInputDecaysToNothing)
{
    for (bool mixer : {true, false})
    {
        auto engine = mixerEngine(44100.0);
        engine->mixerModel = mixer;
        engine->prepare(44100.0);
        const int n = 3 * 44100;
        Stereo dc{std::vector<float>(n, 0.1f), std::vector<float>(n, 0.1f)};
        const auto out = process(*engine, dc, 512);
        double mean = 0.0;
        for (int i = n - 22050; i < n; ++i)
            mean += out.left[static_cast<std::size_t>(i)];
        EXPECT_LT(std::abs(mean / 22050.0), 1e-5) << (mixer ? "MIXER" : "LEGACY");
    }
}

TEST(MixerChannelModel, ExtremeSettingsAndLevelsStayFiniteAndBounded)
{
    const double rate = 44100.0;
    const int n = 44100;
    const struct
    {
        const char* name;
        float inputGain, low, high;
        bool hot;
    } settings[] = {
        {"everything up, HOT", 1.0f, 1.0f, 1.0f, true},
        {"everything up, CLEAN", 1.0f, 1.0f, 1.0f, false},
        {"EQ down", 1.0f, 0.0f, 0.0f, true},
    };
    for (const auto& s : settings)
        for (int signal = 0; signal < 3; ++signal)
        {
            SCOPED_TRACE(testing::Message() << s.name << ", signal " << signal);
            auto engine = mixerEngine(rate, s.inputGain, s.low, s.high, s.hot);
            engine->outputLevel = 1.0f;
            std::vector<float> x(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
            {
                const auto k = static_cast<std::size_t>(i);
                if (signal == 0)
                    x[k] = (i / 200) % 2 == 0 ? 1.0f : -1.0f; // square wave
                else if (signal == 1)
                    x[k] = static_cast<float>(20.0 * std::sin(2.0 * 3.141592653589793 * 50.0 * i / rate));
                else
                    x[k] = i % 2 == 0 ? 1e4f : -1e4f; // at the Nyquist frequency
            }
            const auto out = process(*engine, {x, x}, 256);
            double peak = 0.0;
            for (float v : out.left)
            {
                ASSERT_TRUE(std::isfinite(v));
                peak = std::max(peak, static_cast<double>(std::abs(v)));
            }
            if (signal == 2)
                continue; // far beyond full scale: finite output is all that is asked
            // The output amplifier's clipper and coupling keep steady tones
            // below 1.85; on steep edges the anti-aliased clippers pass half of
            // each sub-sample step undelayed, which may add a short overshoot.
            EXPECT_LT(peak, 3.0);
            EXPECT_GT(rms(out.left, static_cast<std::size_t>(n / 2)), 0.05) << "still passing signal";
        }
}
} // namespace
