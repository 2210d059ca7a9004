// The numeric routines every module of the console shares. The inner loops run millions of times a
// second, so the exponentials, tangents, sines and saturations are short polynomials and rational
// functions rather than library calls; each is accurate well past what the ear can tell.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <xsimd/xsimd.hpp>

#include "engine/NumericLanes700.h"

namespace num700
{
// 2^x: the integer part goes straight into the float exponent, the fraction through a fifth-order
// polynomial. Clamped so the exponent field never over- or underflows.
inline float exp2(float x)
{
    x = x < -126.0f ? -126.0f : (x > 126.0f ? 126.0f : x);
    // floor() by truncation, corrected below zero: a library call here would cost more than the rest.
    int n = static_cast<int>(x);
    n -= x < static_cast<float>(n) ? 1 : 0;
    const float i = static_cast<float>(n);
    const float f = x - i;
    const float poly = (((((0.00189439f * f + 0.00894063f) * f + 0.05587644f) * f + 0.24013177f) * f
                         + 0.6931568f) * f + 0.99999976f);
    const std::uint32_t bits = static_cast<std::uint32_t>(n + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return scale * poly;
}

inline float exp(float x) { return exp2(1.442695f * x); }

// Knob laws base^p written as exp2(p * log2(base)).
constexpr float kLog2_5000 = 12.287712f;
constexpr float kLog2_1000 = 9.965784f;
constexpr float kLog2_333 = 8.380822f;
constexpr float kLog2_100 = 6.643856f;
constexpr float kLog2_10 = 3.321928f;
constexpr float kLog2_1500 = 10.550747f;

// Coefficient of a one-pole smoother with a time constant of T samples: y += (target - y) * c,
// c = 1 - e^(-1/T). For long time constants (seconds at high rates) 1 - e^(-x) in float would lose
// most of its digits to cancellation, so small x takes the series x (1 - x/2 (1 - x/3)) instead.
inline float onePoleCoef(float samples)
{
    const float x = 1.0f / (samples > 1.0f ? samples : 1.0f);
    if (x < 0.01f)
        return x * (1.0f - 0.5f * x * (1.0f - x / 3.0f));
    return 1.0f - exp(-x);
}

// Pade-style rational tanh; the clamp keeps it inside the range where it stays within 1.
inline float tanhApprox(float x) { return tanhLanes(x); }

// tanhApprox(x) / x with x limited to [-8, 8]: how much a saturating stage squeezes a signal of
// size x, exactly 1 for tiny signals. T is a float or a batch of floats (xsimd): written without
// branches, as x times tanh's numerator over x times its denominator, so that a batch computes
// several ratios with one division. Within 3e-7 of tanhApprox(x) / x.
template <class T>
inline T tanhRatio(T x)
{
    const T ax = xsimd::max(xsimd::min(xsimd::abs(x), T(8.0f)), T(1e-30f));
    const T xc = xsimd::min(ax, T(4.97f));
    const T q = xc * xc;
    return (xc * (((q + 378.0f) * q + 17325.0f) * q + 135135.0f))
         / (ax * (((28.0f * q + 3150.0f) * q + 62370.0f) * q + 135135.0f));
}

// Soft limit to +-s volts.
inline float softLimit(float x, float s) { return softLimitLanes(x, s); }

// tan(w) for bilinear prewarping, w = pi f / fs with f already clamped to [1, 0.45 fs].
inline float tanApprox(float w)
{
    const float q = w * w;
    return w * (((378.0f - q) * q - 17325.0f) * q + 135135.0f)
         / (((-28.0f * q + 3150.0f) * q - 62370.0f) * q + 135135.0f);
}

// About sin(pi u / 2) for u in [-1, 1].
inline float sinApprox(float u)
{
    const float u2 = u * u;
    return (1.5707963f - u2 * (u2 * -0.0796926f + 0.6459637f)) * u;
}

// Triangle from a phase in [0, 1): -1 at 0, +1 at 0.5.
inline float tri(float p) { return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p; }

inline std::uint32_t xorshift32(std::uint32_t& state)
{
    std::uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
}

// One draw in [-1, 1).
inline float randomBipolar(std::uint32_t& state)
{
    return static_cast<float>(static_cast<std::int32_t>(xorshift32(state))) * 4.656612873077393e-10f;
}

// A panel lamp: it jumps to a new peak at once and otherwise fades by `fade` per sample.
inline float peakHold(float previous, float now, float fade)
{
    const float held = previous * fade;
    return now > held ? now : held;
}

// The lamps fade with a time constant of 20.8 ms at every rate (0.9995 per sample at 96 kHz).
constexpr float kLampSeconds = 0.0208333f;
constexpr float kLampFade96k = 0.9995f;
inline float lampFade(float rate) { return exp(-1.0f / (kLampSeconds * rate)); }

// A switch's position 0..top from its panel value: the nearest position (halves go up), values
// past either end at that end, and a value that is not a number at position 0.
inline int switchPosition(float value, int top)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= static_cast<float>(top))
        return top;
    return static_cast<int>(std::round(value));
}

// The integrator gain of a trapezoidal filter stage: tan(pi f / rate) with f limited to
// 1 Hz .. 0.45 rate.
inline float prewarp(float hz, float rate)
{
    return tanApprox(3.14159265f * lanes700::clamp(hz, 1.0f, 0.45f * rate) / rate);
}

// A cable that carries NaN or infinity carries 0 V instead: feedback patches stay safe.
inline float finiteOr0(float x) { return std::isfinite(x) ? x : 0.0f; }
} // namespace num700
