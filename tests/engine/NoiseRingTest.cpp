// The noise generator and the ring modulator heard at their jacks: white noise level, distribution
// and flat spectrum, pink noise falling 3 dB per octave, the ring modulator's sidebands, carrier leak,
// 10 V ceiling and source switches.
#include "engine/Noise700.h"
#include "engine/PanelControls700.h"
#include "engine/ParamIndex700.h"
#include "engine/RingMod700.h"

#include "Measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// One render with both outputs side by side: white[i] and pink[i] come from the same process()
// call.
struct NoiseRun
{
    std::vector<float> white, pink;
};

// Each call starts a freshly constructed generator, so a test doesn't depend on what an earlier
// one drew. Both outputs are read after process(), which advances them together by one sample.
NoiseRun renderNoise(std::size_t n)
{
    Noise700 noise;
    NoiseRun r{std::vector<float>(n), std::vector<float>(n)};
    for (std::size_t i = 0; i < n; ++i)
    {
        noise.process();
        r.white[i] = noise.white;
        r.pink[i] = noise.pink;
    }
    return r;
}

// Mean power per bin in octave bands from lo upward, and the least-squares slope in dB per octave.
double octaveSlope(const std::vector<double>& p, double fs, std::size_t n, double lo, int octaves, const char* name)
{
    // Running sums for a straight-line fit with the octave index as x and the band level in dB as
    // y, so the slope comes out directly in dB per octave.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    std::printf("  %s:", name);
    for (int o = 0; o < octaves; ++o)
    {
        const double f = lo * std::pow(2.0, o);
        const double y = measure::powerDb(measure::meanBandPower(p, fs, n, f, 2.0 * f));
        std::printf(" %.0f Hz %.1f dB%s", f, y, o + 1 < octaves ? "," : "");
        sx += o;
        sy += y;
        sxx += o * o;
        sxy += o * y;
    }
    // Needs at least two octaves, since one makes the divisor zero. With eight, x runs 0 to 7, sx
    // is 28 and sxx is 140, so the divisor is 8 x 140 - 28 x 28 = 336.
    const double slope = (octaves * sxy - sx * sy) / (octaves * sxx - sx * sx);
    std::printf("\n    slope %.2f dB/octave\n", slope);
    return slope;
}

TEST(Noise, WhiteHasTheRightLevelAndATriangularSpread)
{
    // About two million samples, enough for the tails: a triangular spread puts (0.3 / 10.5)^2,
    // about 0.08 %, of them beyond 10.2 V, some 1700 samples, so the lower bound on the peak is
    // met comfortably.
    const auto r = renderNoise(1 << 21);
    double sum = 0.0, sq = 0.0, peak = 0.0;
    std::size_t beyondHalf = 0;
    for (float v : r.white)
    {
        sum += v;
        sq += static_cast<double>(v) * v;
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
        beyondHalf += std::fabs(v) > 5.25f ? 1 : 0;
    }
    const double n = static_cast<double>(r.white.size());
    const double rms = std::sqrt(sq / n);
    std::printf("  white: mean %+.4f V, RMS %.3f V, peak %.3f V, beyond 5.25 V %.3f\n", sum / n, rms, peak,
                beyondHalf / n);
    EXPECT_NEAR(sum / n, 0.0, 0.02);
    // One uniform draw over +-10.5 V has variance 10.5^2 / 3. Averaging two independent draws
    // halves it to 10.5^2 / 6, an RMS of about 4.29 V.
    EXPECT_NEAR(rms, 10.5 / std::sqrt(6.0), 0.03); // the mean of two uniform draws
    EXPECT_LE(peak, 10.5);
    EXPECT_GT(peak, 10.2);
    EXPECT_NEAR(beyondHalf / n, 0.25, 0.01); // triangular: a quarter beyond half scale
}

TEST(Noise, WhiteIsFlatAndPinkFallsThreeDbPerOctave)
{
    const double fs = 48000.0;
    const std::size_t n = 4096;
    const auto r = renderNoise(1 << 20);
    // Eight octaves from 40 Hz end at 10240 Hz, well below the 24 kHz Nyquist limit. Bins are
    // 48000 / 4096, about 11.7 Hz wide, so the lowest band, 40 to 80 Hz, rests on only three or so
    // of them.
    const double white = octaveSlope(measure::welch(r.white, n), fs, n, 40.0, 8, "white");
    const double pink = octaveSlope(measure::welch(r.pink, n), fs, n, 40.0, 8, "pink");
    EXPECT_NEAR(white, 0.0, 0.3);
    // Power density proportional to 1/f halves with each octave: 10 log10(1/2) = -3.01 dB. This
    // holds for the mean per bin; the total per octave of pink noise would be level.
    EXPECT_NEAR(pink, -3.01, 0.3);

    double sq = 0.0, peak = 0.0;
    for (float v : r.pink)
    {
        sq += static_cast<double>(v) * v;
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    }
    const double rms = std::sqrt(sq / static_cast<double>(r.pink.size()));
    std::printf("  pink: RMS %.3f V, peak %.3f V\n", rms, peak);
    // Loose bounds on level only: pink must be clearly audible as a voltage yet keep its peaks
    // under 15 V. The slope above is the precise check.
    EXPECT_GT(rms, 1.0);
    EXPECT_LT(peak, 15.0);
}

TEST(Noise, ResetRestartsTheSameSequence)
{
    Noise700 noise;
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i)
    {
        noise.process();
        first.push_back(noise.pink);
    }
    noise.reset();
    for (int i = 0; i < 1000; ++i)
    {
        noise.process();
        // Exact equality, so reset() has to bring back all the state that pink depends on, as it
        // was after construction. The first mismatch stops the test and prints its index.
        ASSERT_EQ(noise.pink, first[i]) << i;
    }
}

// ---------------------------------------------------------------------------------------------

TEST(RingMod, ProductGivesSidebandsWithASmallCarrierLeak)
{
    // X a 5 V 440 Hz carrier, Y a 5 V 100 Hz modulator: sum and difference tones, little carrier and
    // no modulator.
    const double fs = 48000.0;
    // One second of signal, so every tone measured below completes a whole number of cycles in the
    // buffer and doesn't smear into its neighbours.
    std::vector<float> out(48000);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float x = static_cast<float>(5.0 * std::sin(2.0 * kPi * 440.0 * i / fs));
        const float y = static_cast<float>(5.0 * std::sin(2.0 * kPi * 100.0 * i / fs));
        out[i] = RingMod700::product(x, y);
    }
    const double lower = measure::amplitudeAt(out, 340.0, fs), upper = measure::amplitudeAt(out, 540.0, fs);
    const double carrier = measure::amplitudeAt(out, 440.0, fs), modulator = measure::amplitudeAt(out, 100.0, fs);
    std::printf("  sidebands %.3f / %.3f V, carrier leak %.4f V (%.1f dB), modulator %.2g V\n", lower, upper, carrier,
                measure::powerDb(carrier * carrier / (lower * lower)), modulator);
    EXPECT_NEAR(lower, 2.5, 0.2); // 0.2 x 5 x 5 / 2, a little under it from the soft limit
    EXPECT_NEAR(upper, 2.5, 0.2);
    // The leak is 0.008 of X, so a 5 V carrier leaves 0.04 V, roughly 36 dB below the 2.5 V
    // sidebands.
    EXPECT_NEAR(carrier, 0.04, 0.005);
    EXPECT_LT(modulator, 1e-3);
}

TEST(RingMod, ZeroYLeavesOnlyTheCarrierLeak)
{
    // The result is divided by x to compare the gain, hence no zero in the list. Even 10 V gives
    // just 0.08 V, so the soft limit bends the ratio by far less than the tolerance.
    for (float x : {-10.0f, -5.0f, -0.5f, 0.5f, 5.0f, 10.0f})
        EXPECT_NEAR(RingMod700::product(x, 0.0f) / x, 0.008f, 1e-5f) << x;
    EXPECT_EQ(RingMod700::product(0.0f, 7.0f), 0.0f);
}

TEST(RingMod, OutputNeverExceedsTenVolts)
{
    const float grid[] = {-1e6f, -1e3f, -50.0f, -10.5f, -5.0f, 0.0f, 5.0f, 10.5f, 50.0f, 1e3f, 1e6f};
    float peak = 0.0f;
    for (float x : grid)
        for (float y : grid)
        {
            const float v = RingMod700::product(x, y);
            // Checked before the peak is updated, because std::max(peak, NaN) returns peak and
            // would hide a NaN.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
    std::printf("  peak over the grid %.4f V\n", peak);
    EXPECT_LE(peak, 10.0f);
    // The lower bound shows that the ceiling is really approached, so a limiter set well below 10
    // V would fail too.
    EXPECT_GT(peak, 9.9f);
}

TEST(RingMod, SwitchesPickTheirSources)
{
    // vco1 1 V, vco2 2 V, vco3 3 V, noise 4 V, X input 5 V, Y input 6 V; Y = 1 V gives 0.208 X.
    struct Case
    {
        // x and y are the switch positions, expectX and expectY the voltages those positions
        // should select. Position 2 is vco3 on the X side but noise on the Y side, and position 3
        // is the external input of each.
        int x, y;
        float expectX, expectY;
    } cases[] = {{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 3, 4}, {3, 3, 5, 6}, {0, 2, 1, 4}, {2, 3, 3, 6}};
    for (const Case& c : cases)
    {
        float params[pi700::kNumPanel] = {};
        params[pi700::rm_x] = static_cast<float>(c.x);
        params[pi700::rm_y] = static_cast<float>(c.y);
        RingMod700 rm;
        // Every source has its own voltage, so a wrong selection shows in the product. The carrier
        // leak follows X alone, so swapping X and Y shows as well: 1 and 4 V give about 0.808 V
        // before limiting, 4 and 1 V about 0.832 V.
        const float out = rm.process(panel700::ringMod(params), 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
        EXPECT_FLOAT_EQ(out, RingMod700::product(c.expectX, c.expectY)) << "x " << c.x << " y " << c.y;
        EXPECT_EQ(rm.out, out);
    }
}

TEST(RingMod, DisplayHoldsPeaksAndFallsSlowly)
{
    // The second argument is the value shown before. From rest, 10 V reads 2.
    float d = RingMod700::display(10.0f, 0.0f);
    EXPECT_FLOAT_EQ(d, 2.0f);
    int samples = 0;
    while (d > 1.0f)
    {
        // The result is fed back as the held value while a small 0.1 V input stays below it, so
        // only the decay is timed.
        d = RingMod700::display(0.1f, d);
        ++samples;
    }
    EXPECT_NEAR(samples, 1386, 2); // halves in ln 2 / 0.0005 samples
}
} // namespace
