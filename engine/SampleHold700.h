// The sample and hold: on each tick of its clock it takes LFO1, the white noise or its input and
// holds it (limited to +-10 V) until the next tick. The internal clock runs at 0.3 .. 30 Hz; the
// external one ticks when its input rises through 5 V. A short slew (0.3 ms time constant) rounds
// the steps so they do not click. The clock output is 15 V during the first half of each internal
// cycle, or while the external clock is high.
#pragma once

#include "engine/Numeric700.h"

#include <cmath>

class SampleHold700
{
public:
    enum Source : int { kLfo1 = 0, kNoise = 1, kExt = 2 };

    // The clock switch, the rate knob (0..1) and the sample mode switch.
    struct Controls
    {
        bool internalClock = true;
        float rate = 0.45f;
        int source = kNoise;
    };

    // Per render call, with the oversampled rate fo in Hz.
    void set(const Controls& c, float fo)
    {
        internal = c.internalClock;
        increment = 0.3f * num700::exp2(c.rate * num700::kLog2_100) / fo;
        source = c.source;
        slewCoef = num700::onePoleCoef(0.0003f * fo);
    }

    // One oversampled sample. lfo1: LFO1's delayed output; noise: the white noise; extIn, clockIn:
    // the sh_in and sh_clkin inputs (shared reading). Returns the output.
    float process(float lfo1, float noise, float extIn, float clockIn)
    {
        bool take;
        if (internal)
        {
            phase += static_cast<double>(increment);
            take = phase >= 1.0;
            if (take)
                phase -= std::floor(phase);
            high = phase < 0.5;
        }
        else
        {
            high = clockIn >= 5.0f;
            take = high && prevClock < 5.0f;
            prevClock = clockIn;
        }
        if (take)
        {
            const float s = source == kLfo1 ? lfo1 : (source == kNoise ? noise : extIn);
            held = lanes700::clamp(num700::finiteOr0(s), -10.0f, 10.0f);
        }
        output += (held - output) * slewCoef;
        return output;
    }

    float clockOut() const { return high ? 15.0f : 0.0f; }
    bool samplesLfo1() const { return source == kLfo1; }
    int sampling() const { return source; } // a Source

    double phase = 0.0; // double: 0.3 Hz at four times 96 kHz is 8e-7 of a cycle per sample
    float prevClock = 0.0f;
    float held = 0.0f;
    float output = 0.0f;
    bool high = false;

private:
    float increment = 0.0f;
    float slewCoef = 1.0f;
    int source = kNoise;
    bool internal = true;
};
