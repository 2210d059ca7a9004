// The console's two low-frequency oscillators, 0.03 to 30 Hz, each with a control input at one
// octave per volt. Square (LFO1) or variable pulse (LFO2) and a falling sawtooth swing 0..10 V, the
// triangle and sine -5..+5 V. LFO1 has a delay: after a key from silence its output fades in from
// nothing, so vibrato arrives a moment after the note. With key trigger on, that same key restarts
// the wave at its top (the sine at its rising zero crossing). KeyTrigger700 spots the key from
// silence once per base-rate sample; both LFOs run once per oversampled sample.
#pragma once

#include "engine/Numeric700.h"

#include <cmath>

class Lfo700
{
public:
    enum Wave : int { kSquare = 0, kSaw = 1, kTriangle = 2, kSine = 3 }; // kSquare is LFO2's Pulse

    // The knobs (0..1) and switches of one LFO. LFO1 has the delay, LFO2 the pulse width.
    struct Controls
    {
        float frequency = 0.5f;
        int wave = kTriangle;
        bool keyTrigger = false;
        bool delayed = false; // LFO1: the output fades in after a key from silence
        float delay = 0.0f;   // the fade-in takes 2 ms .. 10 s to cover 90 %
        bool pulse = false;   // LFO2: the pulse is high for 10 % .. 90 % of the cycle
        float pulseWidth = 0.5f;
    };

    // Per render call, with the oversampled rate fo in Hz.
    void set(const Controls& c, float fo)
    {
        increment = 0.03f * num700::exp2(c.frequency * num700::kLog2_1000) / fo;
        stepCv = std::nanf(""); // the step is worked out afresh at the next sample
        wave = c.wave < kSquare ? kSquare : (c.wave > kSine ? kSine : c.wave);
        keyTrigOn = c.keyTrigger;
        width = c.pulse ? 0.8f * c.pulseWidth + 0.1f : 0.5f; // LFO1's square stays at half
        hasDelay = c.delayed;
        delayCoef = 1.0f;
        if (hasDelay)
        {
            const float seconds = 0.002f * num700::exp2(c.delay * num700::kLog2_5000);
            delayCoef = num700::onePoleCoef(seconds * fo / 2.3f);
        }
    }

    // A key went down from silence: restart the wave if key trigger is on, and restart the fade
    // in any case.
    void keyTrigger()
    {
        if (keyTrigOn)
            phase = wave == kTriangle ? 0.5 : (wave == kSine ? 0.25 : 0.0);
        if (hasDelay)
            delayLevel = 0.0;
    }

    // One oversampled sample. cvVolts: the control input (shared reading); returns the output.
    float process(float cvVolts)
    {
        phase += step(cvVolts);
        if (phase >= 1.0)
            phase -= std::floor(phase);
        delayLevel += (1.0 - delayLevel) * delayCoef;
        return shape();
    }

    // The same wave moved on by `samples` oversampled samples at once, where no one hears it
    // sample by sample but its lamp still swings: the phase advances by the whole distance at the
    // control input's present value, the fade-in by its closed form. The output is the wave at
    // the end.
    float skip(int samples, float cvVolts)
    {
        if (samples <= 0)
            return out;
        phase += step(cvVolts) * samples;
        if (phase >= 1.0)
            phase -= std::floor(phase);
        delayLevel = 1.0 - (1.0 - delayLevel) * std::pow(1.0 - static_cast<double>(delayCoef), samples);
        return shape();
    }

    float lamp() const { return lanes700::clamp(std::fabs(out) * 0.15f, 0.0f, 1.0f); }

    // Double: at 0.03 Hz and four times 96 kHz a step is under 1e-7 of a cycle, and the 10 s fade
    // moves by a millionth per sample; a float would round both away.
    double phase = 0.0;
    double delayLevel = 1.0; // full level until the first key from silence
    float raw = 0.0f;
    float out = 0.0f;

private:
    // Cycles per sample at this control voltage. The exponential is worked out only when the
    // voltage moves: an unpatched input, or one fed by a slow source, holds it for many samples.
    double step(float cvVolts)
    {
        if (!(cvVolts == stepCv))
        {
            stepCv = cvVolts;
            const float cv = lanes700::clamp(num700::finiteOr0(cvVolts), -10.0f, 10.0f);
            cvStep = static_cast<double>(increment * num700::exp2(cv));
        }
        return cvStep;
    }

    float shape()
    {
        const float p = static_cast<float>(phase);
        switch (wave)
        {
        case kSquare: raw = p < width ? 10.0f : 0.0f; break;
        case kSaw: raw = (1.0f - p) * 10.0f; break;
        case kTriangle: raw = 5.0f * num700::tri(p); break;
        default: raw = 5.0f * num700::sinApprox(num700::tri(p)); break;
        }
        out = static_cast<float>(delayLevel) * raw;
        return out;
    }

    float increment = 0.0f; // cycles per sample at 0 V
    float stepCv = std::nanf(""); // the control voltage cvStep was worked out for
    double cvStep = 0.0;
    float width = 0.5f;
    float delayCoef = 1.0f;
    int wave = kTriangle;
    bool keyTrigOn = false;
    bool hasDelay = false;
};

// Once per base-rate sample, before the sequencer: true when some active keyboard slot holds a
// gate and none did at the previous sample. The manual gate does not count.
struct KeyTrigger700
{
    bool fromSilence(bool anyGate)
    {
        const bool edge = anyGate && !anyHeld;
        anyHeld = anyGate;
        return edge;
    }
    bool anyHeld = false;
};
