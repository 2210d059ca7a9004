// The 703A filter: a 12 dB per octave state-variable filter with high-pass, band-pass and low-pass
// outputs, one voice's VCF2 always and its VCF1 when that is set to the 703A. Trapezoidal
// integrators with the feedback solved in closed form. The input is soft-limited to 9 V and the
// band-pass integrator to 6.5 V; past 0.76 on the resonance knob the damping turns negative and the
// filter oscillates, its level held by that 6.5 V saturation.
#pragma once

#include "engine/Numeric700.h"

#include <cmath>

namespace vcf700
{
enum SvfMode : int { kHighPass = 0, kBandPass = 1, kLowPass = 2 };
}

struct Vcf703Svf
{
    float s1 = 0.0f; // band-pass integrator
    float s2 = 0.0f; // low-pass integrator

    void reset()
    {
        s1 = 0.0f;
        s2 = 0.0f;
    }

    // One oversampled sample. input: volts; cutoffHz: limited here to 1 Hz .. 0.45 sampleRate;
    // resonance: the knob, 0..1; mode: 0 high-pass, 1 band-pass, 2 low-pass; sampleRate: the rate
    // this is called at. Returns the selected output in volts.
    float process(float input, float cutoffHz, float resonance, int mode, float sampleRate)
    {
        return processWarped(input, num700::prewarp(cutoffHz, sampleRate), resonance, mode);
    }

    // The same with the integrators' gain g = num700::prewarp(cutoff, rate) already known.
    float processWarped(float input, float g, float resonance, int mode)
    {
        // Damping: zero at resonance 0.76, negative above, which makes the filter oscillate. Near
        // the top of the range the negative damping is held to -0.4/g: any further and, once the
        // band-pass state saturates, the low-pass loop alone rings up at half the sample rate without
        // limit. This only touches cutoffs above 0.28 of the rate with the resonance near full.
        float r = 1.0f - 1.32f * resonance;
        if (r * g < -0.4f)
            r = -0.4f / g;
        const float x = num700::softLimit(input, 9.0f);

        const float hp = (x - (2.0f * r + g) * s1 - s2) / (1.0f + 2.0f * r * g + g * g);
        const float bp = s1 + g * hp;
        s1 = num700::softLimit(bp + g * hp, 6.5f);
        const float lp = s2 + g * bp;
        s2 = lp + g * bp;

        if (!std::isfinite(s1) || !std::isfinite(s2))
        {
            reset();
            return 0.0f;
        }
        if (mode == vcf700::kHighPass)
            return hp;
        if (mode == vcf700::kBandPass)
            return 1.2f * bp;
        return lp;
    }
};
