// The standard oscillator: a fixed test tone for tuning and level checks, mixed straight into the
// left, right or both output sums with no jack of its own. It plays an unfiltered square (110, 220,
// 440, 880 or 1760 Hz) or a 1 kHz sine, up to 5 V. Below 2 % of its level knob it is off and its
// phase stands still.
#pragma once

#include "engine/Numeric700.h"
#include "engine/ParamIndex700.h"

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

    // Per call. params: the panel values; fo: the oversampled rate.
    void updateControls(const float* params, float fo)
    {
        const float knob = params[pi700::std_level];
        level = knob < 0.02f ? 0.0f : 5.0f * knob;
        const int pos = num700::switchPosition(params[pi700::std_freq], kSinePosition);
        sine = pos == kSinePosition;
        const float frequency = sine ? 1000.0f : 110.0f * static_cast<float>(1 << pos);
        increment = frequency / fo;
        dest = num700::switchPosition(params[pi700::std_dest], kRight);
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
