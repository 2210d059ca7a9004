// A coefficient that is costly to compute (an exponential, a tangent, a division) and follows a
// control voltage that moves slowly next to the audio: it is computed once every few oversampled
// samples (about 83 us at 48 kHz, see periodFor) and ramped in straight lines between, so the rate of an oscillator or the
// cutoff of a filter still glides smoothly under a slow sweep, vibrato or envelope. Where an
// audio-rate signal drives the control, it is set every sample and followed at once.
#pragma once

#include "engine/Lanes700.h"
#include "engine/Voices700.h"

struct ControlRamp700
{
    // Samples between two targets at an oversampling factor: the same time at every factor, short
    // enough that a fast envelope sweeping a pitch or a cutoff lags it by less than 0.1 ms.
    static int periodFor(int factor) { return 4 * factor; }

    float value = 0.0f;  // this sample's coefficient
    float step = 0.0f;
    float end = 0.0f;    // where the present segment arrives
    bool resting = true; // no segment to continue from: the next set() jumps

    // Whether this sample needs a new target: on a control tick, every sample when the control is
    // audio-rate, and the first sample after a rest.
    bool due(bool tick, bool audioRate) const { return tick || audioRate || resting; }

    // A new target. Slow: a segment from the end of the last one (its exact end, so rounding never
    // accumulates) reaching target after a period of samples (invPeriod: 1 / the period).
    // Audio-rate or after a rest: at once.
    void set(float target, bool audioRate, float invPeriod)
    {
        if (audioRate || resting)
        {
            value = end = target;
            step = 0.0f;
            resting = false;
            return;
        }
        value = end;
        step = (target - end) * invPeriod;
        end = target;
    }

    // This sample's value; call once per sample after set() if due().
    float next()
    {
        value += step;
        return value;
    }

    // The module stopped (a sleeping voice, an unheard oscillator): its control may have moved
    // anywhere meanwhile, so the next set() starts afresh instead of gliding from a stale value.
    void rest() { resting = true; }
};

// The same coefficient for all eight voices, stored voice by voice: targets are set voice by voice
// on each voice's control ticks, and the ramps advance side by side.
struct ControlRampBank700
{
    static constexpr int kVoices = voices700::kMax;
    alignas(16) float value[kVoices] = {};
    alignas(16) float step[kVoices] = {};
    float end[kVoices] = {};
    unsigned restingVoices = 0xffu; // bit v: voice v has no segment to continue from

    // The voices among `candidates` (a bit per voice) that need a new target this sample: on their
    // control tick (bits of `ticks`), all of them when the control is audio-rate, and those at rest.
    unsigned due(unsigned candidates, unsigned ticks, bool audioRate) const
    {
        return candidates & (audioRate ? ~0u : ticks | restingVoices);
    }

    // As ControlRamp700::set, for voice v; the ramp then advances from next().
    void set(int v, float target, bool audioRate, float invPeriod)
    {
        const unsigned bit = 1u << v;
        if (audioRate || (restingVoices & bit) != 0)
        {
            value[v] = end[v] = target;
            step[v] = 0.0f;
            restingVoices &= ~bit;
            return;
        }
        value[v] = end[v];
        step[v] = (target - end[v]) * invPeriod;
        end[v] = target;
    }

    void rest(int v) { restingVoices |= 1u << v; }

    // This sample's values of voices v0 .. v0 + width - 1; the live lanes advance.
    template <class T> T next(int v0, lanes700::MaskOf<T> live)
    {
        const T x = lanes700::load<T>(value + v0) + lanes700::load<T>(step + v0);
        lanes700::put(value + v0, x, live);
        return x;
    }
};
