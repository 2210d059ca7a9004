// The oversampling decimators: the half-band design, the pass band a musician hears (level and
// delay of a tone), the rejection of everything that would otherwise fold below the host's Nyquist
// frequency, and the real-time promises (chunking, re-preparing, no allocation, recovery from a non-finite burst).
#include "engine/Decimator.h"
#include "engine/Engine700.h"
#include "engine/HalfbandFir.h"
#include "engine/Numeric700.h"

#include "Measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

// Counts heap allocations while a test holds the window open. GCC cannot see that the replaced
// operator new below is malloc, so it would warn about every matching free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace
{
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
} // namespace

void* operator new(std::size_t size)
{
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{
using measure::db;
using measure::fitTone;
using measure::rms;

const double kPi = 3.14159265358979323846;

std::vector<float> sine(double freq, double rate, int count, double amp, double phase = 0.0)
{
    std::vector<float> x(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(amp * std::sin(2.0 * kPi * freq * i / rate + phase));
    return x;
}

std::vector<float> noise(std::uint32_t seed, int count, float amp)
{
    std::uint32_t state = seed;
    std::vector<float> x(static_cast<size_t>(count));
    for (auto& v : x)
        v = amp * num700::randomBipolar(state);
    return x;
}

// Runs a freshly prepared decimator over the whole input in one call.
std::vector<float> decimate(int factor, const std::vector<float>& in)
{
    Decimator d;
    d.prepare(factor);
    std::vector<float> out(in.size() / static_cast<size_t>(factor), 0.0f);
    d.process(in.data(), out.data(), static_cast<int>(out.size()));
    return out;
}

// ---------------------------------------------------------------------------------------------
// The filter design

// Reference: I0(x) = (1/pi) x integral over 0..pi of e^(x cos t) dt. The integrand is smooth and
// periodic, so the trapezoid rule with a few hundred points is exact to rounding.
double besselI0Reference(double x)
{
    const int points = 400;
    long double sum = 0.0L;
    for (int i = 0; i < points; ++i)
        sum += std::exp(static_cast<long double>(x) * std::cos(kPi * (i + 0.5) / points));
    return static_cast<double>(sum / points);
}

TEST(HalfbandFir, BesselI0MatchesTheFunction)
{
    EXPECT_EQ(HalfbandFir::besselI0(0.0), 1.0);
    EXPECT_NEAR(HalfbandFir::besselI0(1.0), 1.2660658777520082, 1e-15);
    for (double x : {0.25, 1.0, 2.5, 5.0, 7.0, 9.0, 12.0, 15.0})
    {
        EXPECT_NEAR(HalfbandFir::besselI0(x) / besselI0Reference(x), 1.0, 1e-13) << "x = " << x;
#if defined(__cpp_lib_math_special_functions)
        EXPECT_NEAR(HalfbandFir::besselI0(x) / std::cyl_bessel_i(0.0, x), 1.0, 1e-14) << "x = " << x;
#endif
    }
    EXPECT_NEAR(HalfbandFir::besselI0(9.0), 1093.5883545113745, 1e-9);
    EXPECT_EQ(HalfbandFir::besselI0(-3.0), HalfbandFir::besselI0(3.0));
}

struct DesignCase
{
    int taps;
    double beta;
    int expectedCount;
    double maxDcError; // |sum of taps - 1|
};

class HalfbandDesign : public ::testing::TestWithParam<DesignCase> {};

TEST_P(HalfbandDesign, IsAnOddSymmetricHalfbandWithUnityDcGain)
{
    const auto& c = GetParam();
    HalfbandFir f;
    f.design(c.taps, c.beta);
    ASSERT_EQ(f.tapCount, c.expectedCount);
    ASSERT_EQ(f.taps.size(), static_cast<size_t>(c.expectedCount));
    EXPECT_GE(f.history.size(), f.taps.size() + 1) << "room for every input the taps reach";
    EXPECT_EQ(f.position, 0);

    const int m = f.tapCount / 2;
    EXPECT_EQ(f.taps[static_cast<size_t>(m)], 0.5f) << "the window is 1 at the centre";
    double sum = 0.0;
    for (int i = 0; i < f.tapCount; ++i)
    {
        const float t = f.taps[static_cast<size_t>(i)];
        EXPECT_EQ(t, f.taps[static_cast<size_t>(f.tapCount - 1 - i)]) << "tap " << i;
        const int offset = std::abs(i - m);
        if (offset != 0 && offset % 2 == 0)
        {
            EXPECT_LT(std::fabs(t), 1e-12f) << "tap " << i << " should be a half-band zero";
        }
        if (offset % 2 == 1)
        {
            EXPECT_GT(std::fabs(t), 1e-7f) << "tap " << i;
        }
        sum += t;
    }
    std::printf("[ design ] %d taps, beta %.0f: DC gain 1 %+.3g\n", f.tapCount, c.beta, sum - 1.0);
    EXPECT_NEAR(sum, 1.0, c.maxDcError);
}

INSTANTIATE_TEST_SUITE_P(Designs, HalfbandDesign,
                         ::testing::Values(DesignCase{95, 9.0, 95, 1e-5}, DesignCase{31, 7.0, 31, 1e-4},
                                           DesignCase{94, 9.0, 95, 1e-5}, DesignCase{30, 7.0, 31, 1e-4}));

TEST(HalfbandFir, DesignClearsTheHistory)
{
    HalfbandFir f;
    f.design(95, 9.0);
    const auto in = noise(11, 202, 5.0f);
    std::vector<float> out(101);
    f.decimate<false>(in.data(), out.data(), 101);
    ASSERT_NE(f.position, 0);
    f.design(95, 9.0);
    EXPECT_EQ(f.position, 0);
    for (float h : f.history)
        ASSERT_EQ(h, 0.0f);
}

TEST(HalfbandFir, DegenerateSizesStayFiniteOrSilent)
{
    // A single tap has no window (c / M is 0 / 0): it must come out as the bare centre, not NaN.
    for (int taps : {0, 1})
    {
        HalfbandFir f;
        f.design(taps, 9.0);
        ASSERT_EQ(f.tapCount, 1);
        EXPECT_EQ(f.taps[0], 0.5f);
    }
    // Never designed, or designed with a negative count: silence, and added output left alone.
    for (bool designNegative : {false, true})
    {
        HalfbandFir f;
        if (designNegative)
            f.design(-4, 9.0);
        EXPECT_EQ(f.tapCount, 0);
        const auto in = noise(3, 64, 5.0f);
        std::vector<float> written(32, 7.0f), added(32, 7.0f);
        f.decimate<false>(in.data(), written.data(), 32);
        f.decimate<true>(in.data(), added.data(), 32);
        for (int j = 0; j < 32; ++j)
        {
            EXPECT_EQ(written[static_cast<size_t>(j)], 0.0f);
            EXPECT_EQ(added[static_cast<size_t>(j)], 7.0f);
        }
    }
}

// The plain convolution the fast filter must reproduce: every tap, in double precision, over the
// inputs up to and including the even one each output follows (silence before the first).
std::vector<double> referenceDecimate(const std::vector<float>& taps, const std::vector<float>& in)
{
    std::vector<double> out(in.size() / 2, 0.0);
    for (size_t j = 0; j < out.size(); ++j)
        for (size_t k = 0; k < taps.size() && k <= 2 * j; ++k)
            out[j] += static_cast<double>(taps[k]) * in[2 * j - k];
    return out;
}

// Tap counts whose registers come out whole and ones that leave a short last group, and counts too
// small for a register at all; the outputs come in uneven calls.
TEST(HalfbandFir, MatchesThePlainConvolution)
{
    for (int taps : {95, 31, 33, 13, 7, 5, 3, 1})
    {
        HalfbandFir f;
        f.design(taps, 9.0);
        const auto in = noise(static_cast<std::uint32_t>(40 + taps), 2 * 600, 5.0f);
        const auto expected = referenceDecimate(f.taps, in);
        std::vector<float> got(expected.size(), 0.0f);
        std::uint32_t rng = 5;
        for (int done = 0, n = static_cast<int>(got.size()); done < n;)
        {
            const int len = std::min(n - done, 1 + static_cast<int>(num700::xorshift32(rng) % 40u));
            f.decimate<false>(in.data() + 2 * done, got.data() + done, len);
            done += len;
        }
        for (size_t j = 0; j < got.size(); ++j)
            ASSERT_NEAR(got[j], expected[j], 2e-5) << taps << " taps, output " << j;
    }
}

// The pair on the baseline instruction set, and where the processor has it on AVX2, whose dot
// products must round exactly as the baseline does.
struct PairPath
{
    const char* name;
    void (*run)(Decimator&, Decimator&, const float*, const float*, float*, float*, int);
};

static std::vector<PairPath> pairPaths()
{
    std::vector<PairPath> paths{{"baseline", &Decimator::processPair}};
#if defined(__x86_64__)
    if (Engine700::wideLanesAvailable())
        paths.push_back({"avx2", &Decimator::processPairWide});
#endif
    return paths;
}

TEST(Decimator, APairMatchesEachChannelAlone)
{
    for (const PairPath& path : pairPaths())
    {
        for (int factor : {1, 2, 4, 8})
        {
            const int n = 300;
            const auto inL = noise(static_cast<std::uint32_t>(200 + factor), n * factor, 5.0f);
            const auto inR = noise(static_cast<std::uint32_t>(300 + factor), n * factor, 5.0f);
            const auto aloneL = decimate(factor, inL), aloneR = decimate(factor, inR);
            Decimator l, r;
            l.prepare(factor);
            r.prepare(factor);
            std::vector<float> outL(static_cast<size_t>(n), 0.0f), outR(static_cast<size_t>(n), 0.0f);
            for (int done = 0; done < n; done += 30)
            {
                const size_t in = static_cast<size_t>(done * factor);
                path.run(l, r, inL.data() + in, inR.data() + in, outL.data() + done, outR.data() + done, 30);
            }
            for (size_t j = 0; j < static_cast<size_t>(n); ++j)
            {
                ASSERT_EQ(outL[j], aloneL[j]) << path.name << " " << factor << "x left " << j;
                ASSERT_EQ(outR[j], aloneR[j]) << path.name << " " << factor << "x right " << j;
            }
        }
        // Decimators of different factors still each do their own work.
        Decimator two, four;
        two.prepare(2);
        four.prepare(4);
        const auto in2 = noise(7, 64 * 2, 5.0f), in4 = noise(8, 64 * 4, 5.0f);
        std::vector<float> out2(64, 0.0f), out4(64, 0.0f);
        path.run(two, four, in2.data(), in4.data(), out2.data(), out4.data(), 64);
        const auto alone2 = decimate(2, in2), alone4 = decimate(4, in4);
        for (size_t j = 0; j < 64; ++j)
        {
            ASSERT_EQ(out2[j], alone2[j]) << path.name << " " << j;
            ASSERT_EQ(out4[j], alone4[j]) << path.name << " " << j;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Stage choice

TEST(Decimator, ChoosesStagesByFactor)
{
    const struct
    {
        int factor, stages;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {16, 3}};
    for (const auto& c : cases)
    {
        Decimator d;
        d.prepare(c.factor);
        ASSERT_EQ(d.stageCount, c.stages) << "factor " << c.factor;
        for (int s = 0; s < c.stages; ++s)
            EXPECT_EQ(d.stages[s].tapCount, s == c.stages - 1 ? 95 : 31) << "factor " << c.factor << " stage " << s;
        EXPECT_EQ(d.scratch.size(), 65536u);
    }
}

// ---------------------------------------------------------------------------------------------
// What comes through

TEST(Decimator, Factor1PassesTheSumSampleForSample)
{
    const auto in = noise(5, 1000, 5.0f);
    const auto out = decimate(1, in);
    ASSERT_EQ(out.size(), in.size());
    for (size_t j = 0; j < in.size(); ++j)
        ASSERT_EQ(out[j], in[j]) << j;
}

TEST(Decimator, AddsIntoTheOutput)
{
    for (int factor : {1, 2, 4})
    {
        const auto in = noise(17, 256 * factor, 5.0f);
        const auto alone = decimate(factor, in);
        Decimator d;
        d.prepare(factor);
        std::vector<float> out(256, 1.25f);
        d.process(in.data(), out.data(), 256);
        for (size_t j = 0; j < out.size(); ++j)
            ASSERT_EQ(out[j], 1.25f + alone[j]) << "factor " << factor << " sample " << j;
    }
}

struct DelayCase
{
    int factor;
    double expectedDelay; // oversampled samples
};

class DecimatorTone : public ::testing::TestWithParam<DelayCase> {};

// A 1 kHz tone at 48 kHz comes out at its own level, delayed by the filters' centre taps.
TEST_P(DecimatorTone, KeepsLevelAndDelaysByTheCentreTaps)
{
    const auto& c = GetParam();
    const double base = 48000.0, rate = base * c.factor, freq = 1000.0, amp = 5.0, phase = 0.3;
    const auto out = decimate(c.factor, sine(freq, rate, 24000 * c.factor, amp, phase));
    const measure::FittedTone t = fitTone(out, 200, freq, base);
    // Output j follows input c.factor x j, so a delay of D input samples lags the phase by w D.
    double lag = phase - t.phase;
    while (lag < 0)
        lag += 2.0 * kPi;
    const double delay = lag / (2.0 * kPi * freq) * rate;
    const double gainDb = db(t.amplitude / amp);
    std::printf("[ tone   ] %dx: 1 kHz gain %+.6f dB, delay %.4f oversampled samples\n", c.factor, gainDb,
                delay);
    EXPECT_NEAR(gainDb, 0.0, 0.001);
    EXPECT_NEAR(delay, c.expectedDelay, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Factors, DecimatorTone, ::testing::Values(DelayCase{2, 47.0}, DelayCase{4, 109.0}));

TEST(Decimator, ImpulseAtFactor2PeaksAfter47Samples)
{
    // An impulse at oversampled index 1 meets the centre tap (0.5) when 2j - 1 = 47.
    std::vector<float> in(400, 0.0f);
    in[1] = 1.0f;
    const auto out = decimate(2, in);
    const auto peak = std::max_element(out.begin(), out.end(),
                                       [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(peak - out.begin(), 24);
    EXPECT_EQ(*peak, 0.5f);
}

class DecimatorPassBand : public ::testing::TestWithParam<int> {};

// Level across the audible band, DC to 20 kHz at a 48 kHz host rate.
TEST_P(DecimatorPassBand, RippleIsInaudible)
{
    const int factor = GetParam();
    const double base = 48000.0, rate = base * factor, amp = 5.0;
    std::vector<float> dc(static_cast<size_t>(4000 * factor), static_cast<float>(amp));
    const auto dcOut = decimate(factor, dc);
    double lo = db(dcOut.back() / amp), hi = lo;
    for (double f = 250.0; f <= 20000.0; f += 250.0)
    {
        const auto out = decimate(factor, sine(f, rate, 6000 * factor, amp));
        const double g = db(fitTone(out, 200, f, base).amplitude / amp);
        lo = std::min(lo, g);
        hi = std::max(hi, g);
    }
    std::printf("[ ripple ] %dx: gain 0..20 kHz between %+.6f and %+.6f dB (ripple %.6f dB)\n", factor, lo, hi,
                hi - lo);
    EXPECT_GT(lo, -0.003);
    EXPECT_LT(hi, 0.003);
}

INSTANTIATE_TEST_SUITE_P(Factors, DecimatorPassBand, ::testing::Values(2, 4));

struct RejectionBand
{
    int factor;
    double lo, hi; // Hz at the oversampled rate, 48 kHz x factor
    double minDb;  // attenuation at least, over the whole band
};

class DecimatorRejection : public ::testing::TestWithParam<RejectionBand> {};

// A tone above the host's Nyquist frequency would fold down into the audible band. Tones are swept
// across the band in 125 Hz steps; what is left of each after the filters is measured against the
// tone's own level, and the worst one counts.
TEST_P(DecimatorRejection, AttenuatesWhatWouldFold)
{
    const auto& c = GetParam();
    const double rate = 48000.0 * c.factor, amp = 5.0;
    double worst = 1e9, worstFreq = 0.0;
    for (double f = c.lo; f <= c.hi; f += 125.0)
    {
        const auto out = decimate(c.factor, sine(f, rate, 4000 * c.factor, amp, 0.7));
        const double attenuation = -db(rms(out, 200, out.size()) / (amp / std::sqrt(2.0)));
        if (attenuation < worst)
        {
            worst = attenuation;
            worstFreq = f;
        }
    }
    std::printf("[ reject ] %dx: %5.1f..%5.1f kHz down at least %.1f dB (worst at %.2f kHz)\n", c.factor,
                c.lo / 1000, c.hi / 1000, worst, worstFreq / 1000);
    EXPECT_GE(worst, c.minDb);
}

// Half-band filters fold at a quarter of their input rate (24 kHz at 2x) with 6 dB of loss there;
// the 95-tap stage reaches its stop band about 3 kHz above. At 4x the 31-tap first stage alone
// guards 72..96 kHz, which it folds to 24..0 kHz where the second stage lets it through.
INSTANTIATE_TEST_SUITE_P(Bands, DecimatorRejection,
                         ::testing::Values(RejectionBand{2, 26000, 26000, 30}, RejectionBand{2, 27000, 48000, 88},
                                           RejectionBand{4, 26000, 26000, 30}, RejectionBand{4, 27000, 62000, 88},
                                           RejectionBand{4, 62000, 96000, 75}));

// ---------------------------------------------------------------------------------------------
// Real-time behaviour

TEST(Decimator, ChunkedCallsMatchOneLongCall)
{
    for (int factor : {1, 2, 4, 8})
    {
        // Longer than one scratch area holds at 4x and 8x, so the long call is cut internally too.
        const int n = 20000;
        const auto in = noise(static_cast<std::uint32_t>(100 + factor), n * factor, 5.0f);
        const auto whole = decimate(factor, in);

        Decimator d;
        d.prepare(factor);
        std::vector<float> pieces(static_cast<size_t>(n), 0.0f);
        std::uint32_t rng = 77;
        for (int done = 0; done < n;)
        {
            const int len = std::min(n - done, 1 + static_cast<int>(num700::xorshift32(rng) % 32u));
            d.process(in.data() + static_cast<size_t>(done) * factor, pieces.data() + done, len);
            done += len;
        }
        for (int j = 0; j < n; ++j)
            ASSERT_EQ(pieces[static_cast<size_t>(j)], whole[static_cast<size_t>(j)])
                << "factor " << factor << " sample " << j;
    }
}

TEST(Decimator, RePreparingStartsFromSilence)
{
    Decimator d;
    const int sequence[] = {2, 4, 2, 1, 4};
    const auto loud = noise(9, 64 * 4, 10.0f);
    const auto probe = noise(10, 64 * 4, 5.0f);
    for (int factor : sequence)
    {
        // Leave the filters full of sound, then switch.
        std::vector<float> out(64, 0.0f);
        d.process(loud.data(), out.data(), 64);
        d.prepare(factor);

        std::vector<float> silent(static_cast<size_t>(64 * factor), 0.0f);
        std::vector<float> quiet(64, 0.0f);
        d.process(silent.data(), quiet.data(), 64);
        for (float v : quiet)
            ASSERT_EQ(v, 0.0f) << "switched to " << factor << "x";

        // And from there it behaves exactly like a new decimator.
        d.prepare(factor);
        std::vector<float> got(64, 0.0f);
        d.process(probe.data(), got.data(), 64);
        const auto fresh = decimate(factor, std::vector<float>(probe.begin(), probe.begin() + 64 * factor));
        for (int j = 0; j < 64; ++j)
            ASSERT_EQ(got[static_cast<size_t>(j)], fresh[static_cast<size_t>(j)]) << factor << "x sample " << j;
    }
}

TEST(Decimator, NeitherProcessNorPrepareAllocatesAfterTheFirstPrepare)
{
    Decimator d;
    d.prepare(4);
    const auto in = noise(21, 32 * 4 * 50, 5.0f);
    std::vector<float> out(32, 0.0f);
    const float* scratchData = d.scratch.data();
    std::vector<size_t> capacities;
    for (const auto& s : d.stages)
        capacities.insert(capacities.end(), {s.taps.capacity(), s.history.capacity()});

    gAllocations = 0;
    gCounting = true;
    for (int factor : {4, 2, 1, 2, 4, 1, 4})
    {
        d.prepare(factor);
        for (int call = 0; call < 50 / factor; ++call)
            d.process(in.data() + static_cast<size_t>(call) * 32 * factor, out.data(), 1 + call % 32);
    }
    gCounting = false;

    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(d.scratch.data(), scratchData);
    size_t k = 0;
    for (const auto& s : d.stages)
    {
        EXPECT_EQ(s.taps.capacity(), capacities[k++]);
        EXPECT_EQ(s.history.capacity(), capacities[k++]);
    }
}

TEST(Decimator, RecoversFromANonFiniteBurst)
{
    // A NaN or infinity that reaches the decimator leaves it once it has passed every history.
    for (int factor : {2, 4})
    {
        const int n = 256;
        auto in = noise(41, n * factor, 5.0f);
        in[10] = std::numeric_limits<float>::quiet_NaN();
        in[11] = std::numeric_limits<float>::infinity();
        in[12] = -std::numeric_limits<float>::infinity();
        const auto out = decimate(factor, in);
        int lastBad = -1;
        for (int j = 0; j < n; ++j)
            if (!std::isfinite(out[static_cast<size_t>(j)]))
                lastBad = j;
        std::printf("[ burst  ] %dx: last non-finite output at host sample %d\n", factor, lastBad);
        EXPECT_GE(lastBad, 0);
        EXPECT_LT(lastBad, 64);
    }
}
} // namespace

// Silence in with a silent history costs nothing and gives exactly nothing; the sound that follows
// comes out as from a freshly prepared decimator, bit for bit, whatever the silence did to the
// filters' positions.
TEST(Decimator, SoundAfterSilenceMatchesAFreshDecimator)
{
    for (int factor : {2, 4})
    {
        const int calls = 40, n = 32, per = n * factor;
        const auto burstL = noise(static_cast<std::uint32_t>(60 + factor), per * calls, 5.0f);
        const auto burstR = noise(static_cast<std::uint32_t>(70 + factor), per * calls, 5.0f);
        const std::vector<float> silence(static_cast<size_t>(per), 0.0f);
        Decimator l, r, freshL, freshR;
        for (Decimator* d : {&l, &r, &freshL, &freshR})
            d->prepare(factor);

        std::vector<float> outL(static_cast<size_t>(n)), outR(static_cast<size_t>(n));
        auto call = [&](Decimator& a, Decimator& b, const float* inL, const float* inR) {
            std::fill(outL.begin(), outL.end(), 0.0f);
            std::fill(outR.begin(), outR.end(), 0.0f);
            Decimator::processPair(a, b, inL, inR, outL.data(), outR.data(), n);
        };
        // Sound, then 37 calls of silence (an odd count moves the filters' positions on).
        for (int c = 0; c < calls; ++c)
            call(l, r, burstL.data() + c * per, burstR.data() + c * per);
        for (int c = 0; c < 37; ++c)
        {
            call(l, r, silence.data(), silence.data());
            if (c > 4)
                for (int j = 0; j < n; ++j)
                {
                    ASSERT_EQ(outL[static_cast<size_t>(j)], 0.0f) << factor << "x call " << c;
                }
        }
        for (int c = 0; c < calls; ++c)
        {
            call(freshL, freshR, burstL.data() + c * per, burstR.data() + c * per);
            const std::vector<float> wantL = outL, wantR = outR;
            call(l, r, burstL.data() + c * per, burstR.data() + c * per);
            for (int j = 0; j < n; ++j)
            {
                ASSERT_EQ(outL[static_cast<size_t>(j)], wantL[static_cast<size_t>(j)]) << factor << "x call " << c;
                ASSERT_EQ(outR[static_cast<size_t>(j)], wantR[static_cast<size_t>(j)]) << factor << "x call " << c;
            }
        }
    }
}
