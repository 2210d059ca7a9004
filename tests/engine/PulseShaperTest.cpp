// The pulse shaper at 96 kHz fed square waves: one pulse of the knob's length per rising edge
// through the threshold, at least 4 ms, restarted by every new edge, and the lamp.
#include "engine/Numeric700.h"
#include "engine/PulseShaper700.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
constexpr float kFo = 96000.0f;

struct Pulses
{
    std::vector<long> starts, lengths; // in samples
    int inputEdges = 0;
};

// Feeds `cycles` periods of a square between 0 and `top` volts (high for the first half) and
// collects the output pulses.
Pulses feedSquare(PulseShaper700& ps, float top, double periodSeconds, int cycles)
{
    Pulses p;
    const long period = static_cast<long>(periodSeconds * kFo);
    long start = -1;
    float prevIn = 0.0f;
    for (long i = 0; i < period * cycles; ++i)
    {
        const float in = (i % period) < period / 2 ? top : 0.0f;
        p.inputEdges += in > prevIn ? 1 : 0;
        prevIn = in;
        const float out = ps.process(in);
        EXPECT_EQ(ps.lamp(), out > 1.0f ? 1.0f : 0.0f);
        if (out == 15.0f && start < 0)
            start = i;
        if (out == 0.0f && start >= 0)
        {
            p.starts.push_back(start);
            p.lengths.push_back(i - start);
            start = -1;
        }
    }
    return p;
}

TEST(PulseShaper, OnePulseOfTheSetLengthPerRisingEdge)
{
    struct Case { float knob; double seconds; };
    const Case cases[] = {{0.0f, 0.004},  {0.05f, 0.02}, {0.25f, 0.1}, {0.4f, 0.2}, {0.5f, 0.2 + 0.8 * 0.1 / 0.35},
                          {0.75f, 1.0}, {0.9f, 2.0},   {1.0f, 3.0}};
    for (const Case& k : cases)
    {
        PulseShaper700 ps;
        ps.set({0.5f, k.knob}, kFo); // threshold 5 V
        // The square stays high for three quarters of a pulse, so the pulse outlasts the gate.
        const double period = 1.5 * k.seconds + 0.01;
        const Pulses p = feedSquare(ps, 10.0f, period, 3);
        std::printf("time knob %.2f: %zu pulses for %d edges, %.4f s each (set %.4f s)\n", k.knob, p.starts.size(),
                    p.inputEdges, p.lengths.empty() ? 0.0 : p.lengths[0] / double(kFo), k.seconds);
        ASSERT_EQ(static_cast<int>(p.starts.size()), p.inputEdges) << k.knob;
        const long periodSamples = static_cast<long>(period * kFo);
        for (size_t n = 0; n < p.starts.size(); ++n)
        {
            EXPECT_EQ(p.starts[n], static_cast<long>(n) * periodSamples); // at the edge itself
            EXPECT_NEAR(static_cast<double>(p.lengths[n]), k.seconds * kFo, 1.0) << k.knob;
        }
    }
}

TEST(PulseShaper, EveryNewEdgeRestartsThePulse)
{
    PulseShaper700 ps;
    ps.set({0.5f, 0.25f}, kFo); // 0.1 s pulses, edges every 0.04 s
    const Pulses p = feedSquare(ps, 10.0f, 0.04, 5);
    long tail = 0;
    while (ps.process(0.0f) == 15.0f)
        ++tail;
    // The output stays high through all five edges and ends 0.1 s after the last one.
    EXPECT_TRUE(p.starts.empty());
    EXPECT_NEAR(static_cast<double>(tail), (0.1 - 0.04) * kFo, 1.0);
}

TEST(PulseShaper, ThresholdDecidesWhichSignalsFire)
{
    struct Case { float thresholdKnob, top; bool fires; };
    const Case cases[] = {{0.5f, 6.0f, true},  {0.7f, 6.0f, false}, {0.7f, 7.0f, true},
                          {1.0f, 10.0f, true}, {1.0f, 9.9f, false}, {0.0f, 0.1f, false}};
    for (const Case& k : cases)
    {
        PulseShaper700 ps;
        ps.set({k.thresholdKnob, 0.1f}, kFo);
        const Pulses p = feedSquare(ps, k.top, 0.1, 2);
        EXPECT_EQ(!p.starts.empty(), k.fires) << "threshold " << 10.0f * k.thresholdKnob << " V, square " << k.top;
    }
}

TEST(PulseShaper, AtZeroThresholdARiseFromBelowZeroFires)
{
    PulseShaper700 ps;
    ps.set({0.0f, 0.0f}, kFo);
    EXPECT_EQ(ps.process(0.0f), 0.0f); // sitting at 0 V is not a crossing
    EXPECT_EQ(ps.process(-1.0f), 0.0f);
    EXPECT_EQ(ps.process(0.0f), 15.0f);
}

// Inputs of +-1000 V at every threshold and length: the output is 15 V for the set length after
// each rise through the threshold and 0 V otherwise (within a sample at each end). Rises come at
// random, about two per pulse length, so pulses are both restarted and left to end alone.
TEST(PulseShaper, ExtremeInputsGiveOnePulseOfTheSetLengthPerRise)
{
    struct Case { float knob; double seconds; };
    const Case cases[] = {{0.0f, 0.004}, {0.3f, 0.1 + 0.1 * 0.05 / 0.15}, {1.0f, 3.0}};
    std::uint32_t rng = 31337u; // the input
    for (float thr : {0.0f, 0.5f, 1.0f})
        for (const Case& k : cases)
        {
            PulseShaper700 ps;
            ps.set({thr, k.knob}, kFo);
            const double length = k.seconds * kFo; // samples
            const long n = static_cast<long>(8.0 * length) + 50000;
            long sinceRise = n, mismatches = 0, rises = 0;
            float previous = 0.0f;
            for (long i = 0; i < n; ++i)
            {
                // Mostly below the threshold, up to 1000 V under it; now and then up to 1000 V over.
                const float u = 0.5f + 0.5f * num700::randomBipolar(rng);
                const bool spike = u * static_cast<float>(length) < 2.0f;
                const float x = 10.0f * thr + (spike ? 1000.0f : -1000.0f) * (0.5f + 0.5f * num700::randomBipolar(rng));
                const bool rise = x >= 10.0f * thr && previous < 10.0f * thr;
                previous = x;
                sinceRise = rise ? 0 : sinceRise + 1;
                rises += rise ? 1 : 0;
                const float out = ps.process(x);
                ASSERT_TRUE(std::isfinite(static_cast<float>(ps.remaining)));
                if (static_cast<double>(sinceRise) < length - 1.0)
                    mismatches += out == 15.0f ? 0 : 1;
                else if (static_cast<double>(sinceRise) > length + 1.0)
                    mismatches += out == 0.0f ? 0 : 1;
            }
            std::printf("threshold %.0f V, %.4f s: %ld rises, %ld samples off\n", 10.0f * thr, k.seconds, rises,
                        mismatches);
            EXPECT_GT(rises, 4) << thr << " " << k.knob;
            EXPECT_EQ(mismatches, 0) << thr << " " << k.knob;
        }
}
} // namespace
