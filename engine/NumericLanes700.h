// The shared numeric routines that run per voice, written once for one voice (float) and for
// voices side by side (lanes700::Batch): the same operations in the same order, so a voice sounds
// the same bit for bit either way.
#pragma once

#include "engine/Lanes700.h"

namespace num700
{
// The rational tanh of num700::tanhApprox, lane by lane: held to +-4.97, where it stays within 1.
// Unlike lanes700::clamp, which gives a NaN the low end, this lets a NaN through: a filter fed a
// NaN then finds its state gone bad and restarts from rest (Vcf703Svf, Ladder703E) instead of
// hearing a full-scale negative input.
template <class T> inline T tanhLanes(T x)
{
    x = lanes700::pick(x < T(-4.97f), T(-4.97f), lanes700::pick(x > T(4.97f), T(4.97f), x));
    const T q = x * x;
    return x * (((q + 378.0f) * q + 17325.0f) * q + 135135.0f)
         / (((28.0f * q + 3150.0f) * q + 62370.0f) * q + 135135.0f);
}

// softLimit of every lane: s tanh(x / s).
template <class T> inline T softLimitLanes(T x, float s) { return s * tanhLanes(x / s); }

// Lanes holding a finite number (not infinite, not NaN).
template <class T> inline lanes700::MaskOf<T> finiteLanes(T x) { return (x - x) == T(0.0f); }
} // namespace num700
