// Every module driven with what no patch should produce (thousands of volts, infinities, NaN,
// knobs and switches at their ends and past them, every rate from 44.1 kHz to four times 96 kHz):
// each output it reports must stay finite and inside the range the module promises. One table,
// one row per module; each row drives its module and reports every output it watches to a
// channel, and each channel carries its own range.
#include "engine/AmpChain700.h"
#include "engine/Decimator.h"
#include "engine/Ladder703E.h"
#include "engine/Lfo700.h"
#include "engine/Mixer700.h"
#include "engine/Numeric700.h"
#include "engine/PanelControls700.h"
#include "engine/ParamIndex700.h"
#include "engine/Reverb700.h"
#include "engine/SampleHold700.h"
#include "engine/Sequencer700.h"
#include "engine/Vca700.h"
#include "engine/Vcf703Svf.h"
#include "engine/VcfControls700.h"
#include "engine/Vco700.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One watched output: its name, the range it must stay in, and how far from 0 the drive must take
// it at least. Where a saturator or a clamp already bounds the output, staying in range proves
// little; reaching the limit pins where the limit sits (a clip level moved or lost fails there).
struct Channel
{
    const char* name;
    double lo, hi;
    double reach = 0.0;
};

// What a row saw on each channel: how many values, how many were not finite, the extremes.
class Outputs
{
public:
    explicit Outputs(std::size_t channels) : seen(channels) {}

    void report(std::size_t channel, double v)
    {
        Seen& s = seen[channel];
        ++s.count;
        if (!std::isfinite(v))
        {
            ++s.nonFinite;
            return;
        }
        s.lo = std::min(s.lo, v);
        s.hi = std::max(s.hi, v);
    }

    struct Seen
    {
        long count = 0, nonFinite = 0;
        double lo = HUGE_VAL, hi = -HUGE_VAL;
    };
    std::vector<Seen> seen;
};

struct ModuleLimits
{
    const char* module;
    std::vector<Channel> channels;
    std::function<void(Outputs&)> drive;
};

// ---- The rows ----

// The oscillator at every waveform and sync mode, pitch and PWM inputs from minus infinity to NaN,
// and a sync input that is now and then not a number at all.
void driveVco(Outputs& o)
{
    const float pitches[] = {-kInf, -1e30f, -100.0f, -14.0f, 0.0f, 11.0f, 100.0f, 1e30f, kInf, kNaN};
    const float pwms[] = {-kInf, -1e6f, 0.0f, 1e6f, kInf, kNaN};
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> volts(-1e4f, 1e4f);
    std::uniform_int_distribution<int> odd(0, 49);
    for (float fo : {44100.0f, 192000.0f})
        for (int wave = 0; wave < 4; ++wave)
            for (int sync = 0; sync < 2; ++sync)
                for (float pw : {0.0f, 1.0f})
                    for (float pitch : pitches)
                        for (float pwm : pwms)
                        {
                            std::array<float, pi700::kNumPanel> panel;
                            std::copy(std::begin(pi700::kDefault), std::end(pi700::kDefault), panel.begin());
                            panel[pi700::vco2_wave] = static_cast<float>(wave);
                            panel[pi700::vco2_syncmode] = static_cast<float>(sync);
                            panel[pi700::vco2_pw] = pw;
                            panel[pi700::vco1_pwm] = 1.0f;
                            Vco700::Controls c = panel700::vco(panel.data(), 1);
                            c.pwmAmount = 0.1f; // let the PWM input reach this one too
                            Vco700 osc; // voice 0 of the slot
                            for (int i = 0; i < 300; ++i)
                            {
                                const int k = odd(rng);
                                const float s = k == 0 ? kNaN : (k == 1 ? kInf : (k == 2 ? -kInf : volts(rng)));
                                const auto w = osc.process(0, c, pitch, pwm, s, true, fo);
                                o.report(0, static_cast<float>(osc.phase(0)));
                                o.report(1, osc.dt[0]);
                                for (float v : {w.saw, w.pulse, w.tri, w.sine, w.selected})
                                    o.report(2, v);
                            }
                        }
}

// The amplifier, follower and integrator in a chain, fed +-1000 V, into the three-input mixer.
void driveAmpChain(Outputs& o)
{
    std::uint32_t rng = 99u;
    for (int range : {0, 1, 2})
        for (float knob : {0.0f, 0.5f, 1.0f})
            for (float lag : {0.003f, 0.1f, 1.0f, 3.0f})
            {
                AmpChain700::Coefs c;
                c.set({range, knob, lag}, 96000.0f);
                AmpChain700 chain;
                Mixer700 mixer;
                mixer.set({knob, 1.0f, knob});
                for (int i = 0; i < 20000; ++i)
                {
                    const float x = 1000.0f * num700::randomBipolar(rng);
                    const float amp = AmpChain700::amp(c, x);
                    const float ef = chain.follow(c, i & 1 ? amp : x);
                    const float integ = chain.integrate(c, i & 2 ? ef : x);
                    float out, inv;
                    mixer.process(x, amp, integ, out, inv);
                    o.report(0, amp);
                    o.report(1, ef);
                    o.report(2, integ);
                    o.report(3, out);
                }
            }
}

// The sample and hold with +-1000 V on every input. Its clock output is measured too: with the
// external clock it is high exactly while the clock input is at 5 V or more; with the internal one
// it rises once per cycle of the rate knob, whatever the rate.
void driveSampleHold(Outputs& o)
{
    std::uint32_t rng = 4242u;
    const int n = 20000;
    for (float fo : {44100.0f, 96000.0f, 384000.0f})
        for (float clock : {0.0f, 1.0f})
            for (float knob : {0.0f, 0.5f, 1.0f})
                for (int mode : {0, 1, 2})
                {
                    SampleHold700 sh;
                    sh.set({clock == 1.0f, knob, mode}, fo);
                    long rises = 0;
                    float previousClock = 0.0f;
                    for (int i = 0; i < n; ++i)
                    {
                        const float a = 1000.0f * num700::randomBipolar(rng);
                        const float b = 1000.0f * num700::randomBipolar(rng);
                        o.report(0, sh.process(a, b, -a, b));
                        if (clock == 0.0f)
                            o.report(1, sh.clockOut() - (b >= 5.0f ? 15.0f : 0.0f));
                        rises += sh.clockOut() > previousClock ? 1 : 0;
                        previousClock = sh.clockOut();
                    }
                    if (clock == 1.0f) // the first rise is at the start, then one per cycle
                        o.report(2, static_cast<double>(rises - 1) - n * 0.3 * std::pow(100.0, knob) / fo);
                }
}

// The LFO at every rate, delay and waveform, its CV from -1000 to +1000 V, retriggered midway.
// Unipolar waves (triangle, square) stay within 0..10 V, bipolar ones within +-5 V.
void driveLfo(Outputs& o)
{
    const float knobs[] = {0.0f, 0.5f, 1.0f};
    const float cvs[] = {-1000.0f, -10.0f, 0.0f, 3.0f, 10.0f, 1000.0f};
    for (float fo : {44100.0f, 96000.0f, 384000.0f})
        for (float knob : knobs)
            for (float delay : knobs)
                for (float wave : {0.0f, 1.0f, 2.0f, 3.0f})
                {
                    Lfo700 lfo;
                    Lfo700::Controls c;
                    c.frequency = knob;
                    c.wave = static_cast<int>(wave);
                    c.keyTrigger = true;
                    c.delayed = c.pulse = true;
                    c.delay = c.pulseWidth = delay;
                    lfo.set(c, fo);
                    for (float cv : cvs)
                        for (int i = 0; i < 3000; ++i)
                        {
                            if (i == 1000)
                                lfo.keyTrigger();
                            o.report(wave < 2.0f ? 0 : 1, lfo.process(cv));
                            o.report(2, lfo.phase);
                        }
                }
}

// The VCA at every knob, law and input selection, its signal and control inputs at +-1000 V.
void driveVca(Outputs& o)
{
    const float knobs[] = {0.0f, 0.5f, 1.0f};
    const float volts[] = {-1000.0f, -10.0f, 0.0f, 5.0f, 1000.0f};
    for (float knob : knobs)
        for (float amount : knobs)
            for (float law : {0.0f, 1.0f})
                for (float select : {0.0f, 1.0f})
                {
                    Vca700 vca;
                    vca.set({amount, amount, amount, amount, amount, knob, law == 1.0f, select == 1.0f});
                    for (float a : volts)
                        for (float b : volts)
                        {
                            const float s = vca.signal(a, b, a);
                            const float out = vca.process(s, vca.control(a, b, b));
                            vca.updateLamps(s, out);
                            o.report(0, out);
                            o.report(1, vca.overload);
                            o.report(2, vca.signalLamp);
                        }
                }
}

// The decimators at 1x, 2x and 4x: noise at 1e30, full-scale alternation and DC near the float
// limit, and noise down among the denormals.
void driveDecimator(Outputs& o)
{
    const int n = 512;
    for (int factor : {1, 2, 4})
    {
        const int len = n * factor;
        std::vector<std::vector<float>> inputs(4, std::vector<float>(static_cast<size_t>(len)));
        std::uint32_t loud = 31u, quiet = 32u;
        for (int i = 0; i < len; ++i)
        {
            const auto j = static_cast<size_t>(i);
            inputs[0][j] = 1e30f * num700::randomBipolar(loud);
            inputs[1][j] = (i & 1) ? -1e37f : 1e37f;
            inputs[2][j] = 1e37f;
            inputs[3][j] = 1e-38f * num700::randomBipolar(quiet);
        }
        for (const auto& in : inputs)
        {
            Decimator d;
            d.prepare(factor);
            std::vector<float> out(static_cast<size_t>(n), 0.0f);
            d.process(in.data(), out.data(), n);
            for (float v : out)
                o.report(0, v);
        }
    }
}

// The spring reverb fed values no patch should produce, each for a while, then eight seconds of
// silence: it stays finite throughout and comes back to rest.
void driveReverb(Outputs& o)
{
    const double fo = 96000.0;
    for (float v : {1e6f, -1e30f, 3e38f, kInf, kNaN})
    {
        Reverb700 r;
        r.prepare(fo);
        std::uint32_t seed = 77u;
        for (int n = 0; n < 20000; ++n)
            o.report(0, r.process(num700::randomBipolar(seed) < 0.0f ? v : -v));
        float last = 0.0f;
        for (int n = 0; n < static_cast<int>(8.0 * fo); ++n)
        {
            last = r.process(0.0f);
            o.report(0, last);
        }
        o.report(1, last);
    }
}

// Both filters with sines, squares and noise up to +-100 V (plus the console's noise trace of
// 2e-4 of the white noise), the cutoff fixed from 4 Hz to 37.6 kHz or swept over its whole range
// ten times a second, resonance from none to full. The ladder passes loud low notes at their own
// level (its stages saturate toward the signal, not toward a fixed level) and overshoots on
// sample-to-sample jumps when wide open; self-oscillating near the top of its range it reaches
// about 21 V: so its peak stays under three times the input's plus 25 V. The state-variable filter
// limits its input to 9 V first.
void driveFilters(Outputs& o)
{
    const double twoPi = 6.283185307179586;
    const double amps[] = {0.0, 0.01, 1.0, 10.0, 100.0};
    const float logCutoffs[] = {2.0f, 5.0f, 10.0f, 13.0f, 15.2f};
    const float knobs[] = {0.0f, 0.5f, 0.75f, 1.0f};
    for (double fs : {96000.0, 48000.0})
        for (double amp : amps)
            for (int wave = 0; wave < 3; ++wave)
                for (float knob : knobs)
                    for (int cut = -1; cut < 5; ++cut)
                    {
                        Ladder703E ladder;
                        Vcf703Svf svf[3];
                        std::uint32_t traceState = static_cast<std::uint32_t>(101 + wave + 7 * cut);
                        std::uint32_t drawState = 999u + static_cast<std::uint32_t>(cut + 1);
                        const int length = static_cast<int>(0.1 * fs);
                        double ladderPeak = 0.0;
                        for (int n = 0; n < length; ++n)
                        {
                            const double t = n / fs;
                            double x = 0.0;
                            if (wave == 0)
                                x = std::sin(twoPi * 110.0 * t);
                            else if (wave == 1)
                                x = std::fmod(t * 55.0, 1.0) < 0.5 ? 1.0 : -1.0;
                            else
                                x = num700::randomBipolar(drawState);
                            const float in = static_cast<float>(amp * x) + 2e-4f * 10.5f * num700::randomBipolar(traceState);
                            const float logHz = cut < 0 ? 8.6f + 6.6f * static_cast<float>(std::sin(twoPi * 10.0 * t))
                                                        : logCutoffs[cut];
                            const float hz = vcf700::cutoffHz(logHz);
                            const float k = Ladder703E::feedbackAmount(0.0f, knob);
                            const float y = ladder.process(in, hz, k, static_cast<float>(fs));
                            ladderPeak = std::isfinite(y) ? std::max(ladderPeak, static_cast<double>(std::fabs(y))) : HUGE_VAL;
                            for (int m = 0; m < 3; ++m)
                                o.report(1, svf[m].process(in, hz, knob, m, static_cast<float>(fs)));
                        }
                        o.report(0, ladderPeak - 3.0 * amp);
                    }
}

// The sequencer with random knobs (switches also past their ends), start, end, clock and step
// inputs at 0, +-7 V, +-1e30, infinity and NaN, host tempo NaN or anything up to 1000 BPM, and
// now and then a rate of 0: the step and channel stay in range and every output stays finite.
// The knobs are re-read every 32 samples, as the engine does.
void driveSequencer(Outputs& o)
{
    std::uint32_t rng = 20240611u;
    auto draw = [&rng] { return 0.5f + 0.5f * num700::randomBipolar(rng); };
    const float wild[] = {0.0f, 1e30f, -1e30f, kNaN, kInf, 7.0f, -7.0f};
    float params[pi700::kNumPanel];
    std::copy(std::begin(pi700::kDefault), std::end(pi700::kDefault), params);
    Sequencer700 seq;
    SequencerInputs700 in;
    in.fs = 48000.0;
    seq.set(panel700::sequencer(params));
    float stepInput[12] = {};
    bool stepPatched[12] = {};
    long now = 0;
    for (int round = 0; round < 40; ++round)
    {
        for (int i = 0; i < pi700::kNumPanel; ++i)
            params[i] = draw() < 0.2f ? (draw() < 0.5f ? 0.0f : 1.0f) : draw();
        params[pi700::ser_steps] = std::floor(draw() * 14.0f) - 1.0f;
        params[pi700::ser_mode] = std::floor(draw() * 5.0f);
        for (int k = 0; k < 12; ++k)
            params[pi700::step1_div + 5 * k] = std::floor(draw() * 8.0f) - 1.0f;
        in.clkExtPatched = draw() < 0.3f;
        in.hostClock = draw() < 0.3f;
        in.follow = draw() < 0.5f;
        in.hostTempo = round % 5 == 0 ? std::numeric_limits<double>::quiet_NaN() : 1000.0 * draw();
        in.fs = round % 7 == 0 ? 0.0 : 48000.0;
        for (int n = 0; n < 2000; ++n, ++now)
        {
            in.hostPlaying = draw() < 0.9f;
            in.start = wild[(n / 97) % 7];
            in.end = wild[(n / 131) % 7];
            in.clkExt = wild[(n / 3) % 7];
            in.clkCv = wild[(n / 50) % 7];
            stepInput[seq.currentStep] = wild[(n / 11) % 7];
            stepPatched[seq.currentStep] = draw() < 0.5f;
            if (now % 32 == 0)
                seq.set(panel700::sequencer(params));
            seq.tick(in);
            const int step = seq.currentStep;
            seq.tickOversampled(stepInput[step], stepPatched[step]);
            o.report(0, seq.currentStep);
            o.report(1, seq.currentChannel());
            for (float v : {seq.parA, seq.parB, seq.parC, seq.seriesOut, seq.clockGate, seq.startOut, seq.endOut,
                            seq.clockLamp})
                o.report(2, v);
            o.report(3, seq.stepPhase);
        }
    }
}

const double kHuge = std::numeric_limits<double>::max();

const ModuleLimits kModules[] = {
    {"Vco", {{"phase", 0.0, std::nextafter(1.0, 0.0)}, {"dt", 1e-7f, 0.45f, 0.45f}, {"waves (V)", -20.0, 20.0}},
     driveVco},
    {"AmpChain",
     {{"amplifier (V)", -10.0, 10.0, 9.99}, {"follower (V)", 0.0, 10.0, 10.0},
      {"integrator (V)", -1000.0, 1000.0}, {"mixer (V)", -13.0, 13.0, 12.99}},
     driveAmpChain},
    {"SampleHold",
     {{"output (V)", -10.0, 10.0, 9.99}, {"ext clock out - 15 V gate", 0.0, 0.0},
      {"int clock rises - cycles", -1.0, 1.0}},
     driveSampleHold},
    {"Lfo",
     {{"tri, square (V)", -1e-4, 10.0 + 1e-4, 9.99}, {"sine, saw (V)", -5.03 - 1e-4, 5.03 + 1e-4, 4.99},
      {"phase", 0.0, std::nextafter(1.0, 0.0)}},
     driveLfo},
    {"Vca", {{"output (V)", -11.0, 11.0, 10.99}, {"overload lamp", -kHuge, kHuge, 1.0}, {"signal lamp", -kHuge, kHuge, 2.74}},
     driveVca},
    {"Filters", {{"ladder peak - 3 x input peak (V)", -kHuge, 25.0}, {"SVF HP, BP, LP (V)", -80.0, 80.0}},
     driveFilters},
    {"Sequencer",
     {{"step", 0.0, 11.0}, {"channel", 0.0, 2.0}, {"outputs", -kHuge, kHuge}, {"step phase", -kHuge, kHuge}},
     driveSequencer},
    {"Decimator", {{"output", -kHuge, kHuge}}, driveDecimator},
    {"Reverb", {{"output", -kHuge, kHuge}, {"last sample of the tail", -1e-9, 1e-9}}, driveReverb},
};

void PrintTo(const ModuleLimits& row, std::ostream* os) { *os << row.module; }

class ModuleLimitsTest : public ::testing::TestWithParam<ModuleLimits> {};

TEST_P(ModuleLimitsTest, EveryOutputStaysFiniteAndInRange)
{
    const ModuleLimits& row = GetParam();
    Outputs outputs(row.channels.size());
    row.drive(outputs);
    for (std::size_t c = 0; c < row.channels.size(); ++c)
    {
        const Channel& ch = row.channels[c];
        const Outputs::Seen& s = outputs.seen[c];
        std::printf("%s %s: %ld values in [%g, %g], %ld not finite\n", row.module, ch.name, s.count, s.lo, s.hi,
                    s.nonFinite);
        EXPECT_GT(s.count, 0) << row.module << " " << ch.name; // the row reached this output
        EXPECT_EQ(s.nonFinite, 0) << row.module << " " << ch.name;
        EXPECT_GE(s.lo, ch.lo) << row.module << " " << ch.name;
        EXPECT_LE(s.hi, ch.hi) << row.module << " " << ch.name;
        EXPECT_GE(std::max(std::fabs(s.lo), std::fabs(s.hi)), ch.reach) << row.module << " " << ch.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleLimitsTest, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.module); });
} // namespace
