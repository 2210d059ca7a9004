// Slow pitch drift of one voice: each of its three oscillators wanders a little around its tuning, as
// the warm-up and temperature of an analogue console make it do. Every 4096 oversampled samples three
// new targets are drawn from the voice's own random state, and each oscillator's offset glides toward
// its target with a very slow one-pole (5e-4 per sample, about 2000 samples of time constant). At full
// drift an offset stays within 6 mV, 7.2 cents.
#pragma once

#include "engine/Numeric700.h"

#include <cstdint>

struct Drift700
{
    static constexpr int kPeriod = 4096;   // oversampled samples between new targets
    static constexpr float kDepth = 0.006f; // volts at full drift
    static constexpr float kGlide = 5e-4f;

    float offset[3] = {};  // volts, added to the pitch of oscillator k
    float target[3] = {};
    std::uint32_t randomState = 1792u;
    int counter = 0;

    // Each voice owns a different sequence, so the voices never drift together.
    void seed(int voice) { randomState = 1792u + 31u * static_cast<std::uint32_t>(voice); }

    // Per oversampled sample. drift: the drift setting, 0..1.
    void process(float drift)
    {
        if (++counter >= kPeriod)
        {
            counter = 0;
            for (float& t : target)
                t = drift * kDepth * num700::randomBipolar(randomState);
        }
        for (int k = 0; k < 3; ++k)
            offset[k] += (target[k] - offset[k]) * kGlide;
    }
};
