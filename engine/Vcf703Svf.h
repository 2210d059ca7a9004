// The 703A filter: a 12 dB per octave state-variable filter with high-pass, band-pass and low-pass
// outputs, one voice's VCF2 always and its VCF1 when that is set to the 703A. Trapezoidal
// integrators with the feedback solved in closed form. The input is soft-limited to 9 V and the
// band-pass integrator to 6.5 V; past 0.76 on the resonance knob the damping turns negative and the
// filter oscillates, its level held by that 6.5 V saturation.
#pragma once

#include "engine/NumericLanes700.h"
#include "engine/Numeric700.h"
#include "engine/Voices700.h"

#include <cmath>

namespace vcf700
{
enum SvfMode : int { kHighPass = 0, kBandPass = 1, kLowPass = 2 };
}

// The filter's two integrators: one voice (T = float) or voices side by side (lanes700::Batch).
template <class T>
struct SvfState703A
{
    T s1 = T(0.0f); // band-pass integrator
    T s2 = T(0.0f); // low-pass integrator

    // One oversampled sample. input: volts; g: the integrators' gain num700::prewarp(cutoff, rate);
    // resonance: the knob, 0..1; mode: 0 high-pass, 1 band-pass, 2 low-pass. Returns the selected
    // output in volts.
    T step(T input, T g, float resonance, int mode)
    {
        // Damping: zero at resonance 0.76, negative above, which makes the filter oscillate. Near
        // the top of the range the negative damping is held to -0.4/g: any further and, once the
        // band-pass state saturates, the low-pass loop alone rings up at half the sample rate without
        // limit. This only touches cutoffs above 0.28 of the rate with the resonance near full.
        const float r0 = 1.0f - 1.32f * resonance;
        const T r = lanes700::pick(T(r0) * g < T(-0.4f), T(-0.4f) / g, T(r0));
        const T x = num700::softLimitLanes(input, 9.0f);

        const T hp = (x - (2.0f * r + g) * s1 - s2) / (T(1.0f) + 2.0f * r * g + g * g);
        const T bp = s1 + g * hp;
        s1 = num700::softLimitLanes(bp + g * hp, 6.5f);
        const T lp = s2 + g * bp;
        s2 = lp + g * bp;

        const auto ok = lanes700::both(num700::finiteLanes(s1), num700::finiteLanes(s2));
        const T out = mode == vcf700::kHighPass ? hp : (mode == vcf700::kBandPass ? 1.2f * bp : lp);
        if (lanes700::all(ok))
            return out;
        s1 = lanes700::pick(ok, s1, T(0.0f));
        s2 = lanes700::pick(ok, s2, T(0.0f));
        return lanes700::pick(ok, out, T(0.0f));
    }
};

// The filters of all eight voices, stored voice by voice for lanes.
struct SvfBank703A
{
    static constexpr int kVoices = voices700::kMax;
    float s1[kVoices] = {}, s2[kVoices] = {};

    void reset() { *this = SvfBank703A{}; }

    template <class T> SvfState703A<T> load(int v0) const
    {
        return {lanes700::load<T>(s1 + v0), lanes700::load<T>(s2 + v0)};
    }

    template <class T> void put(int v0, const SvfState703A<T>& st, lanes700::MaskOf<T> live)
    {
        lanes700::put(s1 + v0, st.s1, live);
        lanes700::put(s2 + v0, st.s2, live);
    }
};

// One voice's filter on its own.
struct Vcf703Svf : SvfState703A<float>
{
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
    float processWarped(float input, float g, float resonance, int mode) { return step(input, g, resonance, mode); }
};
