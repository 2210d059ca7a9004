// The ring modulator of one voice: a four-quadrant multiplier of X and Y with a little of X leaking
// through (a real multiplier is never perfectly balanced), soft-limited at 10 V. Two 5 V signals give
// sum and difference tones of about 2.5 V each; the carrier leak sits some 36 dB below them. X is one
// of the voice's three oscillators or the X input; Y is VCO1, VCO2, white noise or the Y input. The
// oscillators feed it their selected waveform, centred on 0 V.
#pragma once

#include "engine/NumericLanes700.h"
#include "engine/Numeric700.h"

struct RingMod700
{
    enum XSource : int { kXVco1 = 0, kXVco2 = 1, kXVco3 = 2, kXInput = 3 };
    enum YSource : int { kYVco1 = 0, kYVco2 = 1, kYNoise = 2, kYInput = 3 };

    // The two source switches, set once per call.
    struct Controls
    {
        int x = kXVco1;
        int y = kYVco2;
    };

    float out = 0.0f; // volts, this sample

    static float selectX(int source, float vco1, float vco2, float vco3, float xInput)
    {
        switch (source)
        {
        case kXVco1: return vco1;
        case kXVco2: return vco2;
        case kXVco3: return vco3;
        default: return xInput;
        }
    }

    static float selectY(int source, float vco1, float vco2, float white, float yInput)
    {
        switch (source)
        {
        case kYVco1: return vco1;
        case kYVco2: return vco2;
        case kYNoise: return white;
        default: return yInput;
        }
    }

    // 0.2 X Y: two 5 V signals multiply to 5 V peaks; 0.008 X is the carrier leak.
    static float product(float x, float y) { return productLanes(x, y); }

    // The same for voices side by side.
    template <class T> static T productLanes(T x, T y) { return 10.0f * num700::tanhLanes((0.2f * x * y + 0.008f * x) / 10.0f); }
    template <class T>
    static T processLanes(const Controls& c, T vco1, T vco2, T vco3, T white, T xInput, T yInput)
    {
        const T x = c.x == kXVco1 ? vco1 : (c.x == kXVco2 ? vco2 : (c.x == kXVco3 ? vco3 : xInput));
        const T y = c.y == kYVco1 ? vco1 : (c.y == kYVco2 ? vco2 : (c.y == kYNoise ? white : yInput));
        return productLanes(x, y);
    }

    // Per oversampled sample, after the voice's three oscillators. vcoN: their selected values.
    float process(const Controls& c, float vco1, float vco2, float vco3, float white, float xInput, float yInput)
    {
        out = product(selectX(c.x, vco1, vco2, vco3, xInput), selectY(c.y, vco1, vco2, white, yInput));
        return out;
    }

    // The panel's ring modulator light (voice 0): follows peaks at once and falls back slowly.
    static float display(float out, float previous, float fade = num700::kLampFade96k)
    {
        return num700::peakHold(previous, (out < 0.0f ? -out : out) * 0.2f, fade);
    }
};
