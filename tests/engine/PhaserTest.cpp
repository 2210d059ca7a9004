// The phaser heard through sine tones: where its notches fall for a given sweep position, how fast
// the automatic sweep moves, and that resonance and absurd inputs cannot make it run away.
#include "engine/PanelControls700.h"
#include "engine/ParamIndex700.h"
#include "engine/Phaser700.h"

#include "EffectsProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstdio>
#include <limits>

namespace
{
constexpr double kFo = 96000.0;
using measure::kPi;

class Phaser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fxprobe::defaultPanel(params);
        params[pi700::ps_lvl1] = 1.0f;
        params[pi700::ps_lvl2] = 0.0f;
        params[pi700::ps_res] = 0.0f;
    }

    void setExt(float intensity, float resonance = 0.0f)
    {
        params[pi700::ps_auto] = 1.0f;
        params[pi700::ps_int] = intensity;
        params[pi700::ps_res] = resonance;
    }

    // A 1 V sine at freq through a fresh phaser: the complex gain of ps_out and of the all-pass
    // chain alone (recovered as 2 ps_out - in), after the filters have settled.
    struct Response
    {
        std::complex<double> out, chain;
    };
    Response respond(double freq, float ext, double amplitude = 1.0)
    {
        Phaser700 ph;
        ph.set(panel700::phaser(params), kFo);
        const double cycles = std::max(20.0, std::round(0.3 * freq));
        const auto count = static_cast<size_t>(std::round(cycles * kFo / freq));
        const auto settle = static_cast<size_t>(0.5 * kFo);
        std::vector<float> in(settle + count), out(in.size()), chain(in.size());
        for (size_t n = 0; n < in.size(); ++n)
        {
            in[n] = static_cast<float>(amplitude * std::sin(2.0 * kPi * freq * static_cast<double>(n) / kFo));
            out[n] = ph.process(in[n], 0.0f, ext);
            chain[n] = 2.0f * out[n] - in[n];
        }
        const auto ref = measure::tone(in, settle, count, freq, kFo);
        return {measure::tone(out, settle, count, freq, kFo) / ref, measure::tone(chain, settle, count, freq, kFo) / ref};
    }

    float params[pi700::kNumPanel] = {};
};

// Where eight all-passes tuned to fc add up to (2k + 1) x 180 degrees, for the bilinear
// first-order all-pass: tan(pi f / fo) = tan(pi fc / fo) tan((2k + 1) pi / 16).
double notch(double fc, int k)
{
    return kFo / kPi * std::atan(std::tan(kPi * fc / kFo) * std::tan((2 * k + 1) * kPi / 16.0));
}

struct ExtCase
{
    float ext, intensity;
    double centre; // Hz
};
} // namespace

class PhaserExt : public Phaser, public ::testing::WithParamInterface<ExtCase> {};

// In Ext the jack sets the tuning: 0 V rests at 1 kHz, +-5 V at full intensity reach 10 kHz and
// 100 Hz, and beyond that it stops. At the tuned frequency the chain turns the tone a whole 720
// degrees and passes it at full level; at the four notch frequencies it cancels it.
TEST_P(PhaserExt, NotchesSitAroundTheTunedFrequency)
{
    const auto& c = GetParam();
    setExt(c.intensity);

    const auto atCentre = respond(c.centre, c.ext);
    std::printf("ext %+.1f V int %.1f: at %.0f Hz gain %.4f, chain phase %+.2f deg; notches",
                c.ext, c.intensity, c.centre, std::abs(atCentre.out), std::arg(atCentre.chain) * 180.0 / kPi);
    EXPECT_NEAR(std::abs(atCentre.out), 1.0, 0.01);
    EXPECT_NEAR(std::arg(atCentre.chain), 0.0, 0.02);

    for (int k = 0; k < 4; ++k)
    {
        const double f = notch(c.centre, k);
        const double depth = measure::db(std::abs(respond(f, c.ext).out));
        std::printf(" %.0f Hz %.0f dB,", f, depth);
        EXPECT_LT(depth, -30.0) << "notch " << k << " at " << f << " Hz";
        // Halfway between a notch and its neighbour (in octaves) the tone is clearly heard again.
        if (k < 3)
        {
            const double between = std::sqrt(f * notch(c.centre, k + 1));
            EXPECT_GT(std::abs(respond(between, c.ext).out), 0.5) << between;
        }
    }
    std::printf("\n");
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PhaserExt,
    ::testing::Values(ExtCase{0.0f, 0.6f, 1000.0},      // nothing patched: rests at 1 kHz
                      ExtCase{10.0f, 0.0f, 1000.0},     // intensity 0 ignores the jack
                      ExtCase{5.0f, 1.0f, 10000.0},     // top of the sweep
                      ExtCase{-5.0f, 1.0f, 100.0},      // bottom
                      ExtCase{2.5f, 1.0f, 3162.2777},   // 100 x 100^0.75
                      ExtCase{-2.5f, 0.6f, 501.18723},  // 100 x 100^0.35
                      ExtCase{1e6f, 1.0f, 10000.0}));   // clamped at the top

// Resonance feeds the chain back in phase at the tuned frequency and lifts it. For a small signal
// (the 8 V saturation still linear) the loop is 0.85 x resonance, delayed by one sample, so the
// chain passes 1 / (1 - 0.85 r e^(-jw)) of the input and ps_out is half that plus half the dry.
TEST_F(Phaser, ResonanceLiftsTheTunedFrequency)
{
    double prev = 0.0;
    const double w = 2.0 * kPi * 1000.0 / kFo;
    for (float res : {0.0f, 0.5f, 1.0f})
    {
        setExt(0.6f, res);
        const double g = std::abs(respond(1000.0, 0.0f, 0.1).out);
        const double loop = 0.85 * static_cast<double>(res);
        const double want = std::abs(0.5 * (1.0 / (1.0 - std::polar(loop, -w)) + 1.0));
        std::printf("resonance %.1f: gain at 1 kHz %.3f (%.1f dB), loop theory %.3f\n", res, g, measure::db(g), want);
        EXPECT_NEAR(g / want, 1.0, 0.02);
        EXPECT_GT(g, prev * 1.3);
        prev = g;
    }
}

// The automatic sweep: a steady 300 Hz tone through the phaser rises and falls as the notches pass
// over it, and that pattern repeats once per sweep cycle. (Not 1 kHz: the sweep's way down mirrors
// its way up about 1 kHz in log frequency, so a 1 kHz tone would repeat every half cycle.) Its period, from the autocorrelation of
// the tone's envelope, matches 0.03 x 333.3^knob Hz.
class PhaserAuto : public Phaser, public ::testing::WithParamInterface<float> {};

TEST_P(PhaserAuto, SweepRepeatsAtTheSetSpeed)
{
    const float knob = GetParam();
    params[pi700::ps_auto] = 0.0f;
    params[pi700::ps_int] = 1.0f;
    params[pi700::ps_speed] = knob;
    const double expected = 1.0 / (0.03 * std::pow(333.3, static_cast<double>(knob))); // seconds

    Phaser700 ph;
    ph.set(panel700::phaser(params), kFo);
    const auto block = static_cast<size_t>(expected * kFo / 200.0);
    std::vector<float> out(static_cast<size_t>(3.2 * expected * kFo));
    for (size_t n = 0; n < out.size(); ++n)
        out[n] = ph.process(static_cast<float>(std::sin(2.0 * kPi * 300.0 * static_cast<double>(n) / kFo)), 0.0f, 0.0f);
    auto env = measure::blockEnergy(out, block);
    double mean = 0.0;
    for (double e : env)
        mean += e / static_cast<double>(env.size());
    for (double& e : env)
        e -= mean;

    const size_t maxLag = 440; // 2.2 expected periods: a sweep at half speed would show too
    std::vector<double> r(maxLag + 2, 0.0);
    for (size_t lag = 1; lag <= maxLag + 1; ++lag)
    {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (size_t i = 0; i + lag < env.size(); ++i)
        {
            xy += env[i] * env[i + lag];
            xx += env[i] * env[i];
            yy += env[i + lag] * env[i + lag];
        }
        r[lag] = xy / std::sqrt(xx * yy);
    }
    const double best = *std::max_element(r.begin() + 20, r.end() - 1);
    // The first lag at which the envelope matches itself (almost) as well as it ever does.
    size_t lag = 20;
    while (lag < maxLag && !(r[lag] >= best - 0.02 && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]))
        ++lag;
    const double shift = 0.5 * (r[lag - 1] - r[lag + 1]) / (r[lag - 1] - 2.0 * r[lag] + r[lag + 1]);
    const double period = (static_cast<double>(lag) + shift) * static_cast<double>(block) / kFo;
    std::printf("speed knob %.2f: sweep period %.4f s (expected %.4f s), correlation %.3f\n", knob, period,
                expected, r[lag]);
    EXPECT_NEAR(period / expected, 1.0, 0.01);
    EXPECT_GT(r[lag], 0.95);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PhaserAuto, ::testing::Values(0.0f, 0.35f, 1.0f));

// Full resonance, every sweep setting and inputs far beyond any patch: the output stays finite,
// grows no faster than the input, and dies away once the input stops. (Tuned to 100 Hz, the chain
// delays the lowest frequencies by about 2500 samples a trip, so a full-resonance ring fades at only
// about 55 dB a second there: a second is allowed for 80 dB.)
TEST_F(Phaser, BoundedAtFullResonanceWithHugeInputs)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    double worstRatio = 0.0;
    for (float level : {5.0f, 1e6f, 3e38f})
        for (float mode : {0.0f, 1.0f})
            for (float ext : {-1e6f, 0.0f, 1e6f, nan})
                for (float intensity : {0.0f, 1.0f})
                    for (float speed : {0.0f, 1.0f})
                    {
                        params[pi700::ps_res] = 1.0f;
                        params[pi700::ps_auto] = mode;
                        params[pi700::ps_int] = intensity;
                        params[pi700::ps_speed] = speed;
                        Phaser700 ph;
                        ph.set(panel700::phaser(params), kFo);
                        std::uint32_t seed = 991u;
                        bool finite = true;
                        double peak = 0.0;
                        for (int n = 0; n < 20000; ++n)
                        {
                            const float x = (n / 240) % 2 ? level : -level; // 200 Hz square
                            const float y = ph.process(x + 0.01f * level * num700::randomBipolar(seed), 0.0f, ext);
                            finite = finite && std::isfinite(y);
                            peak = std::max(peak, static_cast<double>(std::fabs(y)));
                        }
                        float last = 0.0f;
                        for (int n = 0; n < static_cast<int>(kFo); ++n)
                            last = ph.process(0.0f, 0.0f, ext);
                        ASSERT_TRUE(finite) << level << " " << mode << " " << ext;
                        if (level < 1e30f)
                        {
                            worstRatio = std::max(worstRatio, peak / (1.01 * level));
                            EXPECT_LT(std::fabs(last), 1e-4f * level) << level << " " << mode << " " << ext;
                        }
                    }
    std::printf("phaser at full resonance: output peak up to %.2f x the input peak\n", worstRatio);
    EXPECT_LT(worstRatio, 20.0);
}
