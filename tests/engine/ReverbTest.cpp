// The spring reverb measured from its impulse response: when the two tanks' echoes arrive, how long
// the tail takes to die away, and how it behaves when driven far harder than any patch should.
#include "engine/PanelControls700.h"
#include "engine/ParamIndex700.h"
#include "engine/Reverb700.h"

#include "EffectsProbe.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>

namespace
{
constexpr double kFo = 96000.0;

std::vector<float> impulseResponse(Reverb700& r, double seconds, double fo = kFo)
{
    std::vector<float> h(static_cast<size_t>(seconds * fo));
    for (size_t n = 0; n < h.size(); ++n)
        h[n] = r.process(n == 0 ? 1.0f : 0.0f);
    return h;
}

// Energy between two times in milliseconds.
double energy(const std::vector<float>& x, double fromMs, double toMs, double fo)
{
    return measure::energy(x, static_cast<size_t>(fromMs * 1e-3 * fo), static_cast<size_t>(toMs * 1e-3 * fo));
}

// The first sample from `fromMs` on at which one tank's output stands 40 dB above everything in
// the millisecond before it: the moment the echo comes back out of the delay line, well before it
// has built up to its peak.
double tankOnsetMs(double fo, Reverb700::Tank Reverb700::*tank, double fromMs)
{
    Reverb700 r;
    r.prepare(fo);
    std::vector<float> out(static_cast<size_t>(0.06 * fo));
    for (size_t n = 0; n < out.size(); ++n)
    {
        r.process(n == 0 ? 1.0f : 0.0f);
        out[n] = (r.*tank).hp;
    }
    const auto window = static_cast<size_t>(1e-3 * fo);
    for (auto n = static_cast<size_t>(fromMs * 1e-3 * fo); n < out.size(); ++n)
        if (std::fabs(out[n]) > 100.0 * measure::peak(out, n - window, n))
            return 1e3 * static_cast<double>(n) / fo;
    return -1.0;
}
} // namespace

// The echoes come back after the tanks' delays in milliseconds, whatever the oversampling.
class ReverbEchoes : public ::testing::TestWithParam<double> {};

TEST_P(ReverbEchoes, ArriveAfterTheTankDelays)
{
    const double fo = GetParam();
    const double t1 = tankOnsetMs(fo, &Reverb700::tank1, 20.0);
    const double t2 = tankOnsetMs(fo, &Reverb700::tank2, 20.0);
    std::printf("fo %.0f: tank echoes return at %.3f ms and %.3f ms\n", fo, t1, t2);
    EXPECT_NEAR(t1, 38.3, 1e3 / fo + 1e-9);
    EXPECT_NEAR(t2, 46.1, 1e3 / fo + 1e-9);

    // In the mono return each echo is a burst far louder than the decaying chirp before it. The
    // all-passes delay its low end by about 2.4 ms (120 samples at 48 kHz) at every rate: the
    // spring's chirp does not shrink as the rate rises.
    Reverb700 r;
    r.prepare(fo);
    const auto h = impulseResponse(r, 0.06, fo);
    for (double echo : {38.3, 46.1})
    {
        const double before = energy(h, echo - 2.0, echo - 0.1, fo);
        const double after = energy(h, echo, echo + 2.0, fo);
        size_t peakAt = static_cast<size_t>((echo - 0.5) * 1e-3 * fo);
        for (size_t n = peakAt; n < static_cast<size_t>((echo + 5.0) * 1e-3 * fo); ++n)
            peakAt = std::fabs(h[n]) > std::fabs(h[peakAt]) ? n : peakAt;
        const double peakMs = 1e3 * static_cast<double>(peakAt) / fo;
        std::printf("  echo at %.1f ms: %.1f dB above the 2 ms before it, peak at %.2f ms\n", echo,
                    10.0 * std::log10(after / before), peakMs);
        EXPECT_GT(after, 100.0 * before) << echo;
        EXPECT_GE(peakMs, echo - 0.05) << echo;
        EXPECT_LE(peakMs, echo + 0.2 + 120.0 * 1e3 / 48000.0) << echo;
        EXPECT_GE(peakMs, echo + 0.5 * 120.0 * 1e3 / 48000.0) << echo; // the chirp is still there
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ReverbEchoes, ::testing::Values(48000.0, 96000.0, 192000.0));

TEST(Reverb, ImpulseResponseDecaysInAboutASecond)
{
    Reverb700 r;
    r.prepare(kFo);
    const auto h = impulseResponse(r, 6.0);

    // Schroeder's backward integral; the decay from -5 to -35 dB, doubled, is the RT60 figure.
    std::vector<double> edc(h.size() + 1, 0.0);
    for (size_t n = h.size(); n-- > 0;)
        edc[n] = edc[n + 1] + static_cast<double>(h[n]) * h[n];
    double t5 = -1.0, t35 = -1.0;
    for (size_t n = 0; n < h.size() && t35 < 0.0; ++n)
    {
        const double level = 10.0 * std::log10(edc[n] / edc[0]);
        if (t5 < 0.0 && level <= -5.0)
            t5 = static_cast<double>(n) / kFo;
        if (level <= -35.0)
            t35 = static_cast<double>(n) / kFo;
    }
    const double rt60 = 2.0 * (t35 - t5);
    std::printf("reverb RT60 (from the -5..-35 dB decay) = %.3f s\n", rt60);
    // 0.76 of the return per trip round a 38-46 ms loop is 60 dB in 0.97-1.16 s; the 3800 Hz
    // low-pass takes the treble down faster.
    EXPECT_GT(rt60, 0.7);
    EXPECT_LT(rt60, 1.2);

    // The tail dies steadily: every 100 ms after the first echoes is quieter than the one before.
    const auto e = measure::blockEnergy(h, static_cast<size_t>(0.1 * kFo));
    for (size_t b = 1; b + 1 < 20; ++b)
        EXPECT_LT(e[b + 1], e[b]) << "window " << b;
    EXPECT_LT(measure::peak(h, static_cast<size_t>(5.0 * kFo)), 1e-12);
}

TEST(Reverb, SendsMixIntoTheTankInput)
{
    float params[pi700::kNumPanel] = {};
    fxprobe::defaultPanel(params);
    Reverb700 r;
    r.prepare(kFo);
    r.set(panel700::reverb(params)); // default: VCA1 at 0.35, the others closed
    EXPECT_FLOAT_EQ(r.input(1.0f, 0.0f, 0.0f), 0.3f * 0.35f);
    EXPECT_FLOAT_EQ(r.input(0.0f, 1.0f, 1.0f), 0.0f);

    const int sends[3] = {pi700::rev_lvl1, pi700::rev_lvl2, pi700::rev_lvl3};
    for (int s = 0; s < 3; ++s)
    {
        float p[pi700::kNumPanel] = {};
        p[sends[s]] = 0.5f;
        r.set(panel700::reverb(p));
        const float sig[3] = {s == 0 ? 2.0f : 0.0f, s == 1 ? 2.0f : 0.0f, s == 2 ? 2.0f : 0.0f};
        EXPECT_FLOAT_EQ(r.input(sig[0], sig[1], sig[2]), 0.3f) << "send " << s;
        EXPECT_FLOAT_EQ(r.input(sig[2], sig[0], sig[1]), 0.0f) << "send " << s;
    }
}

// Driven with 20 V for two seconds the springs saturate but nothing runs away, and once the input
// stops the tail dies and the reverb answers an impulse exactly as a fresh one does.
struct Drive
{
    const char* name;
    std::function<float(size_t, std::uint32_t&)> signal;
};

class ReverbOverdrive : public ::testing::TestWithParam<Drive> {};

TEST_P(ReverbOverdrive, StaysBoundedAndRecovers)
{
    const auto& d = GetParam();
    float params[pi700::kNumPanel] = {};
    params[pi700::rev_lvl1] = params[pi700::rev_lvl2] = params[pi700::rev_lvl3] = 1.0f;
    Reverb700 r;
    r.prepare(kFo);
    r.set(panel700::reverb(params));

    std::uint32_t seed = 0x5eed1234u;
    double peak = 0.0, lineMax = 0.0;
    bool finite = true;
    for (size_t n = 0; n < static_cast<size_t>(2.0 * kFo); ++n)
    {
        const float v = d.signal(n, seed);
        const float out = r.process(r.input(v, v, v));
        finite = finite && std::isfinite(out);
        peak = std::max(peak, static_cast<double>(std::fabs(out)));
        if (n % 97 == 0)
            for (const auto* t : {&r.tank1, &r.tank2})
                for (float s : t->delay)
                    lineMax = std::max(lineMax, static_cast<double>(std::fabs(s)));
    }
    std::printf("%s: return peak %.2f V, delay lines peak %.3f V\n", d.name, peak, lineMax);
    EXPECT_TRUE(finite);
    EXPECT_LE(lineMax, 12.0);
    EXPECT_LT(peak, 100.0);

    double tail = 0.0;
    for (size_t n = 0; n < static_cast<size_t>(6.0 * kFo); ++n)
        tail = std::fabs(r.process(0.0f));
    EXPECT_LT(tail, 1e-9);

    Reverb700 fresh;
    fresh.prepare(kFo);
    const auto want = impulseResponse(fresh, 0.2);
    // Only what is left of the old tail, far below hearing, may differ.
    const auto got = impulseResponse(r, 0.2);
    double diff = 0.0;
    for (size_t n = 0; n < want.size(); ++n)
        diff = std::max(diff, static_cast<double>(std::fabs(got[n] - want[n])));
    EXPECT_LT(diff, 1e-6 * measure::peak(want));
}

INSTANTIATE_TEST_SUITE_P(
    Drives, ReverbOverdrive,
    ::testing::Values(
        Drive{"sine_1kHz", [](size_t n, std::uint32_t&) { return 20.0f * static_cast<float>(std::sin(2.0 * measure::kPi * 1000.0 * n / kFo)); }},
        Drive{"square_100Hz", [](size_t n, std::uint32_t&) { return (n / 480) % 2 ? 20.0f : -20.0f; }},
        Drive{"dc", [](size_t, std::uint32_t&) { return 20.0f; }},
        Drive{"noise", [](size_t, std::uint32_t& s) { return 20.0f * num700::randomBipolar(s); }}),
    [](const auto& info) { return std::string(info.param.name); });

// prepare() resizes the lines for a new rate and forgets everything that was playing.
TEST(Reverb, PrepareClearsAndResizes)
{
    Reverb700 r;
    r.prepare(192000.0);
    std::uint32_t seed = 5u;
    for (int n = 0; n < 50000; ++n)
        r.process(5.0f * num700::randomBipolar(seed));
    r.prepare(kFo);
    EXPECT_EQ(r.tank1.length, 3676);
    EXPECT_EQ(r.tank2.length, 4425);

    Reverb700 fresh;
    fresh.prepare(kFo);
    const auto want = impulseResponse(fresh, 0.3);
    const auto got = impulseResponse(r, 0.3);
    for (size_t n = 0; n < want.size(); ++n)
        ASSERT_EQ(got[n], want[n]) << n;
}

// Once a tail has died away to exactly nothing the reverb stops computing until it hears
// something again. Against one forced to run every sample (denormals flushed, as the processor
// does): the same output bit for bit through the tail, the silence and a second impulse, at the
// rates where the all-passes look back one and two samples.
TEST(Reverb, FallsSilentAndWakesAsIfItHadRunThroughout)
{
    const unsigned savedCsr = _mm_getcsr();
    _mm_setcsr(savedCsr | 0x8040u); // flush to zero, denormals are zero
    for (double fo : {48000.0, 96000.0})
    {
        Reverb700 skipping, running;
        skipping.prepare(fo);
        running.prepare(fo);
        const size_t secondImpulse = static_cast<size_t>(25.0 * fo), end = secondImpulse + static_cast<size_t>(fo);
        size_t silentFrom = 0;
        for (size_t n = 0; n < end; ++n)
        {
            const float in = (n == 0 || n == secondImpulse) ? 1.0f : 0.0f;
            running.silent = false;
            const float want = running.process(in);
            const float got = skipping.process(in);
            ASSERT_EQ(got, want) << fo << " Hz, sample " << n;
            if (skipping.silent && silentFrom == 0)
                silentFrom = n;
        }
        std::printf("[ reverb ] %.0f Hz: silent %.1f s after the impulse\n", fo, static_cast<double>(silentFrom) / fo);
        EXPECT_GT(silentFrom, static_cast<size_t>(2.0 * fo)) << "the tail must not be cut";
        EXPECT_LT(silentFrom, secondImpulse) << "a dead tail must let the reverb rest";
        EXPECT_FALSE(skipping.silent) << "the second impulse wakes it";
    }
    _mm_setcsr(savedCsr);
}
