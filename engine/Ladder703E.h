// The 703E filter of one voice: four transistor-ladder stages in series, the last stage's output fed
// back to the input, a 24 dB per octave low-pass whose resonance peaks at the cutoff and turns into
// a sine oscillation once the loop gain passes four. Each stage is a trapezoidal one-pole whose
// input and output pass through the tanh curve of a transistor pair. The curve enters as the ratio
// tanh(x)/x of the previous sample, so each sample the filter is linear and its feedback loop
// solves in closed form, without iteration and without a unit delay in the loop. The feedback path
// saturates more gently (1/3.4 of the slope), which is what holds a self-oscillating filter at a
// steady level.
#pragma once

#include "engine/NumericLanes700.h"
#include "engine/Numeric700.h"
#include "engine/Voices700.h"

#include <cmath>
#include <type_traits>

// The ladder's state: one voice (T = float) or voices side by side (lanes700::Batch).
template <class T>
struct LadderState703E
{
    T s[4] = {T(0.0f), T(0.0f), T(0.0f), T(0.0f)}; // stage states (trapezoidal integrators)
    T a[4] = {T(1.0f), T(1.0f), T(1.0f), T(1.0f)}; // saturation ratio at each stage's input
    T b[4] = {T(1.0f), T(1.0f), T(1.0f), T(1.0f)}; // saturation ratio at each stage's output
    T c = T(1.0f);                                 // saturation ratio of the feedback path

    // One oversampled sample. inputSum: the mixer's sum in volts; g: the integrators' gain,
    // num700::prewarp(cutoff, rate); resonance: feedbackAmount() of this sample. Returns volts.
    T step(T inputSum, T g, T resonance)
    {
        const T k = resonance * c;

        // Each stage alone: y = G x + H s.
        T G[4], H[4];
        for (int i = 0; i < 4; ++i)
            H[i] = T(1.0f) / (T(1.0f) + g * b[i]);
        for (int i = 0; i < 4; ++i)
            G[i] = g * a[i] * H[i];
        // The whole ladder: y3 = gain x + held, where held is what the states alone would give.
        const T gain = G[0] * G[1] * G[2] * G[3];
        const T held = ((H[0] * s[0] * G[1] + H[1] * s[1]) * G[2] + H[2] * s[2]) * G[3] + H[3] * s[3];

        // The ladder's input after the feedback, solved so that y3 is the output of this very
        // sample. The 0.12 brings console levels down to the transistors' few hundred millivolts.
        const T u = (0.12f * inputSum - k * held) / (T(1.0f) + k * gain);

        T y[4];
        T x = u;
        for (int i = 0; i < 4; ++i)
        {
            y[i] = G[i] * x + H[i] * s[i];
            s[i] = 2.0f * y[i] - s[i];
            x = y[i];
        }
        saturationRatios(u, y);

        // A state blown to infinity or NaN would stay there for good: restart from rest instead.
        const auto ok = num700::finiteLanes(y[3]);
        if (!lanes700::all(ok))
        {
            for (int i = 0; i < 4; ++i)
            {
                s[i] = lanes700::pick(ok, s[i], T(0.0f));
                a[i] = lanes700::pick(ok, a[i], T(1.0f));
                b[i] = lanes700::pick(ok, b[i], T(1.0f));
            }
            c = lanes700::pick(ok, c, T(1.0f));
        }
        // 8.3 undoes the 0.12 at the input (a pass-band gain of 0.996).
        return lanes700::pick(ok, 8.3f * y[3], T(0.0f));
    }

private:
    // The six saturation ratios for the next sample. Voices side by side compute each ratio for
    // all of them at once; one voice puts its six ratios side by side instead. Both are the same
    // operations on the same numbers.
    void saturationRatios(T u, const T* y)
    {
        const T fb = 0.29411763f * lanes700::clamp(y[3], -8.0f, 8.0f);
        if constexpr (std::is_same_v<T, float>)
        {
            using Lanes = xsimd::batch<float>;
            constexpr int kSix = static_cast<int>((6 + Lanes::size - 1) / Lanes::size * Lanes::size);
            alignas(Lanes::arch_type::alignment()) float at[kSix] = {u, y[0], y[1], y[2], y[3], fb};
            alignas(Lanes::arch_type::alignment()) float r[kSix];
            for (int i = 0; i < kSix; i += static_cast<int>(Lanes::size))
                num700::tanhRatio(Lanes::load_aligned(at + i)).store_aligned(r + i);
            for (int i = 0; i < 4; ++i)
            {
                a[i] = r[i];
                b[i] = r[i + 1];
            }
            c = r[5];
        }
        else
        {
            a[0] = num700::tanhRatio(u);
            for (int i = 0; i < 4; ++i)
                b[i] = num700::tanhRatio(y[i]);
            for (int i = 1; i < 4; ++i)
                a[i] = b[i - 1];
            c = num700::tanhRatio(fb);
        }
    }
};

// The ladders of all eight voices, stored voice by voice for lanes.
struct LadderBank703E
{
    static constexpr int kVoices = voices700::kMax;
    float s[4][kVoices] = {}, a[4][kVoices], b[4][kVoices], c[kVoices];

    LadderBank703E() { reset(); }

    void reset()
    {
        for (int v = 0; v < kVoices; ++v)
            put(v, LadderState703E<float>{}, true);
    }

    template <class T> LadderState703E<T> load(int v0) const
    {
        LadderState703E<T> st;
        for (int i = 0; i < 4; ++i)
        {
            st.s[i] = lanes700::load<T>(s[i] + v0);
            st.a[i] = lanes700::load<T>(a[i] + v0);
            st.b[i] = lanes700::load<T>(b[i] + v0);
        }
        st.c = lanes700::load<T>(c + v0);
        return st;
    }

    template <class T> void put(int v0, const LadderState703E<T>& st, lanes700::MaskOf<T> live)
    {
        for (int i = 0; i < 4; ++i)
        {
            lanes700::put(s[i] + v0, st.s[i], live);
            lanes700::put(a[i] + v0, st.a[i], live);
            lanes700::put(b[i] + v0, st.b[i], live);
        }
        lanes700::put(c + v0, st.c, live);
    }
};

// One voice's ladder on its own.
class Ladder703E : public LadderState703E<float>
{
public:
    // The loop gain before the feedback saturation: the resonance knob gives up to 5.3, the
    // resonance CV input 0.47 per volt. Clamped to 5.5 so that no CV can drive the loop past it.
    static float feedbackAmount(float resCvVolts, float resKnob)
    {
        return lanes700::clamp(0.47f * resCvVolts + 5.3f * resKnob, 0.0f, 5.5f);
    }

    // The same per lane.
    template <class T> static T feedbackAmountLanes(T resCvVolts, float resKnob)
    {
        return lanes700::clamp(0.47f * resCvVolts + 5.3f * resKnob, 0.0f, 5.5f);
    }

    // The filter at rest: empty stages, every saturation ratio at 1 (the linear ladder).
    void reset() { static_cast<LadderState703E<float>&>(*this) = LadderState703E<float>{}; }

    // One oversampled sample. inputSum: the mixer's sum in volts; cutoffHz: the cutoff (limited
    // here to 1 Hz .. 0.45 sampleRate); resonance: feedbackAmount() of this sample; sampleRate: the
    // oversampled rate. Returns the output in volts.
    float process(float inputSum, float cutoffHz, float resonance, float sampleRate)
    {
        return processWarped(inputSum, num700::prewarp(cutoffHz, sampleRate), resonance);
    }

    // The same with the integrators' gain g = num700::prewarp(cutoff, rate) already known.
    float processWarped(float inputSum, float g, float resonance) { return step(inputSum, g, resonance); }
};
