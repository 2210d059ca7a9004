// The voltage-controlled oscillators heard at their jacks: pitch at 1 V per octave from the knobs and
// the keyboard, the waveforms' ranges and duty, aliasing against a naive sawtooth, the frequency
// ceiling, hard sync (strong and weak), start phases and the slow pitch drift.
#include "engine/Drift700.h"
#include "engine/Lanes700.h"
#include "engine/PanelControls700.h"
#include "engine/ParamIndex700.h"
#include "engine/Vco700.h"

#include "Measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace
{
constexpr double kC4 = 261.6256; // Hz, MIDI 60
constexpr float kKeyC4 = 2.0f;   // its key CV: 1 V per octave above C2

using Panel = std::array<float, pi700::kNumPanel>;

Panel panelDefaults()
{
    Panel panel;
    std::copy(std::begin(pi700::kDefault), std::end(pi700::kDefault), panel.begin());
    return panel;
}

// Parameter ids of the controls the tests turn, per oscillator.
struct OscIds
{
    int range, pitch, fine, pw, wave, keycv;
};
constexpr OscIds kIds[3] = {
    {pi700::vco1_range, pi700::vco1_pitch, pi700::vco1_fine, pi700::vco1_pw, pi700::vco1_wave, pi700::vco1_keycv},
    {pi700::vco2_range, pi700::vco2_pitch, pi700::vco2_fine, pi700::vco2_pw, pi700::vco2_wave, pi700::vco2_keycv},
    {pi700::vco3_range, pi700::vco3_pitch, pi700::vco3_fine, pi700::vco3_pw, pi700::vco3_wave, pi700::vco3_keycv},
};

double cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

// Pitch in volts that plays f Hz.
float voltsFor(double hz) { return static_cast<float>(std::log2(hz / 65.406)); }

using Waves = VcoWaves700<float>;
using Jack = float Waves::*;

// Voice 0 of an oscillator slot, holding its last waveforms as its jacks would.
struct OneVco
{
    Vco700 bank;
    Waves jacks;

    void process(const Vco700::Controls& c, float pitch, float pwmVolts, float syncVolts, bool patched, float fo)
    {
        jacks = bank.process(0, c, pitch, pwmVolts, syncVolts, patched, fo);
    }
    double phase() const { return bank.phase(0); }
    float dt() const { return bank.dt[0]; }
};

// n samples of one jack of a free-running oscillator at a fixed pitch.
std::vector<float> render(OneVco& osc, const Vco700::Controls& c, float pitch, float fo, std::size_t n, Jack jack,
                          float pwmVolts = 0.0f)
{
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        osc.process(c, pitch, pwmVolts, 0.0f, false, fo);
        out[i] = osc.jacks.*jack;
    }
    return out;
}

// Frequency of a rendered sawtooth: whole cycles counted at the wraps, the fractions at both ends
// read from the ramp itself (away from its smoothed jump the jack is exactly 10 V x phase).
double sawFrequency(const std::vector<float>& saw, double fo)
{
    auto clean = [&](std::size_t i) {
        return saw[i] >= 1.0f && saw[i] <= 9.0f && saw[i - 1] < saw[i] && saw[i + 1] > saw[i];
    };
    std::size_t n0 = 1, n1 = saw.size() - 2;
    while (n0 < n1 && !clean(n0))
        ++n0;
    while (n1 > n0 && !clean(n1))
        --n1;
    long wraps = 0;
    bool armed = false;
    for (std::size_t i = n0; i <= n1; ++i)
    {
        if (saw[i] > 7.0f)
            armed = true;
        else if (armed && saw[i] < 3.0f)
        {
            ++wraps;
            armed = false;
        }
    }
    const double cycles = wraps + (saw[n1] - saw[n0]) / 10.0;
    return cycles / static_cast<double>(n1 - n0) * fo;
}

// ---------------------------------------------------------------------------------------------
// Pitch from the knobs and the keyboard.

struct PitchCase
{
    const char* name;
    int osc;
    int range; // switch position: 0 LO, 1 32', 2 16', 3 8', 4 4', 5 2'
    float pitch, fine;
    int keycv; // 0 On, 1 Off
    float keyVolts;
    double semitones; // expected pitch relative to C4
};

const PitchCase kPitchCases[] = {
    {"C4_at_8ft", 0, 3, 0.5f, 0.5f, 0, kKeyC4, 0.0},
    {"C2_key", 1, 3, 0.5f, 0.5f, 0, 0.0f, -24.0},
    {"C7_key", 2, 3, 0.5f, 0.5f, 0, 5.0f, 36.0},
    {"LO_five_octaves_down", 0, 0, 0.5f, 0.5f, 0, kKeyC4, -60.0},
    {"LO_pitch_min_two_octaves", 1, 0, 0.0f, 0.5f, 0, kKeyC4, -84.0},
    {"LO_pitch_max_two_octaves", 2, 0, 1.0f, 0.5f, 0, kKeyC4, -36.0},
    {"pitch_min_one_octave", 0, 3, 0.0f, 0.5f, 0, kKeyC4, -12.0},
    {"pitch_max_one_octave", 1, 3, 1.0f, 0.5f, 0, kKeyC4, 12.0},
    {"fine_min_one_semitone", 2, 3, 0.5f, 0.0f, 0, kKeyC4, -1.0},
    {"fine_max_one_semitone", 0, 3, 0.5f, 1.0f, 0, kKeyC4, 1.0},
    {"range_32ft", 1, 1, 0.5f, 0.5f, 0, kKeyC4, -24.0},
    {"range_16ft", 2, 2, 0.5f, 0.5f, 0, kKeyC4, -12.0},
    {"range_4ft", 0, 4, 0.5f, 0.5f, 0, kKeyC4, 12.0},
    {"range_2ft", 1, 5, 0.5f, 0.5f, 0, kKeyC4, 24.0},
    {"keycv_off_C4_key_plays_knob_pitch", 2, 3, 0.5f, 0.5f, 1, kKeyC4, -24.0},
    {"keycv_off_C6_key_plays_knob_pitch", 0, 3, 0.5f, 0.5f, 1, 4.0f, -24.0},
    {"keycv_off_LO_knob_only", 1, 0, 1.0f, 1.0f, 1, 3.0f, -24.0 - 60.0 + 24.0 + 1.0},
};

class VcoPitch : public ::testing::TestWithParam<std::tuple<PitchCase, float>>
{
};

TEST_P(VcoPitch, RenderedSawtoothPlaysTheExpectedFrequency)
{
    const PitchCase& pc = std::get<0>(GetParam());
    const float fo = std::get<1>(GetParam());
    Panel panel = panelDefaults();
    const OscIds& id = kIds[pc.osc];
    panel[id.range] = static_cast<float>(pc.range);
    panel[id.pitch] = pc.pitch;
    panel[id.fine] = pc.fine;
    panel[id.keycv] = static_cast<float>(pc.keycv);
    const Vco700::Controls c = panel700::vco(panel.data(), pc.osc);

    const double expected = kC4 * std::pow(2.0, pc.semitones / 12.0);
    const double seconds = std::max(4.0, 40.0 / expected); // at least 40 cycles
    OneVco osc;
    osc.bank.prepare(pc.osc);
    const auto saw = render(osc, c, c.pitch(pc.keyVolts, 0.0f, 0.0f, 0.0f, 0.0f), fo,
                            static_cast<std::size_t>(seconds * fo), &Waves::saw);
    const double hz = sawFrequency(saw, fo);
    std::printf("  %-36s fo %6.0f: %10.5f Hz, expected %10.5f, %+.4f cents\n", pc.name, fo, hz, expected,
                cents(hz, expected));
    EXPECT_NEAR(cents(hz, expected), 0.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Cases, VcoPitch,
                         ::testing::Combine(::testing::ValuesIn(kPitchCases), ::testing::Values(96000.0f, 48000.0f)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_fo"
                                  + std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

TEST(VcoPitch, ModulationAmountsAddOctavesPerVoltThroughTheAttenuators)
{
    // VCO2: LFO1 knob 0.5 at "1", ADSR1 knob 1 at "1/10", ext knob 0.25 at "1".
    Panel panel = panelDefaults();
    panel[pi700::vco2_mod1] = 0.5f;
    panel[pi700::vco2_att1] = 1.0f;
    panel[pi700::vco2_mod2] = 1.0f;
    panel[pi700::vco2_att2] = 0.0f;
    panel[pi700::vco2_mod3] = 0.25f;
    panel[pi700::vco2_att3] = 1.0f;
    const Vco700::Controls c = panel700::vco(panel.data(), 1);
    const float fo = 48000.0f;

    // +2 V of LFO1 (+1 octave), +10 V of ADSR1 (+1 octave), -4 V at ext (-1 octave): one octave up.
    OneVco osc;
    const auto saw = render(osc, c, c.pitch(kKeyC4, 0.0f, 2.0f, 10.0f, -4.0f), fo, 4 * 48000, &Waves::saw);
    EXPECT_NEAR(cents(sawFrequency(saw, fo), 2.0 * kC4), 0.0, 0.1);
}

// ---------------------------------------------------------------------------------------------
// Waveforms.

struct WaveCase
{
    const char* name;
    Jack jack;
    float lo, hi, mean; // volts
};

TEST(VcoWaveforms, JacksSpanTheirVoltageRanges)
{
    const WaveCase cases[] = {
        {"sawtooth", &Waves::saw, 0.0f, 10.0f, 5.0f},
        {"pulse", &Waves::pulse, 0.0f, 10.0f, 5.0f},
        {"triangle", &Waves::tri, -5.0f, 5.0f, 0.0f},
        {"sine", &Waves::sine, -5.0f, 5.0f, 0.0f},
    };
    const float fo = 48000.0f;
    const Vco700::Controls c = panel700::vco(panelDefaults().data(), 0);
    for (const WaveCase& wc : cases)
    {
        OneVco osc;
        const auto x = render(osc, c, voltsFor(110.0), fo, 48000, wc.jack);
        const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
        double mean = 0.0;
        for (float v : x)
            mean += v;
        mean /= static_cast<double>(x.size());
        std::printf("  %-9s min %+.3f V  max %+.3f V  mean %+.4f V\n", wc.name, *mn, *mx, mean);
        EXPECT_NEAR(*mn, wc.lo, 0.1) << wc.name;
        EXPECT_NEAR(*mx, wc.hi, 0.1) << wc.name;
        EXPECT_NEAR(mean, wc.mean, 0.05) << wc.name;
    }
}

TEST(VcoWaveforms, SelectedFeedIsCentredForEveryWaveform)
{
    const float fo = 48000.0f;
    for (int wave = 0; wave < 4; ++wave)
    {
        Panel panel = panelDefaults();
        panel[pi700::vco3_wave] = static_cast<float>(wave);
        const Vco700::Controls c = panel700::vco(panel.data(), 2);
        OneVco osc;
        const auto x = render(osc, c, voltsFor(220.0), fo, 48000, &Waves::selected);
        const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
        double mean = 0.0;
        for (float v : x)
            mean += v;
        mean /= static_cast<double>(x.size());
        EXPECT_NEAR(*mn, -5.0f, 0.1) << "wave " << wave;
        EXPECT_NEAR(*mx, 5.0f, 0.1) << "wave " << wave;
        EXPECT_NEAR(mean, 0.0, 0.05) << "wave " << wave;
    }
}

TEST(VcoWaveforms, SineIsCloseToAPureTone)
{
    // The bent triangle keeps a little of its odd harmonics; the third should sit well down.
    const float fo = 48000.0f;
    const double f0 = 187.5; // exactly 32 cycles in 8192 samples
    OneVco osc;
    const auto x = render(osc, panel700::vco(panelDefaults().data(), 0), voltsFor(f0), fo, 8192 + 4096,
                          &Waves::sine);
    const auto p = measure::powerSpectrum(x, 4096, 8192);
    const std::size_t k1 = static_cast<std::size_t>(std::lround(f0 * 8192 / fo));
    double h1 = 0.0, h3 = 0.0;
    for (std::size_t k = k1 - 4; k <= k1 + 4; ++k)
        h1 += p[k];
    for (std::size_t k = 3 * k1 - 4; k <= 3 * k1 + 4; ++k)
        h3 += p[k];
    const double third = measure::powerDb(h3 / h1);
    std::printf("  sine third harmonic %.1f dB\n", third);
    EXPECT_LT(third, -30.0);
}

struct DutyCase
{
    int osc;
    float pwKnob, pwmKnob, pwmVolts;
    double duty;
};

TEST(VcoWaveforms, PulseWidthAndPwmSetTheDuty)
{
    const DutyCase cases[] = {
        {0, 0.0f, 0.0f, 0.0f, 0.1},  {0, 0.25f, 0.0f, 0.0f, 0.3}, {1, 0.5f, 0.0f, 0.0f, 0.5},
        {2, 0.75f, 0.0f, 0.0f, 0.7}, {0, 1.0f, 0.0f, 0.0f, 0.9},
        // PWM (VCO1): 0.1 of the cycle per volt at full knob, clamped to 0.1..0.9.
        {0, 0.5f, 1.0f, 2.0f, 0.7},  {0, 0.5f, 0.5f, -4.0f, 0.3}, {0, 0.5f, 1.0f, 10.0f, 0.9},
        {0, 0.5f, 1.0f, -10.0f, 0.1},
        // VCO2 has no PWM input: the VCO1 knob does not reach it.
        {1, 0.5f, 1.0f, 2.0f, 0.5},
    };
    const float fo = 96000.0f;
    for (const DutyCase& dc : cases)
    {
        Panel panel = panelDefaults();
        panel[kIds[dc.osc].pw] = dc.pwKnob;
        panel[pi700::vco1_pwm] = dc.pwmKnob;
        const Vco700::Controls c = panel700::vco(panel.data(), dc.osc);
        OneVco osc;
        const auto x = render(osc, c, voltsFor(200.0), fo, 96000, &Waves::pulse, dc.pwmVolts);
        double high = 0.0;
        for (float v : x)
            high += v > 5.0f ? 1.0 : 0.0;
        EXPECT_NEAR(high / static_cast<double>(x.size()), dc.duty, 0.005)
            << "osc " << dc.osc << " pw " << dc.pwKnob << " pwm " << dc.pwmKnob << " x " << dc.pwmVolts << " V";
    }
}

// ---------------------------------------------------------------------------------------------
// Aliasing, the ceiling and extreme inputs.

// Fraction of a signal's power that lies away from the harmonics of f0 (and DC), in dB.
double inharmonicDb(const std::vector<float>& x, std::size_t offset, std::size_t n, double f0, double fs)
{
    const auto p = measure::powerSpectrum(x, offset, n);
    std::vector<bool> harmonic(p.size(), false);
    const int guard = 8; // the window's main lobe, with room to spare
    for (int k = 0; k <= guard; ++k)
        harmonic[k] = true;
    for (double f = f0; f < fs / 2; f += f0)
    {
        const long c = std::lround(f * n / fs);
        for (long k = c - guard; k <= c + guard; ++k)
            if (k >= 0 && k < static_cast<long>(p.size()))
                harmonic[k] = true;
    }
    double total = 0.0, off = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k)
    {
        total += p[k];
        off += harmonic[k] ? 0.0 : p[k];
    }
    return measure::powerDb(off / total);
}

struct AliasCase
{
    const char* name;
    Jack jack;
    float (*naive)(float phase); // the same waveform computed without corrections
    double marginDb;             // how much less aliased power the corrected one must have
};

TEST(VcoAliasing, CorrectedWaveformsAliasFarLessThanNaiveOnes)
{
    const AliasCase cases[] = {
        {"sawtooth", &Waves::saw, [](float t) { return 10.0f * t; }, 10.0},
        {"pulse", &Waves::pulse, [](float t) { return t < 0.5f ? 10.0f : 0.0f; }, 10.0},
        {"triangle", &Waves::tri, [](float t) { return 5.0f * num700::tri(t); }, 6.0},
    };
    const float fo = 48000.0f;
    const std::size_t n = 16384, skip = 1024;
    for (const AliasCase& ac : cases)
    {
        // About 5 kHz, not a divisor of the rate, so the aliases fall between the harmonics.
        OneVco osc;
        osc.bank.setPhase(0, 0.0);
        const Vco700::Controls c = panel700::vco(panelDefaults().data(), 0);
        const auto corrected = render(osc, c, voltsFor(4987.3), fo, skip + n, ac.jack);
        const double f0 = static_cast<double>(osc.dt()) * fo;

        std::vector<float> naive(skip + n);
        double phase = 0.0;
        for (float& v : naive)
        {
            phase += osc.dt();
            phase -= std::floor(phase);
            v = ac.naive(static_cast<float>(phase));
        }
        const double correctedDb = inharmonicDb(corrected, skip, n, f0, fo);
        const double naiveDb = inharmonicDb(naive, skip, n, f0, fo);
        std::printf("  %-8s %.1f Hz at fo %.0f: aliased power corrected %.1f dB, naive %.1f dB\n", ac.name, f0, fo,
                    correctedDb, naiveDb);
        EXPECT_LT(correctedDb, naiveDb - ac.marginDb) << ac.name;
    }
}

TEST(VcoLimits, CeilingGivesDtOf045AndBoundedOutputs)
{
    for (float fo : {48000.0f, 96000.0f})
    {
        OneVco osc;
        const Vco700::Controls c = panel700::vco(panelDefaults().data(), 0);
        double sawMean = 0.0, pulseMean = 0.0;
        float peak = 0.0f;
        const int n = 20000;
        for (int i = 0; i < n; ++i)
        {
            osc.process(c, 11.0f, 0.0f, 0.0f, false, fo);
            const Waves& j = osc.jacks;
            for (float v : {j.saw, j.pulse, j.tri, j.sine, j.selected})
            {
                ASSERT_TRUE(std::isfinite(v));
                peak = std::max(peak, std::fabs(v));
            }
            sawMean += j.saw;
            pulseMean += j.pulse;
        }
        EXPECT_FLOAT_EQ(osc.dt(), 0.45f);
        std::printf("  fo %.0f at the ceiling: peak %.2f V, sawtooth mean %.3f V, pulse mean %.3f V\n", fo, peak,
                    sawMean / n, pulseMean / n);
        EXPECT_LE(peak, 20.0f);
        EXPECT_NEAR(sawMean / n, 5.0, 0.1);
        EXPECT_NEAR(pulseMean / n, 5.0, 0.1);
    }
}

// ---------------------------------------------------------------------------------------------
// Hard sync.

class VcoSync : public ::testing::Test
{
protected:
    Vco700::Controls controls(bool strong) const
    {
        Panel panel = panelDefaults();
        panel[pi700::vco2_syncmode] = strong ? 0.0f : 1.0f;
        return panel700::vco(panel.data(), 1);
    }
    const float fo = 48000.0f;
};

TEST_F(VcoSync, StrongSyncFromVco1PulseRestartsVco2WithTheOvershoot)
{
    OneVco vco1, vco2;
    vco1.bank.prepare(0);
    vco2.bank.prepare(1);
    const Vco700::Controls c1 = panel700::vco(panelDefaults().data(), 0);
    const Vco700::Controls c2 = controls(true);
    const float p1 = voltsFor(220.0), p2 = voltsFor(220.0 * 1.37);
    int syncs = 0, vco1Cycles = 0;
    float prev = 0.0f;
    double prevPhase1 = vco1.phase();
    const int n = 48000;
    for (int i = 0; i < n; ++i)
    {
        vco1.process(c1, p1, 0.0f, 0.0f, false, fo);
        vco1Cycles += vco1.phase() < prevPhase1 ? 1 : 0;
        prevPhase1 = vco1.phase();
        const float s = vco1.jacks.pulse;
        vco2.process(c2, p2, 0.0f, s, true, fo);
        if (s >= 5.0f && prev < 5.0f)
        {
            ++syncs;
            const float f = (s - 5.0f) / (s - prev);
            ASSERT_NEAR(vco2.phase(), f * vco2.dt(), 1e-6) << "sample " << i;
            // The jump is smoothed by its own height: the jack sits between the cut and the restart.
            ASSERT_GT(vco2.bank.syncAmp[0], 0.0f);
            ASSERT_LE(vco2.jacks.saw, 10.0f * vco2.bank.syncAmp[0] + 1e-3f);
        }
        prev = s;
    }
    std::printf("  %d syncs, %d VCO1 cycles in one second\n", syncs, vco1Cycles);
    EXPECT_NEAR(syncs, vco1Cycles, 1);
    EXPECT_NEAR(syncs, 220, 2);
}

// A slave cut short before its pulse would fall stays high the whole time: the restart is no edge.
TEST_F(VcoSync, StrongSyncWhileThePulseIsHighLeavesItHigh)
{
    Panel panel = panelDefaults();
    panel[pi700::vco2_pw] = 1.0f; // high for 0.9 of the cycle
    const Vco700::Controls c = panel700::vco(panel.data(), 1);
    OneVco slave;
    slave.bank.setPhase(0, 0.0);
    int syncs = 0;
    float lowest = 10.0f;
    for (int i = 0; i < 48000; ++i)
    {
        const float s = (i % 157) < 78 ? 10.0f : 0.0f; // about 306 Hz: the 100 Hz slave never passes 0.33
        syncs += (i % 157) == 0 ? 1 : 0;
        slave.process(c, voltsFor(100.0), 0.0f, s, true, fo);
        if (i > 200)
            lowest = std::min(lowest, slave.jacks.pulse);
    }
    EXPECT_GT(syncs, 300);
    EXPECT_NEAR(lowest, 10.0f, 1e-3f);
}

struct EdgeCase
{
    float before, after, fraction; // sync input volts on two samples; expected part after the crossing
};

TEST_F(VcoSync, StrongSyncRestartsAtTheFractionAfterTheCrossing)
{
    const EdgeCase cases[] = {{4.0f, 6.0f, 0.5f}, {0.0f, 10.0f, 0.5f}, {4.9f, 5.0f, 0.0f},
                              {-5.0f, 15.0f, 0.5f}, {0.0f, 15.0f, 10.0f / 15.0f}, {4.0f, 5.5f, 1.0f / 3.0f}};
    const Vco700::Controls c = controls(true);
    for (const EdgeCase& e : cases)
    {
        OneVco osc;
        osc.bank.setPhase(0, 0.3);
        osc.process(c, voltsFor(1000.0), 0.0f, e.before, true, fo);
        osc.process(c, voltsFor(1000.0), 0.0f, e.after, true, fo);
        EXPECT_NEAR(osc.phase(), e.fraction * osc.dt(), 1e-6) << e.before << " -> " << e.after;
    }
}

TEST_F(VcoSync, NoRestartWithoutARisingCrossingOrWithoutACable)
{
    struct Case
    {
        float before, after;
        bool patched;
    } cases[] = {{6.0f, 4.0f, true}, {6.0f, 9.0f, true}, {0.0f, 4.99f, true}, {0.0f, 10.0f, false}};
    const Vco700::Controls c = controls(true);
    for (const auto& e : cases)
    {
        OneVco osc, free;
        osc.bank.setPhase(0, 0.3);
        free.bank.setPhase(0, 0.3);
        osc.bank.prevSync[0] = e.before;
        osc.process(c, voltsFor(1000.0), 0.0f, e.after, e.patched, fo);
        free.process(c, voltsFor(1000.0), 0.0f, 0.0f, false, fo);
        EXPECT_DOUBLE_EQ(osc.phase(), free.phase()) << e.before << " -> " << e.after << " patched " << e.patched;
    }
}

TEST_F(VcoSync, WeakSyncPushesThePhaseAheadByAFixedFraction)
{
    const Vco700::Controls c = controls(false);
    OneVco synced, free;
    synced.bank.setPhase(0, 0.25);
    free.bank.setPhase(0, 0.25);
    const float pitch = voltsFor(310.0);
    int edges = 0;
    for (int i = 0; i < 4800; ++i)
    {
        const float s = (i % 100) < 50 ? 10.0f : 0.0f; // 480 Hz gate, rising every 100 samples
        synced.process(c, pitch, 0.0f, s, true, fo);
        free.process(c, pitch, 0.0f, 0.0f, false, fo);
        if (i % 100 == 0)
            ++edges;
        double lead = synced.phase() - free.phase() - 0.14 * edges;
        lead -= std::round(lead);
        ASSERT_NEAR(lead, 0.0, 2e-4) << "after " << edges << " edges";
    }
}

TEST_F(VcoSync, WeakSyncAddsLittleAliasingToTheLockedWaveforms)
{
    // A slave at 2.86 times a sine master gains 0.14 of a cycle at each master cycle, so it locks
    // to three cycles per master cycle: the sound is periodic at the master's frequency and all
    // its power belongs on the master's harmonics. Each push is a jump in every waveform; smoothed,
    // the synced oscillator must alias little more than the same oscillator running free.
    const double master = 523.3, slave = master * (3.0 - Vco700::kWeakPush);
    const std::size_t n = 16384, skip = 2048;
    struct Wave
    {
        const char* name;
        Jack jack;
        double allowanceDb; // extra aliased power allowed from the pushes
    };
    // Unsmoothed pushes add about 4 dB to the sawtooth's aliasing and 27 dB to the triangle's.
    const Wave waves[] = {{"sawtooth", &Waves::saw, 2.5}, {"triangle", &Waves::tri, 14.0}};
    for (const Wave& wv : waves)
    {
        const Vco700::Controls c = controls(false);
        OneVco synced, free;
        std::vector<float> locked(skip + n), alone(skip + n);
        for (std::size_t i = 0; i < skip + n; ++i)
        {
            const double t = static_cast<double>(i) / fo;
            const float s = static_cast<float>(5.0 + 5.0 * std::sin(2.0 * 3.14159265358979 * master * t));
            synced.process(c, voltsFor(slave), 0.0f, s, true, fo);
            free.process(c, voltsFor(slave), 0.0f, 0.0f, false, fo);
            locked[i] = synced.jacks.*wv.jack;
            alone[i] = free.jacks.*wv.jack;
        }
        const double lockedDb = inharmonicDb(locked, skip, n, master, fo);
        const double aloneDb = inharmonicDb(alone, skip, n, static_cast<double>(free.dt()) * fo, fo);
        std::printf("  %-8s weak-synced %.1f dB, free %.1f dB\n", wv.name, lockedDb, aloneDb);
        EXPECT_LT(lockedDb, aloneDb + wv.allowanceDb) << wv.name;
    }
}

// ---------------------------------------------------------------------------------------------
// The fixed-point phase and voices side by side in SIMD lanes.

TEST(VcoPhase, IncrementsAddUpExactlyDownToTheSlowestPitch)
{
    // After n samples the phase has moved n x d: no increment is rounded, so the pitch holds to far
    // better than 0.1 cent even at the floor of 1e-7 of a cycle per sample.
    const float increments[] = {1e-7f, 2.3e-6f, 1.7e-4f, 0.013f, 0.3183f, 0.45f};
    const Vco700::Controls c = panel700::vco(panelDefaults().data(), 0);
    const int n = 100000;
    for (float d : increments)
    {
        Vco700 bank;
        bank.setPhase(2, 0.0);
        long wraps = 0;
        double last = 0.0;
        for (int i = 0; i < n; ++i)
        {
            bank.advance(2, true, c, d, 0.0f, 0.0f, false, Vco700::wave(Vco700::kSawtooth));
            wraps += bank.phase(2) < last ? 1 : 0;
            last = bank.phase(2);
        }
        const double moved = static_cast<double>(wraps) + last;
        const double expected = static_cast<double>(d) * n;
        EXPECT_NEAR(cents(moved, expected), 0.0, 1e-6) << "increment " << d;
    }
}

struct LaneCase
{
    const char* name;
    int v0;           // first voice of the four lanes
    int wave;         // the selected waveform
    unsigned waves;   // the waveforms computed
    float pitch[4];   // volts, per lane (a slow vibrato is added)
    float pwm[4];     // PWM input, volts, per lane
    unsigned asleep;  // lanes that never run, bit per lane
    int sync;         // 0 no cable, 1 strong, 2 weak; the master is a square at a lane's own rate
};

const LaneCase kLaneCases[] = {
    {"all_waves_lo_to_ceiling", 0, Vco700::kSawtooth, Vco700::kAllWaves, {-6.0f, 0.0f, 3.3f, 11.5f},
     {0.0f, 2.0f, -3.0f, 9.0f}, 0u, 0},
    {"pulse_only_two_asleep", 4, Vco700::kPulse, Vco700::wave(Vco700::kPulse), {1.0f, 2.5f, 4.0f, 6.1f},
     {-1.0f, 0.5f, 3.0f, -7.0f}, 0x5u, 0},
    {"sine_and_triangle", 2, Vco700::kSine, Vco700::wave(Vco700::kSine) | Vco700::wave(Vco700::kTriangle),
     {2.0f, 2.01f, 7.0f, -2.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0x8u, 0},
    {"triangle_alone", 4, Vco700::kTriangle, Vco700::wave(Vco700::kTriangle), {5.0f, 0.5f, 8.2f, 3.0f},
     {1.0f, 1.0f, 1.0f, 1.0f}, 0u, 0},
    {"strong_sync_one_voice_at_a_time", 0, Vco700::kSawtooth, Vco700::kAllWaves, {3.0f, 4.2f, 2.5f, 6.0f},
     {0.0f, 1.0f, -2.0f, 4.0f}, 0x2u, 1},
    {"weak_sync_one_voice_at_a_time", 4, Vco700::kPulse, Vco700::kAllWaves, {3.0f, 4.2f, 2.5f, 6.0f},
     {0.0f, 1.0f, -2.0f, 4.0f}, 0u, 2},
};

void PrintTo(const LaneCase& lc, std::ostream* os) { *os << lc.name; }

class VcoLanes : public ::testing::TestWithParam<LaneCase>
{
};

// Four voices run in lanes and the same four run one by one with T = float, from the same inputs:
// the same operations run, so every computed waveform and every state word must be identical
// (tolerance 0), at the jacks too. Lanes that sleep, for good or for a while, keep their state and
// their jacks to the bit, and the voices outside the four are never touched.
TEST_P(VcoLanes, BatchGivesExactlyWhatFloatGivesVoiceByVoice)
{
    using lanes700::Batch;
    const LaneCase& lc = GetParam();
    Panel panel = panelDefaults();
    panel[pi700::vco2_wave] = static_cast<float>(lc.wave);
    panel[pi700::vco2_syncmode] = lc.sync == 2 ? 1.0f : 0.0f;
    panel[pi700::vco2_pw] = 0.3f;
    Vco700::Controls c = panel700::vco(panel.data(), 1);
    c.pwmAmount = 0.1f; // let the PWM input reach this slot too
    Vco700 lanes, reference;
    lanes.prepare(1);
    reference.prepare(1);
    double start[4];
    for (int i = 0; i < 4; ++i)
        start[i] = lanes.phase(lc.v0 + i);

    using InLanes = VcoWaves700<Batch>;
    const Jack jacks[4] = {&Waves::sine, &Waves::tri, &Waves::saw, &Waves::pulse};
    Batch InLanes::*const laneJacks[4] = {&InLanes::sine, &InLanes::tri, &InLanes::saw, &InLanes::pulse};
    const float fo = 96000.0f;
    const int n = 6000;
    float jacksInLanes[4][Vco700::kVoices], jacksOneByOne[4][Vco700::kVoices]; // as the engine's jack rows
    for (int w = 0; w < 4; ++w)
        for (int v = 0; v < Vco700::kVoices; ++v)
            jacksInLanes[w][v] = jacksOneByOne[w][v] = static_cast<float>(10 * w + v);
    for (int s = 0; s < n; ++s)
    {
        alignas(16) float d[4], pwm[4], sync[4], live[4];
        for (int i = 0; i < 4; ++i)
        {
            const float vibrato = 0.3f * std::sin(0.001f * static_cast<float>(s) * static_cast<float>(i + 1));
            d[i] = Vco700::increment(lc.pitch[i] + vibrato, fo);
            pwm[i] = lc.pwm[i] * std::cos(0.0007f * static_cast<float>(s));
            sync[i] = (s % (37 + 11 * i)) < 15 ? 10.0f : 0.0f;
            // Each lane also naps for a stretch of its own.
            const bool napping = s / 1000 == i + 1;
            live[i] = (lc.asleep >> i) & 1u || napping ? 0.0f : 1.0f;
        }
        const lanes700::Mask mask = lanes700::loadFlag<Batch>(live);
        const auto got = lanes.advance(lc.v0, mask, c, Batch::load_aligned(d), Batch::load_aligned(pwm),
                                       Batch::load_aligned(sync), lc.sync != 0, lc.waves);
        got.putJacks(jacksInLanes, lc.v0, mask, lc.waves);
        for (int i = 0; i < 4; ++i)
        {
            if (live[i] == 0.0f)
                continue;
            const Waves want =
                reference.advance(lc.v0 + i, true, c, d[i], pwm[i], sync[i], lc.sync != 0, lc.waves);
            want.putJacks(jacksOneByOne, lc.v0 + i, true, lc.waves);
            for (int w = 0; w < 4; ++w)
                if (lc.waves & Vco700::wave(w))
                {
                    ASSERT_EQ(lanes700::lane(got.*laneJacks[w], i), want.*jacks[w])
                        << "waveform " << w << ", lane " << i << ", sample " << s;
                }
            ASSERT_EQ(lanes700::lane(got.selected, i), want.selected) << "lane " << i << ", sample " << s;
        }
        ASSERT_EQ(std::memcmp(&lanes, &reference, sizeof lanes), 0) << "state differs after sample " << s;
        ASSERT_EQ(std::memcmp(jacksInLanes, jacksOneByOne, sizeof jacksInLanes), 0) << "jacks differ after sample " << s;
    }
    for (int i = 0; i < 4; ++i)
        if (!((lc.asleep >> i) & 1u))
            EXPECT_NE(lanes.phase(lc.v0 + i), start[i]) << "lane " << i << " ran";
        else
            EXPECT_EQ(lanes.phase(lc.v0 + i), start[i]) << "lane " << i << " slept";
}

INSTANTIATE_TEST_SUITE_P(Cases, VcoLanes, ::testing::ValuesIn(kLaneCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Start phases and drift.

TEST(VcoStart, VoicesAndOscillatorsStartApart)
{
    std::vector<double> phases;
    for (int k = 0; k < 3; ++k)
    {
        Vco700 slot;
        slot.prepare(k);
        for (int v = 0; v < Vco700::kVoices; ++v)
        {
            ASSERT_GE(slot.phase(v), 0.0);
            ASSERT_LT(slot.phase(v), 1.0);
            phases.push_back(slot.phase(v));
        }
    }
    std::sort(phases.begin(), phases.end());
    for (std::size_t i = 1; i < phases.size(); ++i)
        EXPECT_GT(phases[i] - phases[i - 1], 1e-3);
}

TEST(Drift, FullDriftWandersWithinSevenCentsAndVoicesDiffer)
{
    Drift700 a, b;
    a.seed(0);
    b.seed(1);
    Drift700::Coefs c;
    c.set(96000.0f);
    const int n = c.period * 60;
    float maxA[3] = {}, maxStep = 0.0f, maxApart = 0.0f;
    int retargets = 0;
    for (int i = 1; i <= n; ++i)
    {
        const float before[3] = {a.target[0], a.target[1], a.target[2]};
        const float prev = a.offset[0];
        a.process(c, 1.0f);
        b.process(c, 1.0f);
        if (a.target[0] != before[0] || a.target[1] != before[1] || a.target[2] != before[2])
        {
            ++retargets;
            EXPECT_EQ(i % c.period, 0) << "new targets at sample " << i;
        }
        maxStep = std::max(maxStep, std::fabs(a.offset[0] - prev));
        for (int k = 0; k < 3; ++k)
        {
            maxA[k] = std::max(maxA[k], std::fabs(a.offset[k]));
            maxApart = std::max(maxApart, std::fabs(a.offset[k] - b.offset[k]));
        }
    }
    std::printf("  drift: widest %.2f / %.2f / %.2f cents, voices up to %.2f cents apart, %d retargets\n",
                1200 * maxA[0], 1200 * maxA[1], 1200 * maxA[2], 1200 * maxApart, retargets);
    EXPECT_EQ(retargets, n / c.period);
    for (float m : maxA)
    {
        EXPECT_LE(1200.0f * m, 7.2f);
        EXPECT_GT(1200.0f * m, 2.0f);
    }
    EXPECT_GT(1200.0f * maxApart, 1.0f);
    EXPECT_LT(1200.0f * maxStep, 0.01f); // a slow glide, never a step
}

// Oscillator 0's offset of voice 3 at full drift, read every millisecond for `seconds`.
std::vector<float> wander(float fo, double seconds)
{
    Drift700 d;
    d.seed(3);
    Drift700::Coefs c;
    c.set(fo);
    const int perMs = static_cast<int>(fo / 1000.0f);
    std::vector<float> ms;
    for (int i = 0; i < static_cast<int>(seconds * 1000.0); ++i)
    {
        for (int n = 0; n < perMs; ++n)
            d.process(c, 1.0f);
        ms.push_back(d.offset[0]);
    }
    return ms;
}

TEST(Drift, WandersSlowlyWithinItsDepthAtTheSamePaceAtEveryRate)
{
    const auto reference = wander(48000.0f, 12.0);
    float largest = 0.0f;
    for (float x : reference)
        largest = std::max(largest, std::fabs(x));
    EXPECT_LE(largest, Drift700::kDepth);
    EXPECT_GT(largest, 0.3f * Drift700::kDepth); // it does wander

    // Slow: within any 50 ms the offset moves by little of its range (a wobble would not).
    for (size_t i = 50; i < reference.size(); ++i)
        ASSERT_LT(std::fabs(reference[i] - reference[i - 50]), 0.25f * Drift700::kDepth) << i << " ms";

    for (float fo : {96000.0f, 192000.0f, 384000.0f})
    {
        const auto other = wander(fo, 12.0);
        for (size_t i = 0; i < reference.size(); i += 100)
            EXPECT_NEAR(other[i], reference[i], 0.03f * Drift700::kDepth) << fo << " Hz, " << i << " ms";
    }
}

TEST(Drift, NoDriftKeepsThePitch)
{
    Drift700 d;
    d.seed(3);
    Drift700::Coefs c;
    c.set(48000.0f);
    for (int i = 0; i < c.period * 10; ++i)
        d.process(c, 0.0f);
    for (float o : d.offset)
        EXPECT_EQ(o, 0.0f);
}
} // namespace
