// The two voltage-controlled filters as a musician hears them: sines through the pass band and the
// stop band, slopes in dB per octave, resonance that turns into a steady oscillation from the noise
// trace alone, recovery from a blown state, and the overload and signal lamps.
#include "engine/Ladder703E.h"
#include "engine/Numeric700.h"
#include "engine/Vcf703Svf.h"
#include "engine/VcfControls700.h"

#include "Measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using measure::amplitudeAt;
using measure::db;
using measure::peak;
using measure::rms;
using measure::zeroCrossingFrequency;

const double kTwoPi = 6.283185307179586;

// The console's white noise is about +-10.5 V; every filter input carries 2e-4 of it.
struct NoiseTrace
{
    explicit NoiseTrace(std::uint32_t seed) : state(seed) {}
    float next() { return 2e-4f * 10.5f * num700::randomBipolar(state); }
    std::uint32_t state;
};

// Gain of one filter for a sine of amplitude amp at freq: 0.2 s to settle, then a whole number of
// periods (at least 0.1 s) measured. step(input) runs the filter for one sample.
template <class Step>
double sineGain(Step step, double freq, double fs, double amp)
{
    const int settle = static_cast<int>(0.2 * fs);
    const double period = fs / freq;
    const int periods = static_cast<int>(std::ceil(0.1 * fs / period));
    const int length = static_cast<int>(std::lround(periods * period));
    std::vector<float> out(static_cast<size_t>(length));
    for (int n = 0; n < settle + length; ++n)
    {
        const float y = step(static_cast<float>(amp * std::sin(kTwoPi * freq * n / fs)));
        if (n >= settle)
            out[static_cast<size_t>(n - settle)] = y;
    }
    return amplitudeAt(out, freq, fs) / amp;
}

const double kRates[] = {96000.0, 48000.0};

// ---------------------------------------------------------------------------------------------
// 703E ladder

double ladderGain(double freq, double fs, double cutoff, float k, double amp = 0.1)
{
    Ladder703E ladder;
    return sineGain([&](float in) { return ladder.process(in, static_cast<float>(cutoff), k, static_cast<float>(fs)); },
                    freq, fs, amp);
}

TEST(Ladder703E, WithoutResonanceIsAFourPoleLowPassWithUnityPassBand)
{
    for (double fs : kRates)
    {
        const double pass = ladderGain(10.0, fs, 1000.0, 0.0f);
        const double atCutoff = db(ladderGain(1000.0, fs, 1000.0, 0.0f));
        const double slope = db(ladderGain(8000.0, fs, 1000.0, 0.0f) / ladderGain(4000.0, fs, 1000.0, 0.0f));
        std::printf("ladder fo %.0f: 10 Hz gain %.5f, at 1 kHz cutoff %.2f dB, 4k->8k %.2f dB/oct\n", fs, pass,
                    atCutoff, slope);
        // 0.12 in and 8.3 out make 0.996; the margin is the 10 Hz tone's own tiny attenuation.
        EXPECT_NEAR(pass, 1.0, 0.0045) << fs;
        // Four poles at the cutoff, each 3 dB down there.
        EXPECT_NEAR(atCutoff, -12.0, 0.6) << fs;
        EXPECT_LT(slope, -22.0) << fs;
        EXPECT_GT(slope, -26.0) << fs;
    }
}

TEST(Ladder703E, ResonanceLiftsTheCutoffAndThinsTheBass)
{
    // At the cutoff each stage turns the phase by 45 degrees and passes 1/sqrt 2, so the four
    // together give -1/4 and the loop gain k meets it head on: 1/(4 - k) there, 1/(1 + k) in the
    // bass. Only a feedback solved within the sample lands on these.
    for (double fs : kRates)
        for (float k : {0.0f, 1.0f, 2.0f, 3.0f, 3.5f})
        {
            const double bass = ladderGain(10.0, fs, 1000.0, k, 0.05);
            const double atCutoff = ladderGain(1000.0, fs, 1000.0, k, 0.05);
            std::printf("ladder fo %.0f k %.1f: 10 Hz %.4f, 1 kHz %.4f\n", fs, k, bass, atCutoff);
            EXPECT_NEAR(bass * (1.0 + k), 1.0, 0.006) << fs << " " << k;
            EXPECT_NEAR(atCutoff * (4.0 - k), 1.0, 0.03) << fs << " " << k;
        }
}

TEST(Ladder703E, DrivenHardItSaturatesSymmetrically)
{
    // Near the cutoff a small signal passes clean; a loud one picks up the odd harmonics of the
    // transistors' tanh curve, never even ones.
    const double fs = 96000.0, f = 500.0;
    const int settle = 19200;
    for (double amp : {0.1, 10.0})
    {
        Ladder703E ladder;
        std::vector<float> out(static_cast<size_t>(fs / f) * 40);
        for (int n = 0; n < static_cast<int>(out.size()) + settle; ++n)
        {
            const float y = ladder.process(static_cast<float>(amp * std::sin(kTwoPi * f * n / fs)), 1000.0f, 0.0f,
                                           static_cast<float>(fs));
            if (n >= settle)
                out[static_cast<size_t>(n - settle)] = y;
        }
        const double h1 = amplitudeAt(out, f, fs), h2 = amplitudeAt(out, 2 * f, fs), h3 = amplitudeAt(out, 3 * f, fs);
        std::printf("ladder %.1f V sine at 500 Hz, cutoff 1 kHz: gain %.3f, 2nd %.1f dB, 3rd %.1f dB\n", amp, h1 / amp,
                    db(h2 / h1), db(h3 / h1));
        EXPECT_LT(db(h2 / h1), -80.0) << amp;
        if (amp < 1.0)
        {
            EXPECT_LT(db(h3 / h1), -60.0);
        }
        else
        {
            EXPECT_GT(db(h3 / h1), -40.0);
        }
    }
}

// The ladder fed only the noise trace for a few seconds.
struct NoiseRun
{
    std::vector<float> out;
    double fs;
};

NoiseRun ladderOnNoise(double fs, double cutoff, float k, double seconds, std::uint32_t seed)
{
    Ladder703E ladder;
    NoiseTrace noise(seed);
    NoiseRun run{std::vector<float>(static_cast<size_t>(seconds * fs)), fs};
    for (auto& y : run.out)
        y = ladder.process(noise.next(), static_cast<float>(cutoff), k, static_cast<float>(fs));
    return run;
}

TEST(Ladder703E, LoopGainOfFourIsTheOscillationThreshold)
{
    // Below four the noise trace rings but dies in the noise; above it grows into a tone.
    for (double fs : kRates)
    {
        const auto below = ladderOnNoise(fs, 1000.0, 3.8f, 1.0, 11);
        const auto above = ladderOnNoise(fs, 1000.0, 4.2f, 1.0, 11);
        const size_t n = below.out.size();
        const double rBelow = rms(below.out, n / 2, n), rAbove = rms(above.out, n / 2, n);
        std::printf("ladder fo %.0f noise trace: k 3.8 rms %.5f V, k 4.2 rms %.3f V\n", fs, rBelow, rAbove);
        EXPECT_LT(rBelow, 0.01);
        EXPECT_GT(rAbove, 0.3);
    }
}

TEST(Ladder703E, FullResonanceOscillatesAtTheCutoffFromTheNoiseTraceAlone)
{
    const double cutoffs[] = {250.0, 500.0, 1000.0, 2000.0, 4000.0};
    for (double fs : kRates)
    {
        double previous = 0.0;
        for (double cutoff : cutoffs)
        {
            const float k = Ladder703E::feedbackAmount(0.0f, 1.0f);
            const auto run = ladderOnNoise(fs, cutoff, k, 2.0, 5);
            const size_t n = run.out.size();
            const std::vector<float> tail(run.out.begin() + static_cast<long>(n / 2), run.out.end());
            const double freq = zeroCrossingFrequency(tail, fs);
            const double early = peak(run.out, n / 2, 3 * n / 4), late = peak(run.out, 3 * n / 4, n);
            const double overall = peak(run.out, 0, n);
            std::printf("ladder fo %.0f cutoff %.0f: oscillates at %.1f Hz, peak %.3f / %.3f V (max %.3f)\n", fs,
                        cutoff, freq, early, late, overall);
            EXPECT_NEAR(freq / cutoff, 1.0, 0.1) << fs << " " << cutoff;
            EXPECT_GT(late, 1.0);
            EXPECT_NEAR(late / early, 1.0, 0.01) << "the level settles";
            EXPECT_LT(overall, 12.0);
            // Doubling the cutoff doubles the pitch: the oscillation plays in tune.
            if (previous > 0.0 && cutoff <= 2000.0)
            {
                EXPECT_NEAR(freq / previous, 2.0, 0.04) << fs << " " << cutoff;
            }
            previous = freq;
        }
    }
}

TEST(Ladder703E, ResonanceVoltageAddsToTheKnobButNeverPastTheLimit)
{
    struct Case { float cv, knob, k; };
    const Case cases[] = {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 5.3f}, {10.0f, 0.0f, 4.7f}, {10.0f, 1.0f, 5.5f},
                          {100.0f, 1.0f, 5.5f}, {-10.0f, 0.5f, 0.0f}, {-2.0f, 0.5f, 1.71f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Ladder703E::feedbackAmount(c.cv, c.knob), c.k, 1e-5f) << c.cv << " V, knob " << c.knob;
    for (float cv = -100.0f; cv <= 100.0f; cv += 0.5f)
        for (float knob = 0.0f; knob <= 1.0f; knob += 0.125f)
        {
            const float k = Ladder703E::feedbackAmount(cv, knob);
            EXPECT_TRUE(k >= 0.0f && k <= 5.5f) << cv << " " << knob;
        }
    // So +10 V on the resonance input oscillates exactly as hard as +100 V.
    const auto at10 = ladderOnNoise(96000.0, 1000.0, Ladder703E::feedbackAmount(10.0f, 1.0f), 0.5, 3);
    const auto at100 = ladderOnNoise(96000.0, 1000.0, Ladder703E::feedbackAmount(100.0f, 1.0f), 0.5, 3);
    EXPECT_EQ(at10.out, at100.out);
}

// ---------------------------------------------------------------------------------------------
// Recovery from a non-finite value

struct Fault
{
    const char* name;
    bool poisonState;   // write NaN into a state before the sample
    float input;        // the input of that sample
};

const Fault kFaults[] = {
    {"NaN state", true, 0.1f},
    {"infinite input", false, INFINITY},
    {"NaN input", false, NAN},
};

class FilterRecovery : public ::testing::TestWithParam<Fault> {};

TEST_P(FilterRecovery, LadderGoesSilentThenPlaysLikeANewOne)
{
    const auto& fault = GetParam();
    const float fs = 96000.0f;
    Ladder703E ladder;
    for (int n = 0; n < 2000; ++n)
        ladder.process(5.0f * std::sin(0.05f * n), 2000.0f, 5.0f, fs);
    if (fault.poisonState)
        ladder.s[2] = NAN;
    EXPECT_EQ(ladder.process(fault.input, 2000.0f, 5.0f, fs), 0.0f);

    Ladder703E fresh;
    for (int n = 0; n < 4000; ++n)
    {
        const float in = 2.0f * std::sin(0.03f * n);
        ASSERT_EQ(ladder.process(in, 2000.0f, 5.0f, fs), fresh.process(in, 2000.0f, 5.0f, fs)) << fault.name << " " << n;
    }
}

TEST_P(FilterRecovery, StateVariableGoesSilentThenPlaysLikeANewOne)
{
    const auto& fault = GetParam();
    const float fs = 96000.0f;
    Vcf703Svf svf;
    for (int n = 0; n < 2000; ++n)
        svf.process(5.0f * std::sin(0.05f * n), 2000.0f, 0.9f, vcf700::kLowPass, fs);
    if (fault.poisonState)
        svf.s2 = NAN;
    const float y = svf.process(fault.input, 2000.0f, 0.9f, vcf700::kLowPass, fs);
    // An infinite input is only the 9 V input limit driven to its end: the filter plays on.
    if (std::isinf(fault.input))
    {
        EXPECT_TRUE(std::isfinite(y));
        EXPECT_LT(std::fabs(y), 100.0f);
        return;
    }
    EXPECT_EQ(y, 0.0f);
    Vcf703Svf fresh;
    for (int n = 0; n < 4000; ++n)
    {
        const float in = 2.0f * std::sin(0.03f * n);
        ASSERT_EQ(svf.process(in, 2000.0f, 0.9f, vcf700::kLowPass, fs),
                  fresh.process(in, 2000.0f, 0.9f, vcf700::kLowPass, fs)) << fault.name << " " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterRecovery, ::testing::ValuesIn(kFaults));

TEST(Ladder703E, ResetRestoresTheLinearLadderAtRest)
{
    Ladder703E ladder;
    for (int n = 0; n < 500; ++n)
        ladder.process(20.0f * std::sin(0.1f * n), 3000.0f, 5.5f, 48000.0f);
    ladder.reset();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ladder.s[i], 0.0f);
        EXPECT_EQ(ladder.a[i], 1.0f);
        EXPECT_EQ(ladder.b[i], 1.0f);
    }
    EXPECT_EQ(ladder.c, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// 703A state-variable filter

double svfGain(int mode, double freq, double fs, double cutoff, float res, double amp = 0.5)
{
    Vcf703Svf svf;
    return sineGain([&](float in) { return svf.process(in, static_cast<float>(cutoff), res, mode, static_cast<float>(fs)); },
                    freq, fs, amp);
}

struct SvfShape
{
    int mode;
    const char* name;
    double passFreq;            // a frequency in the pass band
    double slopeLo, slopeHi;    // an octave in the stop band
};

class Vcf703SvfShape : public ::testing::TestWithParam<SvfShape> {};

TEST_P(Vcf703SvfShape, PassesItsBandAndFalls12DbPerOctaveOutsideIt)
{
    const auto& s = GetParam();
    for (double fs : kRates)
    {
        const double pass = svfGain(s.mode, s.passFreq, fs, 1000.0, 0.0f);
        const double atCutoff = db(svfGain(s.mode, 1000.0, fs, 1000.0, 0.0f));
        const double slope = db(svfGain(s.mode, s.slopeHi, fs, 1000.0, 0.0f) / svfGain(s.mode, s.slopeLo, fs, 1000.0, 0.0f));
        std::printf("svf %s fo %.0f: pass %.4f, at cutoff %.2f dB, %.0f->%.0f Hz %.2f dB\n", s.name, fs, pass, atCutoff,
                    s.slopeLo, s.slopeHi, slope);
        EXPECT_NEAR(pass, 1.0, 0.02) << s.name << " " << fs;
        // Two critically damped poles: 6 dB down at the cutoff.
        EXPECT_NEAR(atCutoff, -6.0, 0.5) << s.name << " " << fs;
        // Moving an octave away from the cutoff loses 12 dB (a little less this close to it).
        const double away = s.slopeHi > 1000.0 ? -slope : slope;
        EXPECT_GT(away, 10.5) << s.name << " " << fs;
        EXPECT_LT(away, 13.0) << s.name << " " << fs;
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, Vcf703SvfShape,
                         ::testing::Values(SvfShape{vcf700::kHighPass, "HP", 12000.0, 125.0, 250.0},
                                           SvfShape{vcf700::kLowPass, "LP", 20.0, 4000.0, 8000.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Vcf703Svf, BandPassPeaksAtTheCutoff)
{
    struct Case { float res; double neighbourDb; };
    for (double fs : kRates)
        for (Case c : {Case{0.0f, -1.5}, Case{0.5f, -6.0}})
        {
            const float res = c.res;
            // Sweep in sixth-octave steps: the loudest must be the cutoff itself.
            double best = 0.0, bestFreq = 0.0;
            for (int i = -12; i <= 12; ++i)
            {
                const double f = 1000.0 * std::pow(2.0, i / 6.0);
                const double g = svfGain(vcf700::kBandPass, f, fs, 1000.0, res);
                if (g > best)
                    best = g, bestFreq = f;
            }
            const double octaveBelow = svfGain(vcf700::kBandPass, 500.0, fs, 1000.0, res);
            const double octaveAbove = svfGain(vcf700::kBandPass, 2000.0, fs, 1000.0, res);
            std::printf("svf BP fo %.0f res %.1f: peak %.3f at %.1f Hz, octave below %.2f dB, above %.2f dB\n", fs, res,
                        best, bestFreq, db(octaveBelow / best), db(octaveAbove / best));
            EXPECT_NEAR(bestFreq, 1000.0, 1.0);
            // Without resonance the band-pass passes half the input at its peak; the output stage
            // lifts that by 1.2.
            if (res == 0.0f)
            {
                EXPECT_NEAR(best, 0.6, 0.01);
            }
            EXPECT_LT(db(octaveBelow / best), c.neighbourDb);
            EXPECT_LT(db(octaveAbove / best), c.neighbourDb);
        }
    // Resonance narrows the band: the octave neighbours fall further below the peak.
    const double wide = svfGain(vcf700::kBandPass, 2000.0, 96000.0, 1000.0, 0.0f) /
                        svfGain(vcf700::kBandPass, 1000.0, 96000.0, 1000.0, 0.0f);
    const double narrow = svfGain(vcf700::kBandPass, 2000.0, 96000.0, 1000.0, 0.6f) /
                          svfGain(vcf700::kBandPass, 1000.0, 96000.0, 1000.0, 0.6f);
    EXPECT_LT(narrow, 0.5 * wide);
}

TEST(Vcf703Svf, BandPassAtFullResonanceOscillatesHeldByTheSaturation)
{
    for (double fs : kRates)
        for (double cutoff : {300.0, 1000.0, 3000.0})
        {
            Vcf703Svf svf;
            NoiseTrace noise(77);
            std::vector<float> out(static_cast<size_t>(2.0 * fs));
            double state = 0.0;
            for (auto& y : out)
            {
                y = svf.process(noise.next(), static_cast<float>(cutoff), 1.0f, vcf700::kBandPass, static_cast<float>(fs));
                state = std::max(state, static_cast<double>(std::fabs(svf.s1)));
            }
            const size_t n = out.size();
            const std::vector<float> tail(out.begin() + static_cast<long>(n / 2), out.end());
            const double freq = zeroCrossingFrequency(tail, fs);
            const double early = peak(out, n / 2, 3 * n / 4), late = peak(out, 3 * n / 4, n);
            std::printf("svf BP res 1 fo %.0f cutoff %.0f: oscillates at %.1f Hz, peak %.3f / %.3f V, state %.2f V\n", fs,
                        cutoff, freq, early, late, state);
            EXPECT_NEAR(freq / cutoff, 1.0, 0.05) << fs << " " << cutoff;
            EXPECT_GT(late, 1.0);
            EXPECT_NEAR(late / early, 1.0, 0.01);
            EXPECT_LE(state, 6.5);
            EXPECT_LT(peak(out, 0, n), 1.2 * 6.5);
        }
}

TEST(Vcf703Svf, FullResonanceAtTheTopOfTheRangeDoesNotRunAway)
{
    // With the cutoff high and the damping negative, a saturated band-pass state leaves the
    // low-pass loop on its own; the damping floor keeps that loop from ringing up at half the rate.
    for (double fs : kRates)
        for (double fraction : {0.3, 0.34, 0.4, 0.45})
            for (int mode = 0; mode < 3; ++mode)
            {
                Vcf703Svf svf;
                std::uint32_t draw = 4242u;
                double largest = 0.0;
                int silent = 0;
                for (int n = 0; n < static_cast<int>(fs); ++n)
                {
                    const float y = svf.process(10.0f * num700::randomBipolar(draw), static_cast<float>(fraction * fs),
                                                1.0f, mode, static_cast<float>(fs));
                    largest = std::max(largest, static_cast<double>(std::fabs(y)));
                    silent += y == 0.0f ? 1 : 0;
                }
                EXPECT_LT(largest, 80.0) << fs << " " << fraction << " " << mode;
                EXPECT_EQ(silent, 0) << "the filter reset itself: " << fs << " " << fraction << " " << mode;
            }
}

// ---------------------------------------------------------------------------------------------
// Cutoff law and lamps

TEST(VcfControls, KnobSweeps20HzTo30kHzAndOneVoltIsOneOctave)
{
    EXPECT_NEAR(vcf700::cutoffHz(vcf700::baseCutoff(0.0f)), 20.0, 0.01);
    EXPECT_NEAR(vcf700::cutoffHz(vcf700::baseCutoff(1.0f)), 30000.0, 15.0);
    EXPECT_NEAR(vcf700::cutoffHz(vcf700::baseCutoff(0.5f)), 20.0 * std::sqrt(1500.0), 0.5);
    for (float knob = 0.0f; knob <= 0.9f; knob += 0.1f)
        for (float volts : {1.0f, 2.0f, -1.0f})
        {
            const float base = vcf700::baseCutoff(knob);
            if (base + volts < 2.0f || base + volts > 15.2f)
                continue;
            EXPECT_NEAR(vcf700::cutoffHz(base + volts) / vcf700::cutoffHz(base), std::pow(2.0, volts), 1e-4)
                << knob << " " << volts;
        }
    // However far the modulation pushes, 4 Hz .. 37.6 kHz.
    EXPECT_NEAR(vcf700::cutoffHz(-50.0f), 4.0, 1e-4);
    EXPECT_NEAR(vcf700::cutoffHz(50.0f), 37640.0, 10.0);
}

TEST(VcfControls, OverloadLampLightsAbove6p5VoltsAndFades)
{
    float lamp = 0.0f;
    lamp = vcf700::overloadLamp(lamp, 6.4f);
    EXPECT_EQ(lamp, 0.0f);
    lamp = vcf700::overloadLamp(lamp, -6.6f);
    EXPECT_EQ(lamp, 1.0f);
    for (int n = 0; n < 1000; ++n)
        lamp = vcf700::overloadLamp(lamp, 3.0f);
    EXPECT_NEAR(lamp, std::pow(0.9995, 1000.0), 1e-4);
    // Half-way down after about 1386 samples: 14 ms at 96 kHz.
    int samples = 1000;
    while (lamp > 0.5f)
        lamp = vcf700::overloadLamp(lamp, 0.0f), ++samples;
    EXPECT_NEAR(samples, 1386, 2);
    EXPECT_EQ(vcf700::overloadLamp(lamp, 7.0f), 1.0f);
}

TEST(VcfControls, SignalLampFollowsAQuarterOfThePeakAndFades)
{
    // An 8 V peak sine with a 96-sample period: the lamp holds between a quarter of the peak and
    // what is left of it one period later.
    float lamp = 0.0f;
    for (int n = 0; n < 960; ++n)
    {
        lamp = vcf700::signalLamp(lamp, 8.0f * static_cast<float>(std::sin(kTwoPi * n / 96.0)));
        if (n > 24)
        {
            EXPECT_LE(lamp, 2.0f);
            EXPECT_GE(lamp, 2.0f * std::pow(0.9995f, 96.0f));
        }
    }
    float held = lamp;
    for (int n = 0; n < 100; ++n)
        held = vcf700::signalLamp(held, 0.0f);
    EXPECT_NEAR(held, lamp * std::pow(0.9995, 100.0), 1e-4);
}
} // namespace
