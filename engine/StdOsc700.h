// The standard oscillator: a fixed test tone for tuning and level checks, mixed straight into the
// left, right or both output sums with no jack of its own. It plays an unfiltered square (110, 220,
// 440, 880 or 1760 Hz) or a 1 kHz sine, up to 5 V. Below 2 % of its level knob it is off and its
// phase stands still.
#pragma once

#include "engine/Numeric700.h"

struct StdOsc700
{
    enum Dest : int { kLeft = 0, kBoth = 1, kRight = 2 };
    static constexpr int kSinePosition = 5; // the 1 kHz position

    float phase = 0.0f;

    // Per-call controls.
    float level = 0.0f;     // volts peak, 0 when off
    float increment = 0.0f; // phase per oversampled sample
    bool sine = false;
    int dest = kBoth;

    // The panel's level knob and two switches.
    struct Controls
    {
        float level = 0.0f; // 0..1
        int frequency = 2;  // 0 110 Hz .. 4 1760 Hz, kSinePosition the 1 kHz sine
        int dest = kBoth;
    };

    // Per call, with the oversampled rate fo.
    void set(const Controls& c, float fo)
    {
        level = c.level < 0.02f ? 0.0f : 5.0f * c.level;
        const int pos = c.frequency < 0 ? 0 : (c.frequency > kSinePosition ? kSinePosition : c.frequency);
        sine = pos == kSinePosition;
        const float frequency = sine ? 1000.0f : 110.0f * static_cast<float>(1 << pos);
        increment = frequency / fo;
        dest = c.dest;
    }

    // Per oversampled sample: adds the tone to the stereo sums.
    void process(float& left, float& right)
    {
        if (level <= 0.0f)
            return;
        phase += increment;
        if (phase >= 1.0f)
            phase -= 1.0f;
        const float value = sine ? num700::sinApprox(num700::tri(phase)) : (phase < 0.5f ? 1.0f : -1.0f);
        const float v = level * value;
        if (dest != kRight)
            left += v;
        if (dest != kLeft)
            right += v;
    }
};
