// The phaser: eight first-order all-passes in series, all tuned to one frequency that sweeps from
// 100 Hz to 10 kHz, mixed half and half with the dry signal. Each all-pass turns the phase by 90
// degrees at its frequency, so the chain cuts four notches (where the eight stages add up to 180,
// 540, 900 and 1260 degrees) and passes the tuned frequency itself in phase. The sweep comes from
// its own slow triangle-shaped oscillator (Auto, 0.03..10 Hz) or from the `ps_ext` jack (Ext);
// resonance feeds the chain's output back to its input through an 8 V saturation. Runs once per
// oversampled sample; its output is the `ps_out` jack only.
#pragma once

#include "engine/Numeric700.h"

#include <cmath>

class Phaser700
{
public:
    static constexpr int kStages = 8;

    // Clears the all-passes, the feedback and the sweep.
    void reset()
    {
        clearFilters();
        phase = 0.0;
    }

    void clearFilters()
    {
        for (float& s : state)
            s = 0.0f;
        feedback = 0.0f;
    }

    // The panel's knobs (0..1) and the Auto/Ext switch.
    struct Controls
    {
        float level1 = 0.0f, level2 = 0.0f; // the VCA1 and VCA2 inputs
        float resonance = 0.3f, intensity = 0.6f;
        bool autoSweep = true;
        float speed = 0.35f;
    };

    // Per call, with the oversampled rate fo.
    void set(const Controls& c, double fo)
    {
        level1 = c.level1;
        level2 = c.level2;
        resonance = c.resonance;
        intensity = c.intensity;
        autoSweep = c.autoSweep;
        speedHz = 0.03f * num700::exp2(c.speed * num700::kLog2_333); // 0.03..10 Hz
        phaseInc = static_cast<double>(speedHz) / fo;
        invFo = static_cast<float>(1.0 / fo);
        maxFreq = static_cast<float>(0.45 * fo);
    }

    // Per oversampled sample: the two inputs (ps_in1 or the VCA1 sum, ps_in2 or the VCA2 sum) and
    // the `ps_ext` jack; returns `ps_out`.
    float process(float in1, float in2, float ext)
    {
        const float in = num700::finiteOr0(in1 * level1 + in2 * level2);

        float position;
        if (autoSweep)
        {
            phase += phaseInc;
            if (phase >= 1.0)
                phase -= 1.0;
            position = num700::sinApprox(num700::tri(static_cast<float>(phase))) * intensity * 0.5f + 0.5f;
        }
        else
        {
            // Ext with nothing patched rests at position 0.5: 1 kHz.
            position = lanes700::clamp(num700::finiteOr0(ext) * intensity * 0.1f + 0.5f, 0.0f, 1.0f);
        }

        float f = 100.0f * num700::exp2(num700::kLog2_100 * lanes700::clamp(position, 0.0f, 1.0f));
        f = lanes700::clamp(f, 1.0f, maxFreq);
        const float t = num700::tanApprox(3.14159265f * f * invFo);
        const float a = (t - 1.0f) / (t + 1.0f);

        float x = in + resonance * feedback * 0.85f;
        for (int k = 0; k < kStages; ++k)
        {
            const float y = a * x + state[k];
            state[k] = x - a * y;
            x = y;
        }
        // Saturated at 8 V, so even full resonance cannot run away.
        feedback = num700::softLimit(x, 8.0f);
        if (!std::isfinite(x))
        {
            // Only an input near the float limit gets here: the chain starts again silent.
            clearFilters();
            return 0.0f;
        }
        return 0.5f * x + 0.5f * in; // halves first, so two huge values cannot overflow
    }

    float state[kStages] = {};
    float feedback = 0.0f;
    // The sweep phase is a double: at 0.03 Hz and 192 kHz a step is 1.6e-7, which a float near 1
    // would round by several percent and so play the sweep at the wrong speed.
    double phase = 0.0;

    float level1 = 0.0f, level2 = 0.0f;
    float resonance = 0.0f, intensity = 0.0f;
    bool autoSweep = true;
    float speedHz = 0.03f;
    double phaseInc = 0.0;
    float invFo = 1.0f / 48000.0f;
    float maxFreq = 0.45f * 48000.0f;
};
