// One voltage-controlled oscillator of one voice (VCO1, VCO2 or VCO3). A phase ramp at 1 V per
// octave, 0 V = C2 (65.406 Hz), gives four waveforms at once: a rising sawtooth and a pulse, 0..10 V,
// a triangle and a sine (the triangle bent by a sine shaper, 3 % of the triangle left in), -5..+5 V.
// The jumps of the sawtooth and pulse are smoothed with two-sample polynomial steps and the corners of
// the triangle with their integrals, which keeps the aliasing low at the oversampled rate. VCO2 and
// VCO3 can be hard-synced: strong sync restarts the cycle at each rising 5 V crossing of the sync
// input, at the fraction of a sample where the crossing happened, and smooths the cut by its own
// height; weak sync only pushes the cycle ahead by 0.14 of a period.
#pragma once

#include "engine/Numeric700.h"
#include "engine/ParamIndex700.h"

#include <cmath>

struct Vco700
{
    enum Wave : int { kSine = 0, kTriangle = 1, kSawtooth = 2, kPulse = 3 };
    enum Range : int { kLo = 0, k32 = 1, k16 = 2, k8 = 3, k4 = 4, k2 = 5 };

    // Octave of each RANGE position, relative to 8'.
    static constexpr float RANGE_OCT[6] = {-5.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f};

    static constexpr float kC2 = 65.406f; // Hz at 0 V
    static constexpr float kSyncLevel = 5.0f;
    static constexpr float kWeakPush = 0.14f;

    // What the panel sets for one oscillator: derived once per call, shared by all voices.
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

    // Per call: the controls of oscillator osc (0 VCO1, 1 VCO2, 2 VCO3) from the panel values.
    static Controls fromPanel(const float* params, int osc)
    {
        using namespace pi700;
        struct Ids
        {
            int range, pitch, fine, pw, wave, keycv, sync, mod[3], att[3];
        };
        static constexpr Ids ids[3] = {
            {vco1_range, vco1_pitch, vco1_fine, vco1_pw, vco1_wave, vco1_keycv, -1,
             {vco1_mod1, vco1_mod2, -1}, {vco1_att1, vco1_att2, -1}},
            {vco2_range, vco2_pitch, vco2_fine, vco2_pw, vco2_wave, vco2_keycv, vco2_syncmode,
             {vco2_mod1, vco2_mod2, vco2_mod3}, {vco2_att1, vco2_att2, vco2_att3}},
            {vco3_range, vco3_pitch, vco3_fine, vco3_pw, vco3_wave, vco3_keycv, vco3_syncmode,
             {vco3_mod1, vco3_mod2, vco3_mod3}, {vco3_att1, vco3_att2, vco3_att3}},
        };
        const Ids& id = ids[osc < 0 ? 0 : (osc > 2 ? 2 : osc)];

        Controls c;
        c.basePitch = basePitch(num700::switchPosition(params[id.range], 5), params[id.pitch], params[id.fine]);
        c.pulseWidth = pulseWidth(params[id.pw]);
        c.wave = num700::switchPosition(params[id.wave], 3);
        c.keyGain = num700::switchPosition(params[id.keycv], 1) == 0 ? 1.0f : 0.0f;
        c.strongSync = id.sync < 0 || num700::switchPosition(params[id.sync], 1) == 0;
        c.pwmAmount = osc == 0 ? 0.1f * params[vco1_pwm] : 0.0f;
        for (int m = 0; m < 3; ++m)
            c.amount[m] = id.mod[m] < 0 ? 0.0f : params[id.mod[m]] * attenuator(params[id.att[m]]);
        return c;
    }

    // 0..1. Double: a float phase would round every increment to the phase's own precision, which in
    // LO (a few Hz, increments near 1e-5) puts the pitch off by up to a cent.
    double phase = 0.0;
    float dt = 0.0f;       // phase increment of this sample
    float prevSync = 0.0f; // sync input at the previous sample, volts
    float syncAmp = 0.0f;  // height of the last strong-sync cut, 0..1; 0 once it is smoothed
    float sine = 0.0f, tri = 0.0f, saw = 0.0f, pulse = 0.0f; // volts, the four jacks
    float selected = 0.0f; // the chosen waveform, -5..+5 V

    // The oscillators of different voices and slots start apart, so they never begin in phase.
    void prepare(int voice, int osc)
    {
        const double p = (3 * voice + osc) * 0.137;
        phase = p - std::floor(p);
    }

    // Bit of each waveform in the mask of waveforms to compute.
    static constexpr unsigned wave(int w) { return 1u << w; }
    static constexpr unsigned kAllWaves = 15u;

    // The phase increment per oversampled sample of a pitch in volts at the oversampled rate fo.
    static float increment(float pitchVolts, float fo)
    {
        // Clamps written so that a NaN arriving on a cable lands on the low end instead of spreading.
        const float v = safeClamp(pitchVolts, -14.0f, 11.0f);
        const float frequency = num700::clampf(kC2 * num700::exp2(v), 0.02f, 0.45f * fo);
        return num700::clampf(frequency / fo, 1e-7f, 0.45f);
    }

    // Per oversampled sample. pitchVolts: the summed pitch (Controls::pitch); pwmVolts: the PWM input
    // (VCO1; ignored where the amount is 0); syncVolts and syncPatched: the sync input and whether a
    // cable is in it (VCO2, VCO3; pass false for VCO1); fo: the oversampled rate; waves: the
    // waveforms someone listens to (the selected one must be among them), the others keep their
    // last values. Returns `selected`.
    float process(const Controls& c, float pitchVolts, float pwmVolts, float syncVolts, bool syncPatched, float fo,
                  unsigned waves = kAllWaves)
    {
        return advance(c, increment(pitchVolts, fo), pwmVolts, syncVolts, syncPatched, waves);
    }

    // The same with the phase increment d already known (increment(), or a ramp between two of
    // them when the pitch moves slowly).
    float advance(const Controls& c, float d, float pwmVolts, float syncVolts, bool syncPatched,
                  unsigned waves = kAllWaves)
    {
        return syncPatched ? run<true>(c, d, pwmVolts, syncVolts, waves) : run<false>(c, d, pwmVolts, 0.0f, waves);
    }

    // One sample, with the sync input's handling compiled in only where a cable is in it.
    template <bool kSynced>
    float run(const Controls& c, float d, float pwmVolts, float syncVolts, unsigned waves)
    {
        dt = d;
        const float w = safeClamp(c.pulseWidth + pwmVolts * c.pwmAmount, 0.1f, 0.9f);

        double p = phase + d;
        bool synced = false;
        Jump jump; // a weak-sync push in this sample
        if constexpr (kSynced)
        {
            const float s = syncVolts;
            if (s >= kSyncLevel && prevSync < kSyncLevel)
            {
                // The crossing happened a fraction f of this sample ago.
                const float f = safeClamp((s - kSyncLevel) / std::fmax(s - prevSync, 1e-6f), 0.0f, 1.0f);
                if (c.strongSync)
                {
                    // Restart there.
                    const float overshoot = f * d;
                    float cut = static_cast<float>(p) - overshoot;
                    if (cut >= 1.0f)
                        cut -= 1.0f;
                    syncAmp = num700::clampf(cut, 0.0f, 1.0f);
                    p = overshoot;
                    synced = true;
                }
                else
                {
                    jump.start(static_cast<float>(phase) + d * (1.0f - f), f, w);
                    p += kWeakPush;
                }
            }
            prevSync = s;
        }
        if (p >= 1.0)
        {
            p -= std::floor(p);
            syncAmp = 0.0f;
        }
        phase = p;

        const float invDt = 1.0f / d;
        const float t = static_cast<float>(p);

        // Sawtooth: the wrap is a drop of 1, a strong-sync cut a drop of syncAmp.
        const bool cut = t < d && syncAmp > 0.0f;
        if (waves & wave(kSawtooth))
        {
            const float a = jump.wrapped ? 0.0f : (cut ? syncAmp : 1.0f); // a wrap in the push is in its step
            saw = 10.0f * (t - 0.5f * a * blep(t, d, invDt));
        }

        // Pulse: rises at phase 0, falls at w. A strong-sync cut that lands while the pulse is
        // high (before w) restarts it high: there is no edge to smooth.
        if (waves & wave(kPulse))
        {
            float tw = t - w;
            if (tw < 0.0f)
                tw += 1.0f;
            const float rise = (cut && syncAmp < w) || jump.wrapped ? 0.0f : 1.0f;
            const float fall = jump.fell ? 0.0f : 1.0f;
            pulse = 10.0f * ((t < w ? 1.0f : 0.0f) + 0.5f * rise * blep(t, d, invDt) - 0.5f * fall * blep(tw, d, invDt));
        }
        if (t >= d && !synced)
            syncAmp = 0.0f;

        // Triangle: corners at 0 (lowest) and 0.5 (highest), rounded by the integrated step.
        if (waves & (wave(kTriangle) | wave(kSine)))
        {
            float th = t + 0.5f;
            if (th >= 1.0f)
                th -= 1.0f;
            const float cr = num700::tri(t) + 4.0f * d * (blamp(t, d, invDt) - blamp(th, d, invDt));
            tri = 5.0f * cr;
            sine = 5.0f * (0.97f * num700::sinApprox(cr) + 0.03f * cr);
        }
        if constexpr (kSynced)
            if (jump.active || weakPending)
                smoothWeakJump(jump, w, waves);

        switch (c.wave)
        {
        case kSine: selected = sine; break;
        case kTriangle: selected = tri; break;
        case kSawtooth: selected = saw - 5.0f; break;
        default: selected = pulse - 5.0f; break;
        }
        return selected;
    }

    // A weak-sync push: every waveform steps from its value at phase `from` to its value at `to`
    // at the moment of the crossing, `age` of a sample ago. The crossing is known only after it
    // happened, so the smoothed step is played one sample late: this sample still shows the value
    // before the step plus the first half of a two-sample polynomial step, the next sample the
    // second half. The wrap and the pulse's fall, when the push jumps over them, are part of the
    // step and get no edge smoothing of their own.
    struct Jump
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
    float pendingSaw = 0.0f, pendingPulse = 0.0f, pendingTri = 0.0f; // second halves for the next sample
    bool weakPending = false;

    // The sample of a push and the one after: add the smoothed steps to the sharp waveforms.
    void smoothWeakJump(const Jump& jump, float w, unsigned waves)
    {
        float nowSaw = pendingSaw, nowPulse = pendingPulse, nowTri = pendingTri;
        pendingSaw = pendingPulse = pendingTri = 0.0f;
        weakPending = jump.active;
        if (jump.active)
        {
            const float sawStep = jump.to - jump.from;
            const float pulseStep = (jump.to < w ? 1.0f : 0.0f) - (jump.from < w ? 1.0f : 0.0f);
            const float triStep = num700::tri(jump.to) - num700::tri(jump.from);
            nowSaw += jump.now(sawStep);
            nowPulse += jump.now(pulseStep);
            nowTri += jump.now(triStep);
            pendingSaw = jump.next(sawStep);
            pendingPulse = jump.next(pulseStep);
            pendingTri = jump.next(triStep);
        }
        if (waves & wave(kSawtooth))
            saw += 10.0f * nowSaw;
        if (waves & wave(kPulse))
            pulse += 10.0f * nowPulse;
        if (waves & (wave(kTriangle) | wave(kSine)))
        {
            const float cr = 0.2f * tri + nowTri;
            tri = 5.0f * cr;
            sine = 5.0f * (0.97f * num700::sinApprox(cr) + 0.03f * cr);
        }
    }

    // What a step smoothed over one sample each side differs from the sharp one, for a rise of 2 at
    // phase 0 (u: phase after the step, wrapping).
    static float blep(float u, float d, float invDt)
    {
        if (u < d)
        {
            const float x = u * invDt;
            return 2.0f * x - x * x - 1.0f;
        }
        if (u > 1.0f - d)
        {
            const float x = (u - 1.0f) * invDt;
            return x * x + 2.0f * x + 1.0f;
        }
        return 0.0f;
    }

    // Its integral: the same for a corner where the slope rises by 2 per sample.
    static float blamp(float u, float d, float invDt)
    {
        if (u < d)
        {
            const float x = u * invDt - 1.0f;
            return -x * x * x / 3.0f;
        }
        if (u > 1.0f - d)
        {
            const float x = (u - 1.0f) * invDt + 1.0f;
            return x * x * x / 3.0f;
        }
        return 0.0f;
    }

    static float safeClamp(float x, float lo, float hi) { return x > lo ? (x < hi ? x : hi) : lo; }
};
