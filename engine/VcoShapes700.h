// The band-limited waveforms of the voltage-controlled oscillators, on the sample type T (float for
// one voice, a batch for several in SIMD lanes; written without branches on the value of a lane).
// The sawtooth's wrap and the pulse's edges are smoothed with two-sample polynomial steps, the
// triangle's corners with their integrals.
#pragma once

#include "engine/Lanes700.h"

#include <cstddef>

namespace vcoshape700
{
// Bits of the waveforms in a mask of waveforms to compute, in the order of the jacks.
constexpr unsigned kSineBit = 1u, kTriangleBit = 2u, kSawBit = 4u, kPulseBit = 8u;
} // namespace vcoshape700

// This sample's four waveforms and the selected one of one voice (T = float) or of several (T = a
// batch), volts.
template <class T> struct VcoWaves700
{
    T sine{}, tri{}, saw{}, pulse{}; // in the order of the oscillator's jacks
    T selected{};

    // Write the computed waveforms to the oscillator's four jacks (rows of values per voice, in the
    // order sine, triangle, sawtooth, pulse) for the live voices from v0 on; the others keep theirs.
    template <std::size_t N> void putJacks(float (*rows)[N], int v0, lanes700::MaskOf<T> live, unsigned waves) const
    {
        if (waves & vcoshape700::kSineBit)
            lanes700::put(rows[0] + v0, sine, live);
        if (waves & vcoshape700::kTriangleBit)
            lanes700::put(rows[1] + v0, tri, live);
        if (waves & vcoshape700::kSawBit)
            lanes700::put(rows[2] + v0, saw, live);
        if (waves & vcoshape700::kPulseBit)
            lanes700::put(rows[3] + v0, pulse, live);
    }
};

namespace vcoshape700
{
// The triangle bent into a sine, 3 % of the triangle left in: c in [-1, 1] to volts.
template <class T> inline T bentSine(T c)
{
    const T c2 = c * c;
    const T s = (1.5707963f - c2 * (c2 * -0.0796926f + 0.6459637f)) * c; // about sin(pi c / 2)
    return 5.0f * (0.97f * s + 0.03f * c);
}

// -1 at phase 0, +1 at 0.5.
template <class T> inline T triangle(T p)
{
    return lanes700::pick(p < 0.5f, 4.0f * p - 1.0f, 3.0f - 4.0f * p);
}

// What a step smoothed over one sample each side differs from the sharp one, for a rise of 2 at
// phase 0 (u: phase after the step, wrapping). d < 0.5, so the two sides never overlap.
template <class T> inline T blep(T u, T d, T invDt)
{
    const T x = u * invDt;
    const T y = (u - 1.0f) * invDt;
    return lanes700::pick(u < d, 2.0f * x - x * x - 1.0f,
                          lanes700::pick(u > 1.0f - d, y * y + 2.0f * y + 1.0f, T(0.0f)));
}

// Its integral: the same for a corner where the slope rises by 2 per sample.
template <class T> inline T blamp(T u, T d, T invDt)
{
    const T x = u * invDt - 1.0f;
    const T y = (u - 1.0f) * invDt + 1.0f;
    return lanes700::pick(u < d, x * x * x * (-1.0f / 3.0f),
                          lanes700::pick(u > 1.0f - d, y * y * y * (1.0f / 3.0f), T(0.0f)));
}

// The waveforms at phase t, the pulse high for pulseWidth() of the cycle. With kSynced, sawDrop
// scales the sawtooth's smoothed wrap and rise and fall the pulse's two edges (1: a full edge,
// 0: none).
template <class T, bool kSynced, class Width>
VcoWaves700<T> shapes(T t, T d, Width pulseWidth, unsigned waves, T sawDrop, T rise, T fall)
{
    using lanes700::pick;
    VcoWaves700<T> out;
    const T invDt = 1.0f / d;
    if (waves & (kSawBit | kPulseBit))
    {
        T atWrap = blep(t, d, invDt);
        if constexpr (kSynced)
            atWrap = sawDrop * atWrap;
        if (waves & kSawBit)
            out.saw = 10.0f * (t - 0.5f * atWrap);
        if (waves & kPulseBit)
        {
            // High from phase 0 to w.
            const T w = pulseWidth();
            T tw = t - w;
            tw = tw + pick(tw < 0.0f, T(1.0f), T(0.0f));
            T up = blep(t, d, invDt), down = blep(tw, d, invDt);
            if constexpr (kSynced)
                up = rise * up, down = fall * down;
            out.pulse = 10.0f * (pick(t < w, T(1.0f), T(0.0f)) + 0.5f * up - 0.5f * down);
        }
    }
    // Triangle: corners at 0 (lowest) and 0.5 (highest), rounded by the integrated step.
    if (waves & (kTriangleBit | kSineBit))
    {
        T th = t + 0.5f;
        th = th - pick(th >= 1.0f, T(1.0f), T(0.0f));
        const T cr = triangle(t) + 4.0f * d * (blamp(t, d, invDt) - blamp(th, d, invDt));
        out.tri = 5.0f * cr;
        if (waves & kSineBit)
            out.sine = bentSine(cr);
    }
    return out;
}
} // namespace vcoshape700
