// The LFOs measured from their outputs at 96 kHz: rate against the knob and the control input,
// the voltage range and shape of every wave, LFO1's fade-in after a key from silence, where each
// wave restarts on a key trigger, and the lamp.
#include "engine/Lfo700.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr float kFo = 96000.0f;

// An LFO's rate knob, wave and key trigger; no delay and the square at half.
Lfo700::Controls controls(float knob, int wave, bool keyTrigger)
{
    Lfo700::Controls c;
    c.frequency = knob;
    c.wave = wave;
    c.keyTrigger = keyTrigger;
    return c;
}

// The same with LFO1's delay.
Lfo700::Controls delayed(float knob, int wave, float delayKnob)
{
    Lfo700::Controls c = controls(knob, wave, false);
    c.delayed = true;
    c.delay = delayKnob;
    return c;
}

// The same with LFO2's pulse width.
Lfo700::Controls pulse(float knob, int wave, bool keyTrigger, float widthKnob)
{
    Lfo700::Controls c = controls(knob, wave, keyTrigger);
    c.pulse = true;
    c.pulseWidth = widthKnob;
    return c;
}

// Frequency of the square wave from its rising edges over (about) the given number of cycles.
double measuredRate(Lfo700& lfo, float cv, double expectedHz, int cycles)
{
    const long n = static_cast<long>(cycles / expectedHz * kFo) + 10;
    long first = -1, last = -1;
    int edges = 0;
    float previous = lfo.process(cv);
    for (long i = 1; i < n; ++i)
    {
        const float out = lfo.process(cv);
        if (out > 5.0f && previous < 5.0f)
        {
            first = first < 0 ? i : first;
            last = i;
            ++edges;
        }
        previous = out;
    }
    return edges > 1 ? (edges - 1) * double(kFo) / double(last - first) : 0.0;
}

Lfo700 squareLfo(float knob)
{
    Lfo700 lfo;
    lfo.set(controls(knob, Lfo700::kSquare, false), kFo);
    return lfo;
}

TEST(Lfo, RateFollowsTheKnobFromThreeHundredthsToThirtyHertz)
{
    struct Case { float knob; double hz; int cycles; };
    const Case cases[] = {{0.0f, 0.03, 3}, {0.5f, 0.03 * std::sqrt(1000.0), 20}, {1.0f, 30.0, 300}};
    for (const Case& k : cases)
    {
        Lfo700 lfo = squareLfo(k.knob);
        const double hz = measuredRate(lfo, 0.0f, k.hz, k.cycles);
        std::printf("knob %.1f: %.5f Hz (expected %.5f Hz)\n", k.knob, hz, k.hz);
        EXPECT_NEAR(hz, k.hz, 1e-3 * k.hz);
    }
}

TEST(Lfo, ControlInputDoublesTheRatePerVoltUpToTenVolts)
{
    struct Case { float knob, cv; double ratio; };
    const Case cases[] = {{0.5f, 1.0f, 2.0},  {0.5f, 2.0f, 4.0},       {0.5f, -1.0f, 0.5},
                          {0.5f, 3.5f, std::pow(2.0, 3.5)}, {0.0f, 15.0f, 1024.0}, {1.0f, -1000.0f, 1.0 / 1024.0}};
    for (const Case& k : cases)
    {
        const double base = 0.03 * std::pow(1000.0, k.knob);
        const double expected = base * k.ratio;
        Lfo700 lfo = squareLfo(k.knob);
        const double hz = measuredRate(lfo, k.cv, expected, expected > 1.0 ? 20 : 2);
        EXPECT_NEAR(hz / base, k.ratio, 2e-3 * k.ratio) << "cv " << k.cv;
    }
}

struct Shape
{
    float lo = 1e9f, hi = -1e9f, mean = 0.0f, highFraction = 0.0f, worstSine = 0.0f;
    int jumps = 0; // steps larger than a tenth of the range
};

// One cycle of a 1 Hz wave (96000 samples) starting at a key trigger.
Shape oneCycle(Lfo700& lfo)
{
    Shape s;
    double sum = 0.0;
    int high = 0;
    lfo.keyTrigger();
    float previous = lfo.process(0.0f);
    const int n = static_cast<int>(kFo) - 10; // stay inside the cycle whatever the rate's last digit
    for (int i = 0; i < n; ++i)
    {
        const float out = i == 0 ? previous : lfo.process(0.0f);
        s.lo = std::min(s.lo, out);
        s.hi = std::max(s.hi, out);
        sum += out;
        high += out > 5.0f ? 1 : 0;
        s.jumps += std::fabs(out - previous) > 1.0f ? 1 : 0;
        // Against a true sine starting at its rising zero.
        s.worstSine = std::max(s.worstSine, std::fabs(out - 5.0f * static_cast<float>(std::sin(2.0 * M_PI * (i + 1) / kFo))));
        previous = out;
    }
    s.mean = static_cast<float>(sum / n);
    s.highFraction = static_cast<float>(high) / n;
    return s;
}

TEST(Lfo, EveryWaveHasItsRangeAndShape)
{
    const float knob = static_cast<float>(std::log(1.0 / 0.03) / std::log(1000.0)); // 1 Hz
    // The sine's polynomial peaks 0.45 % high, at 5.023 V.
    struct Case { int wave; float pw, lo, hi, mean, highFraction; int jumps; float tol; };
    const Case cases[] = {
        {Lfo700::kSquare, 0.5f, 0.0f, 10.0f, 5.0f, 0.5f, 1, 1e-3f}, // LFO1 square
        {Lfo700::kSquare, 0.0f, 0.0f, 10.0f, 1.0f, 0.1f, 1, 1e-3f}, // LFO2 pulse, narrowest
        {Lfo700::kSquare, 1.0f, 0.0f, 10.0f, 9.0f, 0.9f, 1, 1e-3f}, // LFO2 pulse, widest
        {Lfo700::kSaw, 0.5f, 0.0f, 10.0f, 5.0f, 0.5f, 0, 2e-3f},    // falls 10 -> 0 within the cycle
        {Lfo700::kTriangle, 0.5f, -5.0f, 5.0f, 0.0f, -1.0f, 0, 1e-3f},
        {Lfo700::kSine, 0.5f, -5.0f, 5.0f, 0.0f, -1.0f, 0, 0.025f},
    };
    for (const Case& k : cases)
    {
        Lfo700 lfo;
        lfo.set(pulse(knob, k.wave, true, k.pw), kFo);
        const Shape s = oneCycle(lfo);
        std::printf("wave %d pw %.1f: %.4f .. %.4f V, mean %.4f V, high %.4f, jumps %d\n", k.wave, k.pw, s.lo, s.hi,
                    s.mean, s.highFraction, s.jumps);
        EXPECT_NEAR(s.lo, k.lo, k.tol) << k.wave;
        EXPECT_NEAR(s.hi, k.hi, k.tol) << k.wave;
        EXPECT_NEAR(s.mean, k.mean, 1e-3f) << k.wave;
        if (k.highFraction >= 0.0f) // time spent above 5 V: the duty cycle
        {
            EXPECT_NEAR(s.highFraction, k.highFraction, 1e-4f) << k.wave;
        }
        EXPECT_EQ(s.jumps, k.jumps) << k.wave;
        if (k.wave == Lfo700::kSine)
        {
            EXPECT_LT(s.worstSine, 0.025f); // within 25 mV of a true 5 V sine
        }
    }
}

TEST(Lfo, TriangleRisesAndFallsInStraightLines)
{
    Lfo700 lfo;
    lfo.set(controls(0.5f, Lfo700::kTriangle, true), kFo);
    const float step = 20.0f * 0.03f * std::pow(1000.0f, 0.5f) / kFo; // 20 V per cycle
    lfo.keyTrigger();
    float previous = lfo.process(0.0f);
    for (int i = 0; i < 200000; ++i)
    {
        const float out = lfo.process(0.0f);
        const float d = std::fabs(out - previous);
        if (std::fabs(out) < 4.99f) // away from the corners
        {
            ASSERT_NEAR(d, step, 1e-3f * step + 2e-6f);
        }
        previous = out;
    }
}

// Where each wave restarts when a key goes down from silence: the top of the wave, or the sine's
// rising zero. LFO2 shows it directly; LFO1's delay restarts too, so its output starts near 0.
TEST(Lfo, KeyTriggerRestartsEachWaveAtItsTop)
{
    struct Case { int wave; float first; int direction; };
    const Case cases[] = {{Lfo700::kSquare, 10.0f, 0}, {Lfo700::kSaw, 10.0f, -1},
                          {Lfo700::kTriangle, 5.0f, -1}, {Lfo700::kSine, 0.0f, +1}};
    for (const Case& k : cases)
        for (bool keyTrig : {true, false})
        {
            Lfo700 lfo, untouched;
            lfo.set(pulse(0.6f, k.wave, keyTrig, 0.5f), kFo);
            untouched = lfo;
            for (int i = 0; i < 12345; ++i)
                untouched.process(lfo.process(0.0f) * 0.0f);
            lfo.keyTrigger();
            const float a = lfo.process(0.0f);
            const float b = lfo.process(0.0f);
            untouched.process(0.0f);
            const float free = untouched.process(0.0f);
            if (keyTrig)
            {
                EXPECT_NEAR(a, k.first, 0.01f) << "wave " << k.wave;
                EXPECT_EQ(b > a ? 1 : (b < a ? -1 : 0), k.direction) << "wave " << k.wave;
            }
            else
            {
                EXPECT_EQ(b, free) << "wave " << k.wave; // key trigger off: the wave runs on
            }
        }
}

TEST(Lfo, Lfo1DelayRestartsOnEveryKeyFromSilenceEvenWithKeyTriggerOff)
{
    Lfo700 lfo;
    lfo.set(delayed(1.0f, Lfo700::kTriangle, 0.5f), kFo);
    float peak = 0.0f;
    for (int i = 0; i < 10000; ++i)
        peak = std::max(peak, lfo.process(0.0f));
    EXPECT_NEAR(peak, 5.0f, 1e-3f); // full level before any key
    const double atKey = lfo.phase;
    lfo.keyTrigger();
    EXPECT_EQ(lfo.phase, atKey);                    // key trigger off: the phase runs on...
    EXPECT_LT(std::fabs(lfo.process(0.0f)), 0.01f); // ...but the fade starts again
}

// Delay 1.0: after a key from silence the 30 Hz LFO1 fades in, 90 % in 10 s; a second key while
// the first is held does not restart the fade.
TEST(Lfo, Lfo1FadesInOverTheDelayTime)
{
    struct Case { float knob; double seconds; };
    const Case cases[] = {{1.0f, 10.0}, {0.5f, 0.002 * std::sqrt(5000.0)}, {0.0f, 0.002}};
    for (const Case& k : cases)
    {
        Lfo700 lfo;
        lfo.set(delayed(1.0f, Lfo700::kSquare, k.knob), kFo);
        KeyTrigger700 keys;
        const int baseRate = 48000; // the key trigger runs at the base rate, two LFO sub-samples each
        long ninety = -1;
        float peak = 0.0f, highest = 0.0f;
        for (long i = 0; i < static_cast<long>(1.5 * k.seconds * baseRate) + 2000; ++i)
        {
            // The first key goes down at 0 and stays; a second joins at 30 % of the time, so some
            // key is held throughout and the fade is never restarted.
            const bool firstKey = true, secondKey = i > static_cast<long>(0.3 * k.seconds * baseRate);
            if (keys.fromSilence(firstKey || secondKey))
                lfo.keyTrigger();
            for (int j = 0; j < 2; ++j)
            {
                const float out = lfo.process(0.0f);
                if (out >= 9.0f && ninety < 0)
                    ninety = 2 * i + j + 1;
                // Square tops, 30 Hz: the level at each top never falls back.
                if (out > 0.0f)
                    peak = out;
                else if (peak > 0.0f)
                {
                    ASSERT_GE(peak, highest - 1e-4f);
                    highest = peak;
                    peak = 0.0f;
                }
            }
        }
        std::printf("delay %.1f: 90 %% after %.4f s (knob time %.4f s)\n", k.knob, ninety / double(kFo), k.seconds);
        // The square's top is only sampled half the time: allow one 30 Hz half-cycle.
        EXPECT_NEAR(ninety / double(kFo), k.seconds, 0.002 * k.seconds + 1.0 / 60.0 + 2.0 / kFo);
    }
}

TEST(Lfo, KeyTriggerFiresOnlyFromSilence)
{
    KeyTrigger700 keys;
    const bool gates[] = {false, true, true, true, false, false, true, true};
    const bool fires[] = {false, true, false, false, false, false, true, false};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(keys.fromSilence(gates[i]), fires[i]) << "sample " << i;
}

TEST(Lfo, LampFollowsTheOutputSize)
{
    Lfo700 lfo;
    lfo.set(controls(0.2f, Lfo700::kTriangle, true), kFo);
    lfo.keyTrigger();
    lfo.process(0.0f);
    EXPECT_NEAR(lfo.lamp(), 0.75f, 1e-3f); // 5 V at the top
    lfo.set(controls(0.2f, Lfo700::kSquare, true), kFo);
    lfo.keyTrigger();
    lfo.process(0.0f);
    EXPECT_EQ(lfo.lamp(), 1.0f); // 10 V: full
}

} // namespace
