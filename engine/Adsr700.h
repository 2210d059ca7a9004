// The 700's ADSR envelope generator, two per voice. The attack charges toward 13 V and stops at
// 10 V, so the attack knob's time is the time from 0 to 10 V; decay and release are plain
// exponentials whose knob times are the times to cover 90 % of the way. An attack starts from the
// present level, never from 0, so a retriggered envelope rises from where it is. Gate+Trig restarts
// the attack at every keyboard trigger (legato playing included), Gate only when the gate rises from
// off, and Ext Gate listens to the envelope's own gate input; the manual button opens every mode.
#pragma once

#include "engine/Numeric700.h"

#include <cmath>

namespace adsr700
{
enum Mode : int { kGateTrig = 0, kGate = 1, kExtGate = 2 };
enum Stage : int { kIdle = 0, kAttack = 1, kDecay = 2, kRelease = 3 };
} // namespace adsr700

struct Adsr700
{
    // What the knobs and switches make of one envelope, shared by all voices: set once per render.
    struct Controls
    {
        int mode = adsr700::kGateTrig;
        float attackCoef = 1.0f;
        float decayCoef = 1.0f;
        float releaseCoef = 1.0f;
        float sustain = 0.0f; // volts

        // attack, decay, sustain, release: the knobs, 0..1. modeSwitch: 0 Gate+Trig, 1 Gate,
        // 2 Ext Gate. timeSwitch: 0 x1, 1 x1/10. fo: the oversampled rate in Hz.
        void set(float attack, float decay, float sustainKnob, float release, float modeSwitch,
                 float timeSwitch, float fo)
        {
            mode = num700::switchPosition(modeSwitch, 2);
            const float scale = num700::switchPosition(timeSwitch, 1) == 1 ? 0.1f : 1.0f;
            // 2 ms .. 10 s (x1) or 0.2 ms .. 1 s (x1/10) for each knob.
            auto seconds = [scale](float knob) { return 0.002f * num700::exp2(knob * num700::kLog2_5000) * scale; };
            attackCoef = num700::onePoleCoef(seconds(attack) * fo / 1.466f); // ln(13/3)
            decayCoef = num700::onePoleCoef(seconds(decay) * fo / 2.3f);     // ln 10
            releaseCoef = num700::onePoleCoef(seconds(release) * fo / 2.3f);
            sustain = 10.0f * sustainKnob;
        }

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
    float process(const Controls& c, bool gate, bool retrigger)
    {
        if (gate && (retrigger || !prevGate))
            stage = adsr700::kAttack;
        else if (!gate && prevGate)
            stage = adsr700::kRelease;
        prevGate = gate;

        switch (stage)
        {
        case adsr700::kAttack:
            level += (13.0 - level) * c.attackCoef;
            if (level >= 10.0)
            {
                level = 10.0;
                stage = adsr700::kDecay;
            }
            break;
        case adsr700::kDecay:
            level += (c.sustain - level) * c.decayCoef;
            break;
        case adsr700::kRelease:
            level -= level * c.releaseCoef;
            if (level < 1e-4)
            {
                level = 0.0;
                stage = adsr700::kIdle;
            }
            break;
        default:
            break;
        }
        return static_cast<float>(level);
    }

    int stage = adsr700::kIdle;
    // Double: with a 10 s time at four times 96 kHz one step is a millionth of the remaining
    // distance, which a float level near 6 V would round away and stall short of its target.
    double level = 0.0;
    bool prevGate = false;
};
