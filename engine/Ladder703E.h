// The 703E filter of one voice: four transistor-ladder stages in series, the last stage's output fed
// back to the input, a 24 dB per octave low-pass whose resonance peaks at the cutoff and turns into
// a sine oscillation once the loop gain passes four. Each stage is a trapezoidal one-pole whose
// input and output pass through the tanh curve of a transistor pair. The curve enters as the ratio
// tanh(x)/x of the previous sample, so each sample the filter is linear and its feedback loop
// solves in closed form, without iteration and without a unit delay in the loop. The feedback path
// saturates more gently (1/3.4 of the slope), which is what holds a self-oscillating filter at a
// steady level.
#pragma once

#include "engine/Numeric700.h"

#include <cmath>

class Ladder703E
{
public:
    // The loop gain before the feedback saturation: the resonance knob gives up to 5.3, the
    // resonance CV input 0.47 per volt. Clamped to 5.5 so that no CV can drive the loop past it.
    static float feedbackAmount(float resCvVolts, float resKnob)
    {
        return num700::clampf(0.47f * resCvVolts + 5.3f * resKnob, 0.0f, 5.5f);
    }

    // The filter at rest: empty stages, every saturation ratio at 1 (the linear ladder).
    void reset()
    {
        for (int i = 0; i < 4; ++i)
        {
            s[i] = 0.0f;
            a[i] = 1.0f;
            b[i] = 1.0f;
        }
        c = 1.0f;
    }

    // One oversampled sample. inputSum: the mixer's sum in volts; cutoffHz: the cutoff (limited
    // here to 1 Hz .. 0.45 sampleRate); resonance: feedbackAmount() of this sample; sampleRate: the
    // oversampled rate. Returns the output in volts.
    float process(float inputSum, float cutoffHz, float resonance, float sampleRate)
    {
        return processWarped(inputSum, num700::prewarp(cutoffHz, sampleRate), resonance);
    }

    // The same with the integrators' gain g = num700::prewarp(cutoff, rate) already known.
    float processWarped(float inputSum, float g, float resonance)
    {
        const float k = resonance * c;

        // Each stage alone: y = G x + H s. (Separate loops over the four stages run side by side
        // in vector registers.)
        float G[4], H[4];
        for (int i = 0; i < 4; ++i)
            H[i] = 1.0f / (1.0f + g * b[i]);
        for (int i = 0; i < 4; ++i)
            G[i] = g * a[i] * H[i];
        // The whole ladder: y3 = gain x + held, where held is what the states alone would give.
        const float gain = G[0] * G[1] * G[2] * G[3];
        const float held = ((H[0] * s[0] * G[1] + H[1] * s[1]) * G[2] + H[2] * s[2]) * G[3] + H[3] * s[3];

        // The ladder's input after the feedback, solved so that y3 is the output of this very
        // sample. The 0.12 brings console levels down to the transistors' few hundred millivolts.
        const float u = (0.12f * inputSum - k * held) / (1.0f + k * gain);

        float y[4];
        float x = u;
        for (int i = 0; i < 4; ++i)
        {
            y[i] = G[i] * x + H[i] * s[i];
            s[i] = 2.0f * y[i] - s[i];
            x = y[i];
        }

        // A state blown to infinity or NaN would stay there for good: restart from rest instead.
        if (!std::isfinite(y[3]))
        {
            reset();
            return 0.0f;
        }

        // The six saturation ratios for the next sample, computed together.
        using Lanes = xsimd::batch<float>;
        constexpr int kSix = static_cast<int>((6 + Lanes::size - 1) / Lanes::size * Lanes::size);
        alignas(Lanes::arch_type::alignment()) float at[kSix] = {u, y[0], y[1], y[2], y[3],
                                                                0.29411763f * num700::clampf(y[3], -8.0f, 8.0f)};
        alignas(Lanes::arch_type::alignment()) float r[kSix];
        for (int i = 0; i < kSix; i += static_cast<int>(Lanes::size))
            num700::tanhRatio(Lanes::load_aligned(at + i)).store_aligned(r + i);
        for (int i = 0; i < 4; ++i)
        {
            a[i] = r[i];
            b[i] = r[i + 1];
        }
        c = r[5];

        // 8.3 undoes the 0.12 at the input (a pass-band gain of 0.996).
        return 8.3f * y[3];
    }

    float s[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // stage states (trapezoidal integrators)
    float a[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // saturation ratio at each stage's input
    float b[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // saturation ratio at each stage's output
    float c = 1.0f;                        // saturation ratio of the feedback path
};
