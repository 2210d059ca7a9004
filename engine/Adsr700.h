// The 700's ADSR envelope generator, two per voice. The attack charges toward 13 V and stops at
// 10 V, so the attack knob's time is the time from 0 to 10 V; decay and release are plain
// exponentials whose knob times are the times to cover 90 % of the way. An attack starts from the
// present level, never from 0, so a retriggered envelope rises from where it is. Gate+Trig restarts
// the attack at every keyboard trigger (legato playing included), Gate only when the gate rises from
// off, and Ext Gate listens to the envelope's own gate input; the manual button opens every mode.
#pragma once

#include "engine/Lanes700.h"
#include "engine/Numeric700.h"
#include "engine/Voices700.h"

#include <cmath>
#include <type_traits>

namespace adsr700
{
enum Mode : int { kGateTrig = 0, kGate = 1, kExtGate = 2 };
enum Stage : int { kIdle = 0, kAttack = 1, kDecay = 2, kRelease = 3 };
} // namespace adsr700

// The envelope's state: one voice (T = float) or voices side by side (lanes700::Batch). The level
// is kept as its distance from where the present stage heads (13 V in the attack, the sustain in
// the decay, 0 V in the release), so a slow stage never stalls: with a 10 s time at four times
// 96 kHz one step is a millionth of the distance, which a float level near 6 V would round away,
// while the distance shrinks by that millionth exactly.
template <class T>
struct AdsrState700
{
    T stage = T(0.0f);     // adsr700::Stage
    T distance = T(0.0f);  // volts from the stage's target (the level itself at rest and in the release)
    T sustainAt = T(0.0f); // the sustain the decay's distance counts from
    T gateWas = T(0.0f);   // 1 while the gate was open on the last sample

    template <class Coefs>
    T step(const Coefs& c, lanes700::MaskOf<T> gate, lanes700::MaskOf<T> retrigger)
    {
        if constexpr (std::is_same_v<T, float>)
            return stepOne(c, gate, retrigger);
        using lanes700::pick;
        const auto inAttack = stage == T(1.0f), inDecay = stage == T(2.0f);
        // A moved sustain knob: the decay heads for the new one from where it is.
        distance = pick(inDecay, distance + (sustainAt - c.sustain), distance);
        sustainAt = T(c.sustain);
        const T level = pick(inAttack, T(13.0f) - distance, pick(inDecay, T(c.sustain) + distance, distance));

        const auto wasOpen = gateWas != T(0.0f);
        const auto attack = gate && (retrigger || !wasOpen);
        const auto release = !gate && wasOpen;
        stage = pick(attack, T(1.0f), pick(release, T(3.0f), stage));
        distance = pick(attack, T(13.0f) - level, pick(release, level, distance));
        gateWas = pick(gate, T(1.0f), T(0.0f));

        const auto a = stage == T(1.0f), d = stage == T(2.0f), r = stage == T(3.0f);
        const T coef = pick(a, T(c.attackCoef), pick(d, T(c.decayCoef), pick(r, T(c.releaseCoef), T(0.0f))));
        distance = distance - distance * coef;

        // The attack stops at 10 V and decays from there; the release ends at exactly 0 V.
        const T attackLevel = T(13.0f) - distance;
        const auto topped = a && attackLevel >= T(10.0f);
        const auto ended = r && distance < T(1e-4f);
        stage = pick(topped, T(2.0f), pick(ended, T(0.0f), stage));
        distance = pick(topped, T(10.0f) - T(c.sustain), pick(ended, T(0.0f), distance));
        return pick(topped, T(10.0f), pick(a, attackLevel, pick(d, T(c.sustain) + distance, distance)));
    }

private:
    // One voice alone takes only its own stage's path: the same operations on the same numbers
    // as the lanes above, without working out the stages it is not in.
    template <class Controls> float stepOne(const Controls& c, bool gate, bool retrigger)
    {
        float st = stage;
        if (st == 2.0f)
            distance = distance + (sustainAt - c.sustain);
        sustainAt = c.sustain;
        const float level = st == 1.0f ? 13.0f - distance : (st == 2.0f ? c.sustain + distance : distance);

        const bool wasOpen = gateWas != 0.0f;
        if (gate && (retrigger || !wasOpen))
        {
            st = 1.0f;
            distance = 13.0f - level;
        }
        else if (!gate && wasOpen)
        {
            st = 3.0f;
            distance = level;
        }
        gateWas = gate ? 1.0f : 0.0f;

        const float coef = st == 1.0f ? c.attackCoef : (st == 2.0f ? c.decayCoef : (st == 3.0f ? c.releaseCoef : 0.0f));
        distance = distance - distance * coef;

        float out;
        if (st == 1.0f)
        {
            const float attackLevel = 13.0f - distance;
            if (attackLevel >= 10.0f)
            {
                st = 2.0f;
                distance = 10.0f - c.sustain;
                out = 10.0f;
            }
            else
            {
                out = attackLevel;
            }
        }
        else if (st == 2.0f)
        {
            out = c.sustain + distance;
        }
        else
        {
            if (st == 3.0f && distance < 1e-4f)
            {
                st = 0.0f;
                distance = 0.0f;
            }
            out = distance;
        }
        stage = st;
        return out;
    }
};

// The two envelopes of all eight voices, stored voice by voice for lanes.
struct AdsrBank700
{
    static constexpr int kVoices = voices700::kMax;
    float stage[2][kVoices] = {}, distance[2][kVoices] = {}, sustainAt[2][kVoices] = {}, gateWas[2][kVoices] = {};

    template <class T> AdsrState700<T> load(int n, int v0) const
    {
        return {lanes700::load<T>(stage[n] + v0), lanes700::load<T>(distance[n] + v0),
                lanes700::load<T>(sustainAt[n] + v0), lanes700::load<T>(gateWas[n] + v0)};
    }

    template <class T> void put(int n, int v0, const AdsrState700<T>& st, lanes700::MaskOf<T> live)
    {
        lanes700::put(stage[n] + v0, st.stage, live);
        lanes700::put(distance[n] + v0, st.distance, live);
        lanes700::put(sustainAt[n] + v0, st.sustainAt, live);
        lanes700::put(gateWas[n] + v0, st.gateWas, live);
    }

    bool resting(int v) const { return stage[0][v] == adsr700::kIdle && stage[1][v] == adsr700::kIdle; }

    // Envelope n of every voice back to rest at 0 V, its gate forgotten.
    void rest(int n)
    {
        for (int v = 0; v < kVoices; ++v)
        {
            stage[n][v] = adsr700::kIdle;
            distance[n][v] = sustainAt[n][v] = gateWas[n][v] = 0.0f;
        }
    }
};

// One voice's envelope on its own.
struct Adsr700 : AdsrState700<float>
{
    // One envelope's knobs (0..1) and switches.
    struct Controls
    {
        float attack = 0.18f, decay = 0.55f, sustain = 0.6f, release = 0.5f;
        int mode = adsr700::kGateTrig;
        bool tenth = false; // the time range switch at x1/10

        bool operator==(const Controls& o) const
        {
            return attack == o.attack && decay == o.decay && sustain == o.sustain && release == o.release
                && mode == o.mode && tenth == o.tenth;
        }
    };

    // What the knobs and switches make of one envelope at the oversampled rate, shared by all
    // voices: set once per render.
    struct Coefs
    {
        int mode = adsr700::kGateTrig;
        float attackCoef = 1.0f;
        float decayCoef = 1.0f;
        float releaseCoef = 1.0f;
        float sustain = 0.0f; // volts

        // fo: the oversampled rate in Hz. Three exponentials and three one-pole coefficients: they
        // are worked out again only when a knob, a switch or the rate has moved.
        void set(const Controls& c, float fo)
        {
            if (fo == rate && c == controls)
                return;
            rate = fo;
            controls = c;
            mode = c.mode < adsr700::kGateTrig ? adsr700::kGateTrig
                                               : (c.mode > adsr700::kExtGate ? adsr700::kExtGate : c.mode);
            const float scale = c.tenth ? 0.1f : 1.0f;
            // 2 ms .. 10 s (x1) or 0.2 ms .. 1 s (x1/10) for each knob.
            auto seconds = [scale](float knob) { return 0.002f * num700::exp2(knob * num700::kLog2_5000) * scale; };
            attackCoef = num700::onePoleCoef(seconds(c.attack) * fo / 1.466f); // ln(13/3)
            decayCoef = num700::onePoleCoef(seconds(c.decay) * fo / 2.3f);     // ln 10
            releaseCoef = num700::onePoleCoef(seconds(c.release) * fo / 2.3f);
            sustain = 10.0f * c.sustain;
        }

        Controls controls; // what the coefficients were worked out from, at `rate`
        float rate = 0.0f;

        // The gate a voice's envelope sees. slotGate: the voice's keyboard slot is held;
        // extGateVolts: the envelope's gate input for this voice; manualGate: the panel button.
        bool gate(bool slotGate, float extGateVolts, bool manualGate) const
        {
            return (mode == adsr700::kExtGate ? extGateVolts >= 5.0f : slotGate) || manualGate;
        }

        // Only Gate+Trig restarts a held envelope, once per keyboard trigger: on the first
        // oversampled sub-sample of the base-rate sample whose trigger edge flag is set.
        bool retrigger(bool firstSubSample, bool triggerEdge) const
        {
            return mode == adsr700::kGateTrig && firstSubSample && triggerEdge;
        }
    };

    // One oversampled sample; returns the output in volts, 0..10.
    float process(const Coefs& c, bool gate, bool retrigger)
    {
        level = step(c, gate, retrigger);
        return level;
    }

    float level = 0.0f; // the last output, volts
};
