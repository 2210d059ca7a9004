// The console's noise generator, shared by all voices: white noise from a pair of xorshift draws
// (their mean has a triangular distribution, so loud peaks are rarer than with a single draw) and pink
// noise from a bank of six leaky integrators plus a direct path, the well-known refined pink filter
// after Kellet, which falls 3 dB per octave over the audio band. White spans about -10.5..+10.5 V; pink
// is scaled to sit at a similar loudness.
#pragma once

#include "engine/Numeric700.h"

#include <cstdint>

struct Noise700
{
    static constexpr std::uint32_t kSeed = 28680u;

    std::uint32_t randomState = kSeed;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f, b4 = 0.0f, b5 = 0.0f, b6 = 0.0f;
    float white = 0.0f; // volts, this sample
    float pink = 0.0f;  // volts, this sample

    void reset()
    {
        randomState = kSeed;
        b0 = b1 = b2 = b3 = b4 = b5 = b6 = 0.0f;
        white = pink = 0.0f;
    }

    // Per oversampled sample. Without Pink only the white noise is drawn: the pink filter bank
    // holds its state and `pink` its last value (for when no cable takes the pink output).
    template <bool Pink = true>
    void process()
    {
        const float r1 = num700::randomBipolar(randomState);
        const float r2 = num700::randomBipolar(randomState);
        const float w = 0.5f * (r1 + r2);
        white = 10.5f * w;
        if (!Pink)
            return;

        b0 = 0.99886f * b0 + 0.0555179f * w;
        b1 = 0.99332f * b1 + 0.0750759f * w;
        b2 = 0.969f * b2 + 0.153852f * w;
        b3 = 0.8665f * b3 + 0.3104856f * w;
        b4 = 0.55f * b4 + 0.5329522f * w;
        b5 = -0.7616f * b5 - 0.016898f * w;
        const float p = b0 + b1 + b2 + b3 + b4 + b5 + b6 + 0.5362f * w;
        b6 = 0.115926f * w;
        pink = 0.11f * 10.5f * p;
    }
};
