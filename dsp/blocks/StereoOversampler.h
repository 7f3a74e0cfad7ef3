#pragma once

#include "blocks/StereoLanes.h"

#include <type_traits>

// Four-lane (AVX) filters for two oversamplers side by side, chosen at run
// time where the processor has them (below). Not on
// Windows: MinGW's GCC does not keep the stack 32-byte aligned for spilled
// AVX registers there.
#if defined(LUMADRIFT_SSE2_LANES) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#define STEREO_OVERSAMPLER_WIDE_LANES 1
#endif

// Runs a stereo model at 4 or 8 times the host rate: zero-stuffing
// up-sampler, the model once per sub-sample, down-sampler. Both filters are
// the factor's elliptic low-pass (EllipticOSChain.h): six second-order
// sections in transposed direct form II, left and right as the two lanes of
// one StereoLanes.
//
// For one host sample the up-sampler's state is held in locals across all its
// sub-samples, then the model runs, then the down-sampler likewise; the result
// is the same, rounding for rounding, as interleaving the three per sub-sample,
// since neither filter depends on the model's state. (Interleaving them in one
// loop body was measured slower: the two filters' 24 state vectors and the
// model's no longer fit the registers.) The loops are unrolled per factor.
class StereoOversampler
{
public:
    static constexpr int kMaxFactor = 8;

    StereoOversampler() { prepare(4); }

    // Takes factor 8 (for 8) or 4 (any other value), loads its filter and
    // clears the state.
    void prepare(int factor);

    // Clears both filters' state; keeps the factor.
    void reset();

    // The oversampling factor in use, 4 or 8.
    int getFactor() const { return factor; }

    // Whether processAlongside runs the two oversamplers' filters as the four
    // lanes of AVX registers: on by prepare() where the processor has AVX.
    // Off gives the same bits (tests compare the two).
    void setWideLanes(bool on);
    bool usesWideLanes() const { return wideLanes; }

    // Processes one host sample in place. Sub-sample 0 up-samples n*x and the
    // others 0 (zero stuffing with gain n); model(sub) is called for each
    // sub-sample in order with sub = {left, right} to change in place (a model
    // taking StereoLanes& gets the pair as lanes instead); the host-rate
    // output is the down-sampler's output for the last sub-sample.
    template <class Model>
    void process(double& left, double& right, Model&& model)
    {
        if (factor == 8)
            processAtFactor<8>(left, right, model);
        else
            processAtFactor<4>(left, right, model);
    }

    // Runs this oversampler with `model` and `other` with `otherModel` for one
    // host sample each, sub-sample j of one beside sub-sample j of the other
    // in one loop. Each model's arithmetic is unchanged, so both results are
    // the bits of two process() calls; when both models are long serial
    // chains the processor overlaps them. At one factor the two cascades are
    // the same filter, so with wide lanes each pair of up-samplers and of
    // down-samplers runs as one four-lane cascade: every lane does its own
    // filter's operations in their order, and the pair costs the operations
    // of one. Both oversamplers must share one factor (otherwise they run one
    // after the other).
    template <class Model, class OtherModel>
    void processAlongside(double& left, double& right, Model&& model, StereoOversampler& other, double& otherLeft,
                          double& otherRight, OtherModel&& otherModel)
    {
        if (factor != other.factor)
        {
            process(left, right, model);
            other.process(otherLeft, otherRight, otherModel);
        }
        else if (factor == 8)
            processAlongsideAtFactor<8>(left, right, model, other, otherLeft, otherRight, otherModel);
        else
            processAlongsideAtFactor<4>(left, right, model, other, otherLeft, otherRight, otherModel);
    }

private:
    static constexpr int kNumSections = 6;

    // Rows (b0, b1, b2, a1, a2) of one section in both lanes, a0 = 1 implied.
    struct SectionCoeffs
    {
        StereoLanes b0, b1, b2, a1, a2;
    };

    // The two state values of each section.
    struct Sections
    {
        StereoLanes s1[kNumSections], s2[kNumSections];
    };

    template <int n, class Model>
    void processAtFactor(double& left, double& right, Model& model)
    {
        StereoLanes sub[n];
        upsample<n>(left, right, sub);
        for (int j = 0; j < n; ++j)
            runModel(model, sub[j]);
        downsample<n>(sub).store(left, right);
    }

    template <int n, class Model, class OtherModel>
    void processAlongsideAtFactor(double& left, double& right, Model& model, StereoOversampler& other,
                                  double& otherLeft, double& otherRight, OtherModel& otherModel)
    {
        StereoLanes sub[n], otherSub[n];
#if defined(STEREO_OVERSAMPLER_WIDE_LANES)
        if (wideLanes)
            upsampleBothWide<n>(left, right, sub, other, otherLeft, otherRight, otherSub);
        else
#endif
        {
            upsample<n>(left, right, sub);
            other.upsample<n>(otherLeft, otherRight, otherSub);
        }

        for (int j = 0; j < n; ++j)
        {
            runModel(model, sub[j]);
            runModel(otherModel, otherSub[j]);
        }

#if defined(STEREO_OVERSAMPLER_WIDE_LANES)
        if (wideLanes)
            downsampleBothWide<n>(sub, left, right, other, otherSub, otherLeft, otherRight);
        else
#endif
        {
            downsample<n>(sub).store(left, right);
            other.downsample<n>(otherSub).store(otherLeft, otherRight);
        }
    }

#if defined(STEREO_OVERSAMPLER_WIDE_LANES)
    // The up- and down-samplers of this oversampler (lanes 0-1) and `other`
    // (lanes 2-3) as one four-lane cascade, for one host sample each.
    template <int n>
    void upsampleBothWide(double left, double right, StereoLanes (&sub)[n], StereoOversampler& other,
                          double otherLeft, double otherRight, StereoLanes (&otherSub)[n]);
    template <int n>
    void downsampleBothWide(const StereoLanes (&sub)[n], double& left, double& right, StereoOversampler& other,
                            const StereoLanes (&otherSub)[n], double& otherLeft, double& otherRight);
    friend struct WideCascade;
#endif

    // The up-sampler for one host sample: n sub-samples from n*x, 0, 0, ...
    template <int n>
    void upsample(double left, double right, StereoLanes (&sub)[n])
    {
        Sections state = upState;
        StereoLanes x = StereoLanes::of(n * left, n * right);
        for (int j = 0; j < n; ++j)
        {
            sub[j] = runSections(x, state);
            x = StereoLanes::zero();
        }
        upState = state;
    }

    // The down-sampler for one host sample: its output for the last sub-sample.
    template <int n>
    StereoLanes downsample(const StereoLanes (&sub)[n])
    {
        Sections state = downState;
        StereoLanes y = StereoLanes::zero();
        for (int j = 0; j < n; ++j)
            y = runSections(sub[j], state);
        downState = state;
        return y;
    }

    // model(sub) on one sub-sample, as lanes or as a {left, right} array.
    template <class Model>
    static void runModel(Model& model, StereoLanes& sub)
    {
        if constexpr (std::is_invocable_v<Model&, StereoLanes&>)
            model(sub);
        else
        {
            double pair[2];
            sub.store(pair);
            model(pair);
            sub = StereoLanes::load(pair);
        }
    }

    // One sample through the six sections; returns the cascade's output.
    StereoLanes runSections(StereoLanes x, Sections& state) const
    {
        for (int k = 0; k < kNumSections; ++k)
        {
            const SectionCoeffs& c = coeffs[k];
            const StereoLanes y = c.b0 * x + state.s1[k];
            state.s1[k] = c.b1 * x - c.a1 * y + state.s2[k];
            state.s2[k] = c.b2 * x - c.a2 * y;
            x = y;
        }
        return x;
    }

    int factor = 4;
    bool wideLanes = false;
    SectionCoeffs coeffs[kNumSections];
    Sections upState, downState;
};

// ---- Two oversamplers' filters as one four-lane cascade ------------------

#if defined(STEREO_OVERSAMPLER_WIDE_LANES)
#include <immintrin.h>

// Only these functions are compiled for AVX, and without FMA: every lane
// does the two-lane cascade's multiplies and adds (runSections) in the same
// order, so it rounds exactly as that filter alone.
#define WIDE_LANES __attribute__((target("avx")))

struct WideCascade
{
    static constexpr int kNumSections = StereoOversampler::kNumSections;

    // The section states of two oversamplers' filters, lanes 0-1 the first's.
    struct Sections
    {
        __m256d s1[kNumSections], s2[kNumSections];
    };

    WIDE_LANES static __m256d joined(StereoLanes low, StereoLanes high)
    {
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(low.v), high.v, 1);
    }

    WIDE_LANES static StereoLanes lowHalf(__m256d v) { return {_mm256_castpd256_pd128(v)}; }
    WIDE_LANES static StereoLanes highHalf(__m256d v) { return {_mm256_extractf128_pd(v, 1)}; }

    WIDE_LANES static Sections joined(const StereoOversampler::Sections& low, const StereoOversampler::Sections& high)
    {
        Sections wide;
        for (int k = 0; k < kNumSections; ++k)
        {
            wide.s1[k] = joined(low.s1[k], high.s1[k]);
            wide.s2[k] = joined(low.s2[k], high.s2[k]);
        }
        return wide;
    }

    WIDE_LANES static void split(const Sections& wide, StereoOversampler::Sections& low,
                                 StereoOversampler::Sections& high)
    {
        for (int k = 0; k < kNumSections; ++k)
        {
            low.s1[k] = lowHalf(wide.s1[k]);
            high.s1[k] = highHalf(wide.s1[k]);
            low.s2[k] = lowHalf(wide.s2[k]);
            high.s2[k] = highHalf(wide.s2[k]);
        }
    }

    // StereoOversampler::runSections in four lanes; both filters share the
    // coefficients (one factor, one table).
    WIDE_LANES static __m256d runSections(const StereoOversampler& filter, __m256d x, Sections& state)
    {
        for (int k = 0; k < kNumSections; ++k)
        {
            const StereoOversampler::SectionCoeffs& c = filter.coeffs[k];
            const __m256d b0 = _mm256_broadcast_pd(&c.b0.v), b1 = _mm256_broadcast_pd(&c.b1.v),
                          b2 = _mm256_broadcast_pd(&c.b2.v), a1 = _mm256_broadcast_pd(&c.a1.v),
                          a2 = _mm256_broadcast_pd(&c.a2.v);
            const __m256d y = _mm256_add_pd(_mm256_mul_pd(b0, x), state.s1[k]);
            state.s1[k] = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(b1, x), _mm256_mul_pd(a1, y)), state.s2[k]);
            state.s2[k] = _mm256_sub_pd(_mm256_mul_pd(b2, x), _mm256_mul_pd(a2, y));
            x = y;
        }
        return x;
    }
};

template <int n>
WIDE_LANES inline void StereoOversampler::upsampleBothWide(double left, double right, StereoLanes (&sub)[n],
                                                    StereoOversampler& other, double otherLeft, double otherRight,
                                                    StereoLanes (&otherSub)[n])
{
    WideCascade::Sections state = WideCascade::joined(upState, other.upState);
    __m256d x = _mm256_set_pd(n * otherRight, n * otherLeft, n * right, n * left);
    for (int j = 0; j < n; ++j)
    {
        const __m256d y = WideCascade::runSections(*this, x, state);
        sub[j] = WideCascade::lowHalf(y);
        otherSub[j] = WideCascade::highHalf(y);
        x = _mm256_setzero_pd();
    }
    WideCascade::split(state, upState, other.upState);
}

template <int n>
WIDE_LANES inline void StereoOversampler::downsampleBothWide(const StereoLanes (&sub)[n], double& left, double& right,
                                                      StereoOversampler& other, const StereoLanes (&otherSub)[n],
                                                      double& otherLeft, double& otherRight)
{
    WideCascade::Sections state = WideCascade::joined(downState, other.downState);
    __m256d y = _mm256_setzero_pd();
    for (int j = 0; j < n; ++j)
        y = WideCascade::runSections(*this, WideCascade::joined(sub[j], otherSub[j]), state);
    WideCascade::split(state, downState, other.downState);
    WideCascade::lowHalf(y).store(left, right);
    WideCascade::highHalf(y).store(otherLeft, otherRight);
}
#endif
