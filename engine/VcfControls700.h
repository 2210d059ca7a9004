// What both voltage-controlled filters share around their cores: their controls, the cutoff law
// (one volt per octave on top of the knob's 20 Hz .. 30 kHz sweep) and the two front-panel lamps of
// VCF1 and VCF2, which follow voice 0.
#pragma once

#include "engine/Numeric700.h"
#include "engine/Vcf703Svf.h"

#include <cmath>

namespace vcf700
{
// One filter's knobs and switches for a render call, shared by all voices.
struct Controls
{
    float baseCutoff = 0.0f; // log2 Hz (baseCutoff())
    float level[5] = {};     // the three VCOs, the fourth input (ring mod or VCF1) and the jack, 0..1
    float mod[4] = {};       // keyboard, envelope, LFO1 and the CV jack, octaves per volt
    int adsr = 0;            // the envelope the second amount scales: 0 ADSR1, 1 ADSR2
    float resonance = 0.0f;  // the knob, 0..1
    bool ladder = false;     // VCF1 as a 703E; otherwise a 703A in `mode`
    int mode = kLowPass;
};

// Per call: the cutoff knob as log2 of hertz, 20 Hz x 1500^knob.
inline float baseCutoff(float knob) { return 4.321928f + num700::kLog2_1500 * knob; }

// Per oversampled sample: the knob's base plus the modulation volts (one octave per volt at full
// amount) in hertz, 4 Hz .. 37.6 kHz.
inline float cutoffHz(float log2Hz) { return num700::exp2(lanes700::clamp(log2Hz, 2.0f, 15.2f)); }

// The overload lamp lights fully while the input sum passes 6.5 V and fades over a few thousand
// samples after it (`fade` per sample, num700::lampFade).
inline float overloadLamp(float previous, float inputSum, float fade = num700::kLampFade96k)
{
    return num700::peakHold(previous, std::fabs(inputSum) > 6.5f ? 1.0f : 0.0f, fade);
}

// The signal lamp: a quarter of the output's size, peak-held with the same fade.
inline float signalLamp(float previous, float output, float fade = num700::kLampFade96k)
{
    return num700::peakHold(previous, std::fabs(output) * 0.25f, fade);
}
} // namespace vcf700
