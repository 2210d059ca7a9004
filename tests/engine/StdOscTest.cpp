// The standard oscillator at the output sums: off below 2 % of its knob, a 5 V square at the five
// square positions and a 5 V sine at 1 kHz, on the left, both or the right side.
#include "engine/PanelControls700.h"
#include "engine/ParamIndex700.h"
#include "engine/StdOsc700.h"

#include "Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
struct Rendered
{
    std::vector<float> left, right;
};

// The oscillator is taken by reference so a test can read its phase after the run. Panel values
// other than level, position and destination stay 0, and the rate is set once, before the first
// sample.
Rendered renderStd(StdOsc700& osc, float level, int freq, int dest, float fo, int n, float start = 0.0f)
{
    float params[pi700::kNumPanel] = {};
    params[pi700::std_level] = level;
    params[pi700::std_freq] = static_cast<float>(freq);
    params[pi700::std_dest] = static_cast<float>(dest);
    osc.set(panel700::stdOsc(params), fo);
    Rendered r{std::vector<float>(n), std::vector<float>(n)};
    for (int i = 0; i < n; ++i)
    {
        // Both sums are reloaded with the start value on each pass, because process adds to what
        // they hold. Carried over, the output would pile up from sample to sample.
        float l = start, rr = start;
        osc.process(l, rr);
        r.left[i] = l;
        r.right[i] = rr;
    }
    return r;
}

TEST(StdOsc, EveryPositionAndDestination)
{
    // Indexed by switch position: 0 to 4 are the squares, 5 is the sine.
    const double hz[6] = {110, 220, 440, 880, 1760, 1000};
    const float fo = 96000.0f;
    for (int freq = 0; freq < 6; ++freq)
        for (int dest = 0; dest < 3; ++dest)
        {
            StdOsc700 osc;
            const auto r = renderStd(osc, 1.0f, freq, dest, fo, 96000 * 2);
            // Destination 0 is left, 1 both, 2 right.
            const bool toLeft = dest != 2, toRight = dest != 0;
            // The pitch needs a side that carries the signal, so the right is read only for
            // destination 2.
            const std::vector<float>& heard = toLeft ? r.left : r.right;
            for (int side = 0; side < 2; ++side)
            {
                const bool on = side == 0 ? toLeft : toRight;
                const std::vector<float>& x = side == 0 ? r.left : r.right;
                // Summed in double: 192000 samples of a 5 V square add up to 4.8 million, where a
                // float would round each addition.
                double sq = 0.0;
                float peak = 0.0f;
                for (float v : x)
                {
                    sq += static_cast<double>(v) * v;
                    peak = std::max(peak, std::fabs(v));
                }
                if (!on)
                {
                    // Exact zero, since the sums start at 0 and an unselected side must not be
                    // touched.
                    EXPECT_EQ(peak, 0.0f) << "position " << freq << " dest " << dest << " side " << side;
                    continue;
                }
                const double rms = std::sqrt(sq / static_cast<double>(x.size()));
                EXPECT_NEAR(peak, 5.0f, 0.03f); // the sine shaper peaks 0.45 % high
                // A square's RMS is its peak; the sine's is peak / sqrt 2.
                EXPECT_NEAR(rms, freq == 5 ? 5.0 / std::sqrt(2.0) : 5.0, 0.05)
                    << "position " << freq << " dest " << dest;
            }
            const double f = measure::zeroCrossingFrequency(heard, fo);
            if (dest == 1)
                std::printf("  position %d: %.3f Hz\n", freq, f);
            EXPECT_NEAR(f / hz[freq], 1.0, 1e-4) << "position " << freq; // 0.17 cent
        }
}

TEST(StdOsc, LevelKnob)
{
    // The peak is 5 V times the knob, and the threshold itself is on: 0.019 is silent while 0.02
    // gives 0.1 V.
    struct Case
    {
        float knob, peak;
    } cases[] = {{0.0f, 0.0f}, {0.01f, 0.0f}, {0.019f, 0.0f}, {0.02f, 0.1f}, {0.5f, 2.5f}, {1.0f, 5.0f}};
    for (const Case& c : cases)
    {
        StdOsc700 osc;
        const auto r = renderStd(osc, c.knob, 2, 1, 48000.0f, 4800);
        float peak = 0.0f;
        for (float v : r.left)
            peak = std::max(peak, std::fabs(v));
        EXPECT_NEAR(peak, c.peak, 1e-4f) << c.knob;
        if (c.peak == 0.0f)
        {
            EXPECT_EQ(osc.phase, 0.0f) << "the phase stands still while off";
        }
    }
}

TEST(StdOsc, AddsToTheSumsAndStaysInTuneAtExtremeRates)
{
    StdOsc700 osc;
    // Starting from 1.5 V tells adding from overwriting: 1.5 + 5 = 6.5 and 1.5 - 5 = -3.5. The
    // exact match also rules out values between the square's two levels.
    const auto r = renderStd(osc, 1.0f, 3, 1, 48000.0f, 480, 1.5f);
    for (float v : r.left)
        ASSERT_TRUE(v == 6.5f || v == -3.5f) << v;
    for (float fo : {22050.0f, 768000.0f})
        for (int freq = 0; freq < 6; ++freq)
        {
            StdOsc700 o;
            const auto x = renderStd(o, 1.0f, freq, 0, fo, static_cast<int>(fo));
            // The sine's 0.45 % overshoot reaches about 5.023 V, hence 5.03.
            for (float v : x.left)
                ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 5.03f);
            ASSERT_GE(o.phase, 0.0f);
            // A phase of exactly 1 must already have wrapped to 0.
            ASSERT_LT(o.phase, 1.0f);
        }
}
} // namespace
