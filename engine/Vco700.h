// One voltage-controlled oscillator slot (VCO1, VCO2 or VCO3) of all eight voices. A phase ramp at
// 1 V per octave, 0 V = C2 (65.406 Hz), gives four waveforms at once: a rising sawtooth and a pulse,
// 0..10 V, a triangle and a sine (the triangle bent by a sine shaper, 3 % of the triangle left in),
// -5..+5 V. The jumps of the sawtooth and pulse are smoothed with two-sample polynomial steps and the
// corners of the triangle with their integrals, which keeps the aliasing low at the oversampled rate.
// VCO2 and VCO3 can be hard-synced: strong sync restarts the cycle at each rising 5 V crossing of the
// sync input, at the fraction of a sample where the crossing happened, and smooths the cut by its own
// height; weak sync pushes the cycle ahead by 0.14 of a period, the jump smoothed the same way.
//
// The state of the eight voices is kept side by side (one array per quantity, indexed by voice), so
// a free-running oscillator runs on one voice (T = float) or on several at once in SIMD lanes
// (T = lanes700::Batch) with the same code and the same result. A synced oscillator runs one voice
// at a time: its crossings are rare and different in every voice.
#pragma once

#include "engine/Lanes700.h"
#include "engine/Numeric700.h"
#include "engine/Voices700.h"
#include "engine/VcoShapes700.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

struct Vco700
{
    enum Wave : int { kSine = 0, kTriangle = 1, kSawtooth = 2, kPulse = 3 };
    enum Range : int { kLo = 0, k32 = 1, k16 = 2, k8 = 3, k4 = 4, k2 = 5 };

    // Octave of each RANGE position, relative to 8'.
    static constexpr float RANGE_OCT[6] = {-5.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f};

    static constexpr float kC2 = 65.406f; // Hz at 0 V
    static constexpr float kSyncLevel = 5.0f;
    static constexpr float kWeakPush = 0.14f;

    // What the panel sets for one oscillator, in volts and positions: filled once per call, shared
    // by all voices.
    struct Controls
    {
        float basePitch = 0.0f;  // volts, 0 V = C2
        float pulseWidth = 0.5f; // 0.1..0.9 of the cycle high
        int wave = kSawtooth;    // the internal feed's waveform
        float keyGain = 1.0f;    // 1: follows the keyboard; 0: keeps the knobs' pitch
        bool strongSync = true;
        float pwmAmount = 0.0f;  // pulse width per volt at the PWM input (VCO1 only)
        float amount[3] = {};    // octaves per volt of the three modulation sources (0 where absent)

        // The summed pitch the oscillator plays, in volts. keyCv: kb_cv1 of the voice; drift: the
        // voice's drift offset for this oscillator; src1..3: LFO1, the second and third sources.
        float pitch(float keyCv, float drift, float src1, float src2, float src3) const
        {
            return basePitch + keyGain * keyCv + drift + amount[0] * src1 + amount[1] * src2 + amount[2] * src3;
        }
    };

    // Base pitch from the RANGE switch position and the PITCH and FINE knobs (0..1): PITCH spans an
    // octave each way (two in LO), FINE a semitone each way.
    static float basePitch(int range, float pitch, float fine)
    {
        range = range < kLo ? kLo : (range > k2 ? k2 : range);
        const float span = range == kLo ? 24.0f : 12.0f;
        return RANGE_OCT[range] + (2.0f * (fine - 0.5f) + 2.0f * (pitch - 0.5f) * span) / 12.0f;
    }

    static float pulseWidth(float knob) { return 0.8f * knob + 0.1f; }

    // Attenuator switch: position 0 is "1/10", position 1 is "1".
    static float attenuator(float position) { return num700::switchPosition(position, 1) == 0 ? 0.1f : 1.0f; }

    static constexpr int kVoices = voices700::kMax;

    // Per voice. The phase, 0..1, in 64-bit fixed point (high and low words): increments add
    // exactly, so the pitch holds at the slowest settings (a float phase would round every
    // increment, which in LO puts the pitch off by up to a cent), and the wrap is the integer's own.
    std::uint32_t phaseHi[kVoices] = {}, phaseLo[kVoices] = {};
    float dt[kVoices] = {};       // phase increment of the last sample
    float selected[kVoices] = {}; // the chosen waveform, -5..+5 V
    float prevSync[kVoices] = {}; // sync input at the previous sample, volts
    float syncAmp[kVoices] = {};  // height of the last strong-sync cut, 0..1; 0 once it is smoothed
    // A weak-sync jump's second halves, due at the next sample.
    float pendingSaw[kVoices] = {}, pendingPulse[kVoices] = {}, pendingTri[kVoices] = {};
    bool weakPending[kVoices] = {};

    // Oscillator slot osc (0 VCO1, 1 VCO2, 2 VCO3): everything at rest, and the voices spread
    // apart so that they never begin in phase with each other or with the other slots.
    void prepare(int osc)
    {
        *this = Vco700{};
        for (int v = 0; v < kVoices; ++v)
        {
            const double p = (3 * v + osc) * 0.137;
            setPhase(v, p - std::floor(p));
        }
    }

    double phase(int v) const { return (phaseHi[v] + phaseLo[v] * kUnit) * kUnit; }
    void setPhase(int v, double p)
    {
        const std::uint64_t x = p > 0.0 && p < 1.0 ? static_cast<std::uint64_t>(p * kWhole) : 0;
        phaseHi[v] = static_cast<std::uint32_t>(x >> 32);
        phaseLo[v] = static_cast<std::uint32_t>(x);
    }

    // Bit of each waveform in the mask of waveforms to compute.
    static constexpr unsigned wave(int w) { return 1u << w; }
    static constexpr unsigned kAllWaves = 15u;
    static_assert((1u << kSine) == vcoshape700::kSineBit && (1u << kTriangle) == vcoshape700::kTriangleBit
                  && (1u << kSawtooth) == vcoshape700::kSawBit && (1u << kPulse) == vcoshape700::kPulseBit);

    // The phase increment per oversampled sample of a pitch in volts at the oversampled rate fo.
    static float increment(float pitchVolts, float fo)
    {
        // A NaN arriving on a cable lands on the low end of the first clamp instead of spreading.
        const float v = lanes700::clamp(pitchVolts, -14.0f, 11.0f);
        const float frequency = lanes700::clamp(kC2 * num700::exp2(v), 0.02f, 0.45f * fo);
        return lanes700::clamp(frequency / fo, 1e-7f, 0.45f);
    }

    // One oversampled sample of voice v at a pitch in volts (Controls::pitch) and the rate fo; see
    // advance().
    VcoWaves700<float> process(int v, const Controls& c, float pitchVolts, float pwmVolts, float syncVolts,
                               bool syncPatched, float fo, unsigned waves = kAllWaves)
    {
        return advance(v, true, c, increment(pitchVolts, fo), pwmVolts, syncVolts, syncPatched, waves);
    }

    // One oversampled sample of the voices v0 .. v0 + width of T - 1, of which the `live` ones move
    // on (the others keep their state exactly). d: the phase increment (increment(), or a ramp
    // between two of them); pwmVolts: the PWM input (VCO1; ignored where the amount is 0);
    // syncVolts and syncPatched: the sync input and whether a cable is in it (VCO2, VCO3; false for
    // VCO1); waves: the waveforms someone listens to (the selected one must be among them), the
    // others are left out of the result. `selected` keeps the chosen waveform of each voice.
    template <class T>
    VcoWaves700<T> advance(int v0, lanes700::MaskOf<T> live, const Controls& c, T d, T pwmVolts, T syncVolts,
                           bool syncPatched, unsigned waves)
    {
        if (!syncPatched)
            return advanceFree(v0, live, c, d, pwmVolts, waves);
        if constexpr (lanes700::Traits<T>::width == 1)
        {
            if (!live)
                return {};
            return advanceSynced(v0, c, d, pwmVolts, syncVolts, waves);
        }
        else
        {
            // One voice at a time, gathered back into lanes.
            constexpr int n = lanes700::Traits<T>::width;
            const T on = lanes700::pick(live, T(1.0f), T(0.0f));
            alignas(64) float got[5][static_cast<std::size_t>(n)] = {};
            for (int i = 0; i < n; ++i)
                if (lanes700::lane(on, i) != 0.0f)
                {
                    const auto w = advanceSynced(v0 + i, c, lanes700::lane(d, i), lanes700::lane(pwmVolts, i),
                                                 lanes700::lane(syncVolts, i), waves);
                    got[0][i] = w.sine, got[1][i] = w.tri, got[2][i] = w.saw, got[3][i] = w.pulse;
                    got[4][i] = w.selected;
                }
            return {T::load_aligned(got[0]), T::load_aligned(got[1]), T::load_aligned(got[2]),
                    T::load_aligned(got[3]), T::load_aligned(got[4])};
        }
    }

    // A free-running oscillator (no cable in its sync input), in lanes.
    template <class T>
    VcoWaves700<T> advanceFree(int v0, lanes700::MaskOf<T> live, const Controls& c, T d, T pwmVolts, unsigned waves)
    {
        using U = lanes700::BitsOf<T>;
        U hi;
        if constexpr (lanes700::Traits<T>::width == 1)
        {
            // One voice: a sleeping one is left alone at once, and the phase adds as one integer.
            if (!live)
                return {};
            const std::uint64_t p = join(phaseHi[v0], phaseLo[v0]) + toFixed(d);
            hi = phaseHi[v0] = static_cast<std::uint32_t>(p >> 32);
            phaseLo[v0] = static_cast<std::uint32_t>(p);
        }
        else
        {
            hi = lanes700::loadBits<T>(phaseHi + v0);
            U lo = lanes700::loadBits<T>(phaseLo + v0), incHi, incLo;
            toFixed(d, incHi, incLo);
            // 64-bit addition from two 32-bit ones: the carry out of the low words is the top bit
            // of (a & b) | ((a ^ b) & ~sum).
            const U sum = lo + incLo;
            hi = hi + incHi + (((lo & incLo) | ((lo ^ incLo) & ~sum)) >> 31);
            lo = sum;
            lanes700::putBits(phaseHi + v0, hi, live);
            lanes700::putBits(phaseLo + v0, lo, live);
        }
        lanes700::put(dt + v0, d, live);

        // The pulse width only where the pulse is computed.
        const auto pulseWidth = [&] { return width(c, pwmVolts); };
        VcoWaves700<T> out =
            vcoshape700::shapes<T, false>(unitPhase<T>(hi), d, pulseWidth, waves, T(1.0f), T(1.0f), T(1.0f));
        out.selected = selectedOf(c, out);
        lanes700::put(selected + v0, out.selected, live);
        return out;
    }

    // A synced oscillator, one voice.
    VcoWaves700<float> advanceSynced(int v, const Controls& c, float d, float pwmVolts, float s, unsigned waves)
    {
        dt[v] = d;
        const float w = width(c, pwmVolts);
        const std::uint64_t before = join(phaseHi[v], phaseLo[v]);
        std::uint64_t p = before + toFixed(d);
        bool wrapped = p < before;
        bool synced = false;
        float amp = syncAmp[v];
        SyncJump jump; // a weak-sync push in this sample
        if (s >= kSyncLevel && prevSync[v] < kSyncLevel)
        {
            // The crossing happened a fraction f of this sample ago.
            const float f = lanes700::clamp((s - kSyncLevel) / std::fmax(s - prevSync[v], 1e-6f), 0.0f, 1.0f);
            if (c.strongSync)
            {
                // Restart there.
                const float overshoot = f * d;
                float cut = static_cast<float>(static_cast<double>(p) * kUnit * kUnit + (wrapped ? 1.0 : 0.0)) - overshoot;
                if (cut >= 1.0f)
                    cut -= 1.0f;
                amp = lanes700::clamp(cut, 0.0f, 1.0f);
                p = toFixed(overshoot);
                wrapped = false;
                synced = true;
            }
            else
            {
                jump.start(static_cast<float>(static_cast<double>(before) * kUnit * kUnit) + d * (1.0f - f), f, w);
                const std::uint64_t pushed = p + kWeakPushFixed;
                wrapped = wrapped || pushed < p;
                p = pushed;
            }
        }
        prevSync[v] = s;
        if (wrapped)
            amp = 0.0f;
        phaseHi[v] = static_cast<std::uint32_t>(p >> 32);
        phaseLo[v] = static_cast<std::uint32_t>(p);

        // The wrap is a drop of 1, a strong-sync cut a drop of its height; a wrap or the pulse's fall
        // inside a push are part of its step. A cut that lands while the pulse is high (before w)
        // restarts it high: there is no edge to smooth.
        const float t = unitPhase<float>(phaseHi[v]);
        const bool cut = t < d && amp > 0.0f;
        const float sawDrop = jump.wrapped ? 0.0f : (cut ? amp : 1.0f);
        const float rise = (cut && amp < w) || jump.wrapped ? 0.0f : 1.0f;
        const float fall = jump.fell ? 0.0f : 1.0f;
        VcoWaves700<float> out = vcoshape700::shapes<float, true>(t, d, [w] { return w; }, waves, sawDrop, rise, fall);
        syncAmp[v] = t >= d && !synced ? 0.0f : amp;
        if (jump.active || weakPending[v])
            smoothWeakJump(v, jump, w, waves, out);
        out.selected = selected[v] = selectedOf(c, out);
        return out;
    }

private:
    static constexpr double kUnit = 1.0 / 4294967296.0;      // 2^-32
    static constexpr double kWhole = 18446744073709551616.0; // 2^64
    static constexpr std::uint64_t kWeakPushFixed =
        static_cast<std::uint64_t>(static_cast<double>(kWeakPush) * kWhole);

    static std::uint64_t join(std::uint32_t hi, std::uint32_t lo)
    {
        return (static_cast<std::uint64_t>(hi) << 32) | lo;
    }

    // A phase increment, 0..0.45, in the phase's fixed point. Exact: d x 2^32 is below 2^31 and its
    // fraction has at most 16 bits.
    template <class T> static void toFixed(T d, lanes700::BitsOf<T>& hi, lanes700::BitsOf<T>& lo)
    {
        const T x = d * 4294967296.0f;
        hi = lanes700::truncBits(x);
        lo = lanes700::truncBits((x - lanes700::signedToFloat(hi)) * 2147483648.0f) << 1;
    }
    // The same in one 64-bit word (x 2^64 is exact in float, and below 2^63).
    static std::uint64_t toFixed(float d)
    {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(d * 18446744073709551616.0f));
    }

    // The phase as a float in [0, 1): its top 24 bits, which a float holds exactly.
    template <class T> static T unitPhase(const lanes700::BitsOf<T>& hi)
    {
        return lanes700::signedToFloat(lanes700::BitsOf<T>(hi >> 8)) * 5.9604645e-8f;
    }

    template <class T> static T width(const Controls& c, T pwmVolts)
    {
        return lanes700::clamp(T(c.pulseWidth) + pwmVolts * c.pwmAmount, 0.1f, 0.9f);
    }

    template <class T> static T selectedOf(const Controls& c, const VcoWaves700<T>& w)
    {
        switch (c.wave)
        {
        case kSine: return w.sine;
        case kTriangle: return w.tri;
        case kSawtooth: return w.saw - 5.0f;
        default: return w.pulse - 5.0f;
        }
    }

    // A weak-sync push: every waveform steps from its value at phase `from` to its value at `to`
    // at the moment of the crossing, `age` of a sample ago. The crossing is known only after it
    // happened, so the smoothed step is played one sample late: this sample still shows the value
    // before the step plus the first half of a two-sample polynomial step, the next sample the
    // second half. The wrap and the pulse's fall, when the push jumps over them, are part of the
    // step and get no edge smoothing of their own.
    struct SyncJump
    {
        float from = 0.0f, to = 0.0f, age = 0.0f;
        bool active = false, wrapped = false, fell = false;

        void start(float phaseAtCrossing, float f, float w)
        {
            active = true;
            from = phaseAtCrossing >= 1.0f ? phaseAtCrossing - 1.0f : phaseAtCrossing;
            to = from + kWeakPush;
            wrapped = to >= 1.0f;
            to -= wrapped ? 1.0f : 0.0f;
            float toFall = w - from;
            toFall += toFall <= 0.0f ? 1.0f : 0.0f;
            fell = toFall <= kWeakPush;
            age = f;
        }

        // What this sample and the next add to the sharp waveform for a step of `height` (in the
        // waveform's units).
        float now(float height) const { return height * (0.5f * age * age - 1.0f); }
        float next(float height) const { return -0.5f * height * (1.0f - age) * (1.0f - age); }
    };

    // The sample of a push and the one after: add the smoothed steps to the sharp waveforms.
    void smoothWeakJump(int v, const SyncJump& jump, float w, unsigned waves, VcoWaves700<float>& out)
    {
        float nowSaw = pendingSaw[v], nowPulse = pendingPulse[v], nowTri = pendingTri[v];
        pendingSaw[v] = pendingPulse[v] = pendingTri[v] = 0.0f;
        weakPending[v] = jump.active;
        if (jump.active)
        {
            const float sawStep = jump.to - jump.from;
            const float pulseStep = (jump.to < w ? 1.0f : 0.0f) - (jump.from < w ? 1.0f : 0.0f);
            const float triStep = vcoshape700::triangle(jump.to) - vcoshape700::triangle(jump.from);
            nowSaw += jump.now(sawStep);
            nowPulse += jump.now(pulseStep);
            nowTri += jump.now(triStep);
            pendingSaw[v] = jump.next(sawStep);
            pendingPulse[v] = jump.next(pulseStep);
            pendingTri[v] = jump.next(triStep);
        }
        if (waves & wave(kSawtooth))
            out.saw += 10.0f * nowSaw;
        if (waves & wave(kPulse))
            out.pulse += 10.0f * nowPulse;
        if (waves & (wave(kTriangle) | wave(kSine)))
        {
            const float cr = 0.2f * out.tri + nowTri;
            out.tri = 5.0f * cr;
            out.sine = vcoshape700::bentSine(cr);
        }
    }
};
