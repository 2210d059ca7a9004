// The three-input mixer of each voice: a level knob per input, a sum that saturates softly at
// 13 V, and an inverted copy of the sum on its own jack (handy for turning an envelope upside down).
#pragma once

#include "engine/NumericLanes700.h"
#include "engine/Numeric700.h"

struct Mixer700
{
    // The three level knobs, 0..1.
    struct Controls
    {
        float level1 = 0.0f, level2 = 0.0f, level3 = 0.0f;
    };

    // Per render call.
    void set(const Controls& c)
    {
        level1 = c.level1;
        level2 = c.level2;
        level3 = c.level3;
    }

    // Per voice and oversampled sample: the three inputs in; mix_out and mix_inv out.
    void process(float in1, float in2, float in3, float& out, float& inverted) const
    {
        processLanes(in1, in2, in3, out, inverted); // inverted: the saturation is odd, 13 tanh(-sum / 13)
    }

    // The same for voices side by side.
    template <class T> void processLanes(T in1, T in2, T in3, T& out, T& inverted) const
    {
        const T sum = in1 * level1 + in2 * level2 + in3 * level3;
        out = 13.0f * num700::tanhLanes(sum / 13.0f);
        inverted = -out;
    }

    float level1 = 0.0f, level2 = 0.0f, level3 = 0.0f;
};
