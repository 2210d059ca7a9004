// The amplifier, envelope follower and integrator at 96 kHz: amplifier gain per range and its
// 10 V clipping, the follower's level against a sine's peak and its attack and release, the
// integrator's rise and its slower fall, and the three-input mixer.
#include "engine/AmpChain700.h"
#include "engine/Mixer700.h"
#include "engine/Numeric700.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
// Times in seconds turn into sample counts by multiplying with this rate, so every coefficient set
// here must be computed for the same rate.
constexpr float kFo = 96000.0f;

// The phase is worked out in double from the sample index, so no rounding error builds up over
// long runs.
float sine(double amplitude, double hz, long i)
{
    return static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * double(i) / kFo));
}

TEST(Amplifier, GainPerRangeAndKnob)
{
    struct Case { int range; float knob, gain; };
    // Expected gain is the range's full gain times the knob: range 0 at 0.25 gives 250. Range 7
    // does not exist and must act like the last one, 2.
    const Case cases[] = {{0, 1.0f, 1000.0f}, {0, 0.25f, 250.0f}, {1, 1.0f, 100.0f}, {1, 0.5f, 50.0f},
                          {2, 1.0f, 10.0f},   {2, 0.0f, 0.0f},    {7, 1.0f, 10.0f}};
    for (const Case& k : cases)
    {
        AmpChain700::Coefs c;
        c.set({k.range, k.knob, 0.003f}, kFo);
        // At the highest gain this peaks at 0.1 V, where the tanh curve bends by only about 0.003
        // %, far inside the 0.1 % tolerance.
        const double amplitude = 0.1 / 1000.0; // 0.1 mV: the output stays in the clean region
        double in2 = 0.0, out2 = 0.0;
        for (long i = 0; i < 2000; ++i)
        {
            const float x = sine(amplitude, 1000.0, i);
            const float y = AmpChain700::amp(c, x);
            in2 += double(x) * x;
            out2 += double(y) * y;
        }
        // Both sums cover the same samples, so the sine need not fit whole cycles. The absolute
        // 1e-6 leaves some tolerance when the gain is 0.
        EXPECT_NEAR(std::sqrt(out2 / in2), k.gain, 1e-3 * k.gain + 1e-6) << "range " << k.range << " knob " << k.knob;
    }
}

TEST(Amplifier, ClipsSoftlyAtTenVolts)
{
    AmpChain700::Coefs c;
    c.set({0, 1.0f, 0.003f}, kFo);
    for (float in : {0.005f, 0.02f, 1.0f, 1000.0f})
    {
        const float out = AmpChain700::amp(c, in);
        // Gain 1000 over the 10 V limit gives the factor 100: 0.005 V in becomes 10 tanh(0.5),
        // about 4.62 V.
        EXPECT_NEAR(out, 10.0f * std::tanh(in * 100.0f), 1e-3f) << in;
        EXPECT_FLOAT_EQ(AmpChain700::amp(c, -in), -out);
        EXPECT_LE(out, 10.0f);
    }
}

class Follower : public ::testing::Test
{
protected:
    void SetUp() override { c.set({2, 1.0f, 0.003f}, kFo); }
    AmpChain700::Coefs c;
    AmpChain700 chain;
};

TEST_F(Follower, DirectVoltageGivesTwiceItsSize)
{
    for (float in : {3.0f, -3.0f, 0.5f})
    {
        // Without a fresh chain the 0.5 V case would start at 6 V and, with the slow fall, still
        // be almost 1 V too high after 0.1 s.
        chain = AmpChain700();
        float out = 0.0f;
        for (int i = 0; i < static_cast<int>(0.1f * kFo); ++i)
            out = chain.follow(c, in);
        EXPECT_NEAR(out, 2.0f * std::fabs(in), 1e-3f) << in;
    }
}

// A steady 440 Hz sine: the follower settles between the rectified average (1.27 x peak) and
// twice the peak, in proportion to the peak, with little ripple.
TEST_F(Follower, TracksASinesPeak)
{
    float ratio0 = 0.0f;
    for (double peak : {0.5, 1.0, 2.0, 4.0})
    {
        chain = AmpChain700();
        float lo = 1e9f, hi = 0.0f;
        for (long i = 0; i < static_cast<long>(0.5f * kFo); ++i)
        {
            const float out = chain.follow(c, sine(peak, 440.0, i));
            // Only the last 0.1 s, 44 cycles of the sine, is measured, once the attack has
            // settled.
            if (i > static_cast<long>(0.4f * kFo))
            {
                lo = std::min(lo, out);
                hi = std::max(hi, out);
            }
        }
        const float ratio = 0.5f * (lo + hi) / static_cast<float>(peak);
        std::printf("sine peak %.1f V: follower %.3f .. %.3f V, %.3f x peak\n", peak, lo, hi, ratio);
        // Zero means not yet set: the first peak supplies the ratio that the later ones must
        // match.
        ratio0 = ratio0 == 0.0f ? ratio : ratio0;
        EXPECT_NEAR(ratio, ratio0, 1e-3f * ratio0);
        EXPECT_GT(ratio, 4.0f / static_cast<float>(M_PI));
        EXPECT_LT(ratio, 2.0f);
        EXPECT_LT(hi - lo, 0.1f * (hi + lo)); // ripple under +-10 %
    }
}

TEST_F(Follower, RisesInMillisecondsAndFallsOverATenthOfASecond)
{
    std::vector<float> out;
    for (long i = 0; i < static_cast<long>(0.3f * kFo); ++i)
        out.push_back(chain.follow(c, 4.0f)); // a 4 V step: 8 V out
    for (long i = 0; i < static_cast<long>(0.3f * kFo); ++i)
        out.push_back(chain.follow(c, 0.0f));
    // Index of the first output after the input drops to 0, since the rise filled exactly this
    // many entries.
    const size_t stop = static_cast<size_t>(0.3f * kFo);
    size_t up = 0, down = stop;
    while (out[up] < 7.2f)
        ++up;
    while (out[down] > 0.8f)
        ++down;
    const double rise = double(up + 1) / kFo, fall = double(down + 1 - stop) / kFo;
    std::printf("follower: 90 %% rise %.2f ms, 90 %% fall %.2f ms\n", 1000.0 * rise, 1000.0 * fall);
    // An exponential covers 90 % in ln 10 time constants: 4 ms gives about 9.2 ms, and the 60 ms
    // of the fall about 138 ms.
    EXPECT_NEAR(rise, 0.004 * std::log(10.0), 1e-4);
    EXPECT_NEAR(fall, 0.06 * std::log(10.0), 1e-3);
}

TEST_F(Follower, StopsAtTenVoltsAndLightsItsLamp)
{
    float out = 0.0f;
    for (long i = 0; i < static_cast<long>(0.1f * kFo); ++i)
        out = chain.follow(c, sine(9.0, 440.0, i));
    // Unlimited, a 9 V sine would settle above 11.4 V, so exact equality shows a hard stop, not a
    // soft curve.
    EXPECT_EQ(out, 10.0f);
    EXPECT_EQ(AmpChain700::followerLamp(out), 1.0f);
    // A quarter of full scale lights the lamp by half, so its brightness is not proportional to
    // the voltage.
    EXPECT_NEAR(AmpChain700::followerLamp(2.5f), 0.5f, 1e-6f);
    EXPECT_EQ(AmpChain700::followerLamp(0.0f), 0.0f);
}

// The integrator's lag time is the 90 % time of a rising step; a falling step takes 1/0.87 as
// long. Lag knob 0 is 3 ms, the middle of its first segment 0.1 s, full 3 s.
TEST(Integrator, RisesInTheLagTimeAndFallsSlower)
{
    for (float lag : {0.003f, 0.1f, 3.0f})
    {
        AmpChain700::Coefs c;
        c.set({2, 1.0f, lag}, kFo);
        AmpChain700 chain;
        long up = 0, down = 0;
        // Each test of the condition also advances the integrator by one sample. The crossing
        // sample is not counted, hence the +1 below.
        while (chain.integrate(c, 10.0f) < 9.0f)
            ++up;
        // Settles at 10 V first. Falling from 9 V would take only about 95 % as long and miss the
        // ratio's tolerance.
        for (long i = 0; i < static_cast<long>(20.0f * lag * kFo); ++i)
            chain.integrate(c, 10.0f);
        while (chain.integrate(c, 0.0f) > 1.0f)
            ++down;
        const double rise = double(up + 1) / kFo, fall = double(down + 1) / kFo;
        std::printf("lag %.3f s: 90 %% rise %.4f s, fall %.4f s (x%.4f)\n", lag, rise, fall, fall / rise);
        EXPECT_NEAR(rise, lag, 2e-3 * lag + 2.0 / kFo); // ln 10 taken as 2.3: 0.11 % long
        EXPECT_NEAR(fall / rise, 1.0 / 0.87, 0.005);
    }
}

TEST(Integrator, FollowsNegativeVoltagesToo)
{
    AmpChain700::Coefs c;
    c.set({2, 1.0f, 0.003f}, kFo);
    AmpChain700 chain;
    float out = 0.0f;
    for (int i = 0; i < 5000; ++i)
        out = chain.integrate(c, -7.0f);
    EXPECT_NEAR(out, -7.0f, 1e-3f);
}

TEST(Mixer, SumsItsInputsAndInvertsTheSum)
{
    struct Case { float l1, l2, l3, in1, in2, in3; };
    // The cases cover muted inputs, mixed signs (the second sums to -0.5 V), a sum of 30 V that
    // bends to about 12.7 V, and full saturation.
    const Case cases[] = {{1.0f, 0.0f, 0.0f, 2.0f, 5.0f, 5.0f}, {0.5f, 0.5f, 0.5f, 1.0f, 2.0f, -4.0f},
                          {0.2f, 1.0f, 0.7f, -3.0f, 0.5f, 1.5f}, {1.0f, 1.0f, 1.0f, 10.0f, 10.0f, 10.0f},
                          {1.0f, 1.0f, 1.0f, 1000.0f, 1000.0f, 1000.0f}};
    for (const Case& k : cases)
    {
        Mixer700 mixer;
        mixer.set({k.l1, k.l2, k.l3});
        float out, inv;
        mixer.process(k.in1, k.in2, k.in3, out, inv);
        const float sum = k.l1 * k.in1 + k.l2 * k.in2 + k.l3 * k.in3;
        EXPECT_NEAR(out, 13.0f * std::tanh(sum / 13.0f), 1e-3f) << sum;
        // Exact equality holds because the inverted output mirrors the limited sum.
        EXPECT_EQ(inv, -out);
        EXPECT_LE(std::fabs(out), 13.0f);
    }
}

} // namespace
