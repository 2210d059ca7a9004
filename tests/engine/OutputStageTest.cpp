// The output stage as the host hears it: the limiter's ceiling and its untouched range below the
// knee, the DC blocker's settling, the power switch's fade, and the meters' 0.3 s smoothing.
#include "engine/OutputStage700.h"
#include "engine/PanelControls700.h"
#include "engine/ParamIndex700.h"

#include "EffectsProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>

namespace
{
constexpr double kFs = 48000.0;
constexpr float kPlus6dB = 1.9952623f;
using measure::kPi;
using Signal = std::function<float(size_t, std::uint32_t&)>;

float sine(double amplitude, double freq, size_t n)
{
    return static_cast<float>(amplitude * std::sin(2.0 * kPi * freq * static_cast<double>(n) / kFs));
}

// The DC blocker's own gain at freq: one-pole high-pass at 3.8 Hz, which lifts the treble by a
// hair (2 / 1.9995 at Nyquist).
double blockerGain(double freq)
{
    const auto z1 = std::polar(1.0, -2.0 * kPi * freq / kFs);
    return std::abs((1.0 - z1) / (1.0 - 0.9995 * z1));
}

class OutputStage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fxprobe::defaultPanel(params);
        stage.prepare(kFs);
        configure();
    }

    void configure(float outputGain = 1.0f) { stage.set(panel700::outputStage(params, outputGain)); }
    void setPower(bool on, float outputGain = 1.0f)
    {
        params[pi700::power] = on ? 0.0f : 1.0f;
        configure(outputGain);
    }

    // Feeds `count` samples of sig (left) and sig2 (right, silent if empty) in calls of callLength,
    // appending the output to outL/outR. `after` runs after every call with the samples so far.
    void run(size_t count, const Signal& sig, int callLength = 32, const Signal& sig2 = {},
             const std::function<void(size_t)>& after = {})
    {
        float l[256], r[256];
        for (size_t done = 0; done < count;)
        {
            const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(callLength), count - done));
            for (int i = 0; i < n; ++i)
            {
                l[i] = sig(t, seed);
                r[i] = sig2 ? sig2(t, seed) : 0.0f;
                ++t;
            }
            stage.process(l, r, n);
            outL.insert(outL.end(), l, l + n);
            outR.insert(outR.end(), r, r + n);
            done += static_cast<size_t>(n);
            if (after)
                after(done);
        }
    }

    float params[pi700::kNumPanel] = {};
    OutputStage700 stage;
    std::vector<float> outL, outR;
    size_t t = 0; // input time in samples, continuous across runs
    std::uint32_t seed = 0xC0FFEEu;
};

struct LimiterDrive
{
    const char* name;
    Signal signal;
};

class OutputLimiter : public OutputStage, public ::testing::WithParamInterface<LimiterDrive> {};
} // namespace

// Whatever arrives, at full monitor and +6 dB output, nothing reaches 1.0.
TEST_P(OutputLimiter, NeverReachesFullScale)
{
    params[pi700::monitor] = 1.0f;
    configure(kPlus6dB);
    run(static_cast<size_t>(0.5 * kFs), GetParam().signal, 32, GetParam().signal);
    double peak = 0.0;
    for (const auto* out : {&outL, &outR})
        for (float v : *out)
        {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, static_cast<double>(std::fabs(v)));
        }
    std::printf("%s: output peak %.7f\n", GetParam().name, peak);
    EXPECT_LE(peak, 1.0);
    EXPECT_GT(peak, 0.99); // every drive here is deep in the knee
}

INSTANTIATE_TEST_SUITE_P(
    Drives, OutputLimiter,
    ::testing::Values(
        LimiterDrive{"sine_20V", [](size_t n, std::uint32_t&) { return sine(20.0, 440.0, n); }},
        LimiterDrive{"square_1e6V", [](size_t n, std::uint32_t&) { return (n / 240) % 2 ? 1e6f : -1e6f; }},
        LimiterDrive{"random_1e6V", [](size_t, std::uint32_t& s) { return 1e6f * num700::randomBipolar(s); }},
        LimiterDrive{"random_any_magnitude",
                     [](size_t, std::uint32_t& s) {
                         // Sign and a magnitude anywhere from 1e-3 V to the largest float.
                         const float e = 0.5f * (num700::randomBipolar(s) + 1.0f) * 41.0f - 3.0f;
                         const float m = std::min(std::pow(10.0f, e), FLT_MAX);
                         return num700::randomBipolar(s) < 0.0f ? -m : m;
                     }},
        LimiterDrive{"alternating_float_max", [](size_t n, std::uint32_t&) { return n % 2 ? FLT_MAX : -FLT_MAX; }}),
    [](const auto& info) { return std::string(info.param.name); });

// At the default output gain, full monitor and a 20 V signal: deep in the knee, just under 1.0.
TEST_F(OutputStage, TwentyVoltsAtFullMonitorSitsJustUnderFullScale)
{
    params[pi700::monitor] = 1.0f;
    configure();
    run(static_cast<size_t>(0.2 * kFs), [](size_t n, std::uint32_t&) { return sine(20.0, 440.0, n); });
    const float peak = std::fabs(*std::max_element(outL.begin(), outL.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    std::printf("20 V at full monitor: peak %.7f\n", peak);
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.9999f);
}

// Below 0.85 the stage is a plain gain: a 1 kHz tone keeps its level (after the blocker's own
// response) to a part in 10^5 and gains no harmonics. Past the knee the peaks are bent down and the third harmonic appears.
TEST_F(OutputStage, LinearBelowTheKneeBentAbove)
{
    struct Case
    {
        double peak; // the tone's peak after the gains, before the limiter
        bool linear;
    };
    for (const Case c : {Case{0.1, true}, Case{0.5, true}, Case{0.84, true}, Case{0.95, false}, Case{2.0, false}})
    {
        OutputStage700 s;
        s.prepare(kFs);
        s.set(panel700::outputStage(params, 1.0f)); // monitor 0.7, 0 dB: gain 0.11
        const double amplitude = c.peak / 0.11;
        std::vector<float> l(static_cast<size_t>(kFs)), r(l.size(), 0.0f);
        for (size_t n = 0; n < l.size(); ++n)
            l[n] = sine(amplitude, 1000.0, n);
        for (size_t n = 0; n < l.size(); n += 32)
            s.process(&l[n], &r[n], 32);
        const size_t from = l.size() / 2, count = l.size() / 2; // 500 whole cycles, blocker settled
        const double gain = std::abs(measure::tone(l, from, count, 1000.0, kFs)) / (0.11 * amplitude * blockerGain(1000.0));
        const double third = std::abs(measure::tone(l, from, count, 3000.0, kFs)) / (0.11 * amplitude);
        std::printf("peak %.2f: gain %.6f, third harmonic %.1f dB\n", c.peak, gain, measure::db(third + 1e-30));
        if (c.linear)
        {
            EXPECT_NEAR(gain, 1.0, 1e-5) << c.peak;
            EXPECT_LT(measure::db(third), -100.0) << c.peak;
        }
        else
        {
            EXPECT_LT(gain, 0.999) << c.peak;
            EXPECT_GT(measure::db(third), -60.0) << c.peak;
        }
    }
}

// The knee joins the straight part without a step and keeps rising.
TEST(OutputLimiterCurve, ContinuousAndRising)
{
    EXPECT_FLOAT_EQ(OutputStage700::limit(0.85), 0.85f);
    EXPECT_FLOAT_EQ(OutputStage700::limit(-0.85), -0.85f);
    float prev = OutputStage700::limit(-3.0);
    for (int k = -29999; k <= 30000; ++k)
    {
        const float v = OutputStage700::limit(k * 1e-4);
        EXPECT_GE(v, prev) << k;
        EXPECT_LT(v - prev, 1.01e-4f) << k;
        prev = v;
    }
}

// A DC offset is removed by the 3.8 Hz blocker: the step falls to -60 dB in about 288 ms (time
// constant 2000 samples) and a tone riding on it passes.
TEST_F(OutputStage, DcBlockerRemovesAnOffset)
{
    run(static_cast<size_t>(1.5 * kFs), [](size_t n, std::uint32_t&) { return 2.0f + sine(0.5, 1000.0, n); });
    // The offset alone, by subtracting the tone's run from a second stage without the offset.
    OutputStage700 plain;
    plain.prepare(kFs);
    plain.set(panel700::outputStage(params, 1.0f));
    std::vector<float> l(outL.size()), r(outL.size(), 0.0f);
    for (size_t n = 0; n < l.size(); ++n)
        l[n] = sine(0.5, 1000.0, n);
    for (size_t n = 0; n < l.size(); n += 32)
        plain.process(&l[n], &r[n], 32);

    const double step = outL[0] - l[0];
    double settled = -1.0;
    for (size_t n = 0; n < l.size() && settled < 0.0; ++n)
        if (std::fabs(outL[n] - l[n]) < 1e-3 * std::fabs(step))
            settled = 1e3 * static_cast<double>(n) / kFs;
    std::printf("DC blocker: a 2 V step falls 60 dB in %.1f ms\n", settled);
    EXPECT_GT(settled, 270.0);
    EXPECT_LT(settled, 305.0);

    const size_t from = static_cast<size_t>(kFs), count = static_cast<size_t>(0.5 * kFs);
    double mean = 0.0;
    for (size_t n = from; n < from + count; ++n)
        mean += outL[n] / static_cast<double>(count);
    EXPECT_LT(std::fabs(mean), 1e-4 * 0.11 * 2.0);
    EXPECT_NEAR(std::abs(measure::tone(outL, from, count, 1000.0, kFs)), 0.11 * 0.5 * blockerGain(1000.0), 1e-6);
}

// Power Off fades the output out (time constant 500 samples) and darkens the meters at once; Power
// On brings the same running sound back.
TEST_F(OutputStage, PowerOffFadesOutAndOnResumes)
{
    const Signal tone = [](size_t n, std::uint32_t&) { return sine(4.0, 1000.0, n); };
    run(static_cast<size_t>(0.3 * kFs), tone, 32, tone);
    EXPECT_GT(stage.displayMeter(0), 0.5f);

    const size_t offAt = outL.size();
    setPower(false);
    bool metersDark = true;
    run(static_cast<size_t>(0.3 * kFs), tone, 32, tone,
        [&](size_t) { metersDark = metersDark && stage.displayMeter(0) == 0.0f && stage.displayMeter(1) == 0.0f; });
    EXPECT_TRUE(metersDark);
    EXPECT_GT(stage.meter[0], 0.5f); // the meter itself keeps following, only the display is dark

    // The envelope in 1 ms windows against the level before the switch.
    const double on = 0.11 * 4.0;
    const size_t ms = static_cast<size_t>(kFs / 1000.0);
    double t40 = -1.0, t60 = -1.0;
    for (size_t w = 0; offAt + (w + 1) * ms <= outL.size(); ++w)
    {
        double peak = 0.0;
        for (size_t n = offAt + w * ms; n < offAt + (w + 1) * ms; ++n)
            peak = std::max({peak, static_cast<double>(std::fabs(outL[n])), static_cast<double>(std::fabs(outR[n]))});
        if (t40 < 0.0 && peak < 1e-2 * on)
            t40 = static_cast<double>(w);
        if (t60 < 0.0 && peak < 1e-3 * on)
            t60 = static_cast<double>(w);
    }
    std::printf("power off: -40 dB after %.0f ms, -60 dB after %.0f ms\n", t40, t60);
    EXPECT_GT(t40, 40.0);
    EXPECT_LT(t40, 52.0);
    EXPECT_GT(t60, 65.0);
    EXPECT_LT(t60, 78.0);

    // Back on: the sine that kept running is heard again, fully after a few time constants.
    setPower(true);
    const size_t onAt = outL.size();
    run(static_cast<size_t>(0.3 * kFs), tone, 32, tone);
    EXPECT_GT(stage.displayMeter(0), 0.5f);
    const auto back = measure::tone(outL, onAt + static_cast<size_t>(0.15 * kFs), static_cast<size_t>(0.15 * kFs), 1000.0, kFs);
    const auto before = measure::tone(outL, offAt - static_cast<size_t>(0.15 * kFs), static_cast<size_t>(0.15 * kFs), 1000.0, kFs);
    EXPECT_NEAR(std::abs(back), on * blockerGain(1000.0), 1e-5);
    EXPECT_NEAR(std::arg(back / before), 0.0, 1e-3); // the same running sine, in phase
}

// The meters settle on a quarter of the peak with a 0.3 s time constant, and a host that calls in
// slices of 1 or 7 samples sees the same meter as one calling 32 or 100 at a time.
TEST_F(OutputStage, MetersFollowThePeakWhateverTheCallLength)
{
    const double amplitude = 4.0;
    const Signal tone = [amplitude](size_t n, std::uint32_t&) { return sine(amplitude, 3000.0, n); };
    const size_t grid = 224; // a whole number of 7- and 32-sample calls
    std::vector<std::vector<float>> traces;
    for (int callLength : {32, 1, 7, 100})
    {
        stage = OutputStage700{};
        stage.prepare(kFs);
        configure();
        std::vector<float> trace;
        run(static_cast<size_t>(1.5 * kFs), tone, callLength, {}, [&](size_t done) {
            if (done % grid == 0)
                trace.push_back(stage.displayMeter(0));
        });
        if (callLength == 100) // 100-sample calls land on other instants: compare its end only
        {
            EXPECT_NEAR(stage.displayMeter(0) / traces[0].back(), 1.0, 0.01);
            continue;
        }
        traces.push_back(trace);
        EXPECT_EQ(stage.displayMeter(1), 0.0f); // the silent right channel
    }
    ASSERT_EQ(traces[1].size(), traces[0].size());
    for (size_t k = 0; k < traces[0].size(); ++k)
        for (size_t c = 1; c < traces.size(); ++c)
            EXPECT_NEAR(traces[c][k], traces[0][k], 0.01 * 0.25 * amplitude) << "call set " << c << " at " << k;

    // The time to reach 1 - 1/e of the final quarter-peak reading.
    const double target = 0.25 * amplitude * (1.0 - std::exp(-1.0));
    size_t k = 0;
    while (k < traces[0].size() && traces[0][k] < target)
        ++k;
    const double tau = static_cast<double>((k + 1) * grid) / kFs;
    std::printf("meter: reaches 63%% after %.3f s, reads %.4f for a %.1f V peak\n", tau, traces[0].back(), amplitude);
    EXPECT_NEAR(tau, 0.3, 0.3 * 0.03);
    EXPECT_NEAR(traces[0].back(), 0.25 * amplitude, 0.01 * 0.25 * amplitude);

    // When the tone stops the meter falls back with the same time constant.
    const float from = stage.displayMeter(0);
    run(static_cast<size_t>(0.3 * kFs), [](size_t, std::uint32_t&) { return 0.0f; }, 7);
    EXPECT_NEAR(stage.displayMeter(0) / from, std::exp(-1.0), 0.01);
}

// No NaN or infinity from upstream reaches the host, and the stage goes on working afterwards.
TEST_F(OutputStage, NonFiniteInputBecomesSilence)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    run(300, [&bad](size_t n, std::uint32_t&) { return bad[n % 3]; });
    for (float v : outL)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(stage.displayMeter(0), 0.0f);
    run(static_cast<size_t>(0.1 * kFs), [](size_t n, std::uint32_t&) { return sine(1.0, 1000.0, n); });
    EXPECT_NEAR(std::abs(measure::tone(outL, outL.size() - 2400, 2400, 1000.0, kFs)), 0.11, 1e-3);
}

// Controls gone bad upstream (a monitor level or output gain that is NaN or infinite) give silence,
// never a non-finite sample, and the stage plays again once they are good.
TEST_F(OutputStage, NonFiniteControlsGiveSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float monitor, outputGain;
    } cases[] = {{nan, 1.0f}, {inf, 1.0f}, {-inf, 1.0f}, {0.7f, nan}, {0.7f, inf}, {0.7f, -inf}, {inf, 0.0f}};
    const Signal tone = [](size_t n, std::uint32_t&) { return sine(1.0, 1000.0, n); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "monitor " << c.monitor << ", gain " << c.outputGain);
        outL.clear();
        outR.clear();
        params[pi700::monitor] = c.monitor;
        configure(c.outputGain);
        run(600, tone, 32, tone);
        for (size_t i = 0; i < outL.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << "sample " << i;
            ASSERT_EQ(outL[i], 0.0f) << "sample " << i;
        }
        params[pi700::monitor] = 0.7f;
        configure();
        run(static_cast<size_t>(0.1 * kFs), tone);
        EXPECT_NEAR(std::abs(measure::tone(outL, outL.size() - 2400, 2400, 1000.0, kFs)), 0.11, 1e-3);
    }
}

// Silence in and the blockers at rest: nothing to compute, but a power fade under way goes on, so
// the first sound after switching on in silence comes in at the level the fade has reached.
TEST_F(OutputStage, PowerFadeRunsOnThroughSilence)
{
    const Signal quiet = [](size_t, std::uint32_t&) { return 0.0f; };
    setPower(false);
    run(static_cast<size_t>(0.5 * kFs), quiet, 32, quiet);
    setPower(true);
    run(256, quiet, 32, quiet);
    for (float v : outL)
        ASSERT_EQ(v, 0.0f);
    const size_t at = outL.size();
    const Signal step = [](size_t, std::uint32_t&) { return 1.0f; };
    run(1, step, 1, step);
    // 256 + 1 samples of the 500-sample fade from (almost) nothing.
    const double level = 1.0 - std::pow(1.0 - 0.002, 257.0);
    EXPECT_NEAR(outL[at], 0.11 * level, 1e-4);
    EXPECT_NEAR(outR[at], 0.11 * level, 1e-4);
}
