// Slow pitch drift of one voice: each of its three oscillators wanders a little around its tuning, as
// the warm-up and temperature of an analogue console make it do. Once a second three new targets
// are drawn from the voice's own random state, and each oscillator's offset glides toward its
// target with a slow one-pole of 0.35 s, so the pitch wanders over seconds, not within a note's
// vibrato, and at the same pace at every rate. At full drift an offset stays within 6 mV, 7.2 cents.
#pragma once

#include "engine/Numeric700.h"

#include <cstdint>

struct Drift700
{
    static constexpr float kPeriodSeconds = 1.0f; // between new targets
    static constexpr float kGlideSeconds = 0.35f;  // time constant of the glide toward them
    static constexpr float kDepth = 0.006f;        // volts at full drift

    // The drift's pace when process() runs `rate` times a second (the engine calls it once per
    // control tick): set once per render, shared by all voices.
    struct Coefs
    {
        int period = 96000;
        float glide = 3e-5f;

        void set(float rate)
        {
            const float samples = kPeriodSeconds * rate;
            period = samples > 1.0f ? static_cast<int>(samples + 0.5f) : 1;
            glide = num700::onePoleCoef(kGlideSeconds * rate);
        }
    };

    float offset[3] = {};  // volts, added to the pitch of oscillator k
    float target[3] = {};
    std::uint32_t randomState = 1792u;
    int counter = 0;

    // Each voice owns a different sequence, so the voices never drift together.
    void seed(int voice) { randomState = 1792u + 31u * static_cast<std::uint32_t>(voice); }

    // Per oversampled sample. drift: the drift setting, 0..1.
    void process(const Coefs& c, float drift)
    {
        if (++counter >= c.period)
        {
            counter = 0;
            for (float& t : target)
                t = drift * kDepth * num700::randomBipolar(randomState);
        }
        for (int k = 0; k < 3; ++k)
            offset[k] += (target[k] - offset[k]) * c.glide;
    }
};
