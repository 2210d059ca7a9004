// The sample and hold at 96 kHz: how often the internal clock samples, how fast the output moves
// to a new value, the external clock's rising edges, the three sources and the +-10 V limit.
#include "engine/Numeric700.h"
#include "engine/SampleHold700.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
constexpr float kFo = 96000.0f;

TEST(SampleHold, InternalClockSamplesAtItsRate)
{
    struct Case { float knob; double hz; };
    const Case cases[] = {{0.0f, 0.3}, {0.5f, 3.0}, {1.0f, 30.0}};
    for (const Case& k : cases)
    {
        SampleHold700 sh;
        sh.set({true, k.knob, SampleHold700::kNoise}, kFo);
        std::uint32_t noise = 777u;
        std::vector<long> steps, clockEdges;
        long high = 0;
        float previous = 0.0f, previousClock = 0.0f;
        const long n = static_cast<long>(4.5 / k.hz * kFo);
        for (long i = 0; i < n; ++i)
        {
            const float out = sh.process(0.0f, 10.0f * num700::randomBipolar(noise), 0.0f, 0.0f);
            // A new value: the output starts moving after standing still.
            if (std::fabs(out - previous) > 1e-3f && (steps.empty() || i - steps.back() > 1000))
                steps.push_back(i);
            if (sh.clockOut() > 0.0f && previousClock == 0.0f)
                clockEdges.push_back(i);
            high += sh.clockOut() == 15.0f ? 1 : 0;
            previous = out;
            previousClock = sh.clockOut();
        }
        ASSERT_GE(steps.size(), 4u);
        ASSERT_GE(clockEdges.size(), 4u);
        const double interval = double(steps.back() - steps.front()) / double(steps.size() - 1) / kFo;
        const double clockInterval = double(clockEdges.back() - clockEdges.front()) / double(clockEdges.size() - 1) / kFo;
        std::printf("rate knob %.1f: a new value every %.4f s, clock out every %.4f s, high %.3f of the time\n",
                    k.knob, interval, clockInterval, double(high) / double(n));
        EXPECT_NEAR(interval, 1.0 / k.hz, 1e-3 / k.hz);
        EXPECT_NEAR(clockInterval, 1.0 / k.hz, 1e-3 / k.hz);
        // The clock starts high; from its second rise on, each new value arrives as it goes high.
        EXPECT_EQ(clockEdges[0], 0L);
        EXPECT_LE(std::labs(steps[0] - clockEdges[1]), 1L);
        EXPECT_NEAR(double(high) / double(n), 0.5, 0.12); // half of each cycle, over 4.5 cycles
    }
}

TEST(SampleHold, OutputGlidesToEachNewValueInAboutAMillisecond)
{
    SampleHold700 sh;
    sh.set({false, 0.0f, SampleHold700::kExt}, kFo);
    sh.process(0.0f, 0.0f, 10.0f, 0.0f);
    std::vector<float> out;
    out.push_back(sh.process(0.0f, 0.0f, 10.0f, 15.0f)); // the clock rises: 10 V is taken
    for (int i = 0; i < static_cast<int>(0.003f * kFo); ++i)
        out.push_back(sh.process(0.0f, 0.0f, -3.0f, 15.0f)); // later changes are not taken
    int ninety = 0;
    while (out[static_cast<size_t>(ninety)] < 9.0f)
        ++ninety;
    const float atOneMs = out[static_cast<size_t>(0.001f * kFo) - 1];
    std::printf("slew: 90 %% after %.3f ms, %.1f %% at 1 ms, %.2f %% at 2 ms\n", 1000.0 * (ninety + 1) / kFo,
                10.0 * atOneMs, 10.0 * out[static_cast<size_t>(0.002f * kFo) - 1]);
    EXPECT_NEAR((ninety + 1) / kFo, 0.0003f * std::log(10.0f), 2.0f / kFo);
    EXPECT_GT(atOneMs, 9.5f);
    EXPECT_NEAR(out.back(), 10.0f, 1e-3f);
}

TEST(SampleHold, ExternalClockSamplesOnRisingEdgesOnly)
{
    SampleHold700 sh;
    sh.set({false, 0.5f, SampleHold700::kExt}, kFo);
    // Clock input per sample, and whether it takes a sample there.
    const float clock[] = {0.0f, 6.0f, 6.0f, 4.9f, 5.0f, 10.0f, 0.0f, 4.99f, 0.0f, -20.0f, 15.0f, 15.0f};
    const bool takes[] = {false, true, false, false, true, false, false, false, false, false, true, false};
    for (int i = 0; i < 12; ++i)
    {
        const float source = static_cast<float>(i); // a different value at every sample
        const float heldBefore = sh.held;
        sh.process(0.0f, 0.0f, source, clock[i]);
        EXPECT_EQ(sh.held, takes[i] ? source : heldBefore) << "sample " << i;
        EXPECT_EQ(sh.clockOut(), clock[i] >= 5.0f ? 15.0f : 0.0f) << "sample " << i;
    }
}

TEST(SampleHold, SourceSwitchPicksLfoNoiseOrInputAndLimitsToTenVolts)
{
    struct Case { int mode; float lfo1, noise, ext, held; };
    const Case cases[] = {{0, 3.0f, -2.0f, 7.0f, 3.0f},   {1, 3.0f, -2.0f, 7.0f, -2.0f},
                          {2, 3.0f, -2.0f, 7.0f, 7.0f},   {2, 0.0f, 0.0f, 1000.0f, 10.0f},
                          {2, 0.0f, 0.0f, -1000.0f, -10.0f}, {0, -12.0f, 0.0f, 0.0f, -10.0f}};
    for (const Case& k : cases)
    {
        SampleHold700 sh;
        sh.set({false, 0.5f, k.mode}, kFo);
        sh.process(k.lfo1, k.noise, k.ext, 10.0f);
        for (int i = 0; i < 2000; ++i)
            sh.process(0.0f, 0.0f, 0.0f, 10.0f);
        EXPECT_NEAR(sh.output, k.held, 1e-4f) << "mode " << k.mode;
    }
}

} // namespace
