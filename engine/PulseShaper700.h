// The pulse shaper: every time its input rises through the threshold (0..10 V) it fires a 15 V
// pulse of the set length, from 4 ms to 3 s. A new crossing during a pulse starts the length again,
// so a fast train of edges holds the output high. It turns a sequencer gate or an LFO square into a
// trigger or a long gate of fixed length.
#pragma once

#include "engine/Numeric700.h"

class PulseShaper700
{
public:
    // The threshold and time knobs, 0..1.
    struct Controls
    {
        float threshold = 0.5f;
        float time = 0.3f;
    };

    // Per render call, with the oversampled rate fo in Hz.
    void set(const Controls& c, float fo)
    {
        threshold = 10.0f * c.threshold;
        const double t = pulseSeconds(c.time);
        length = t > 0.004 ? t : 0.004; // shorter would not trigger an envelope reliably
        step = 1.0 / static_cast<double>(fo);
    }

    // The time knob's law: straight lines through a few points, 0 .. 3 s, fine at the short end.
    static float pulseSeconds(float knob)
    {
        static constexpr float kAt[6] = {0.0f, 0.25f, 0.4f, 0.75f, 0.9f, 1.0f};
        static constexpr float kSeconds[6] = {0.0f, 0.1f, 0.2f, 1.0f, 2.0f, 3.0f};
        const float k = lanes700::clamp(knob, 0.0f, 1.0f);
        int i = 0;
        while (i < 4 && k > kAt[i + 1])
            ++i;
        return kSeconds[i] + (kSeconds[i + 1] - kSeconds[i]) * (k - kAt[i]) / (kAt[i + 1] - kAt[i]);
    }

    // One oversampled sample. in: ps1_in (shared reading). Returns the output, 0 or 15 V.
    float process(float in)
    {
        if (in >= threshold && prevIn < threshold)
            remaining = length;
        prevIn = in;
        if (remaining > 0.0)
        {
            remaining -= step;
            output = 15.0f;
        }
        else
        {
            output = 0.0f;
        }
        return output;
    }

    float lamp() const { return output > 1.0f ? 1.0f : 0.0f; }

    // At rest with its input at 0 V: no pulse running and no crossing to come, so a sample of
    // 0 V in changes nothing and gives 0 V out.
    bool idle() const { return remaining <= 0.0 && prevIn == 0.0f && output == 0.0f; }

    float prevIn = 0.0f;
    double remaining = 0.0; // seconds
    float output = 0.0f;

private:
    float threshold = 5.0f;
    double length = 0.004;
    double step = 1.0 / 48000.0;
};
