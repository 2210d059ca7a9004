// The amplifier, envelope follower and integrator, chained per voice: an unpatched follower
// listens to the amplifier and an unpatched integrator to the follower. The amplifier lifts small
// external signals (x10, x100 or x1000 at full knob) and clips softly at 10 V. The follower
// rectifies and smooths (4 ms up, 60 ms down) into a control voltage of up to 10 V. The integrator
// is a lag: it glides toward its input in 3 ms .. 3 s, falling a little slower than it rises.
#pragma once

#include "engine/NumericLanes700.h"
#include "engine/Numeric700.h"

#include <algorithm>
#include <cmath>

struct AmpChain700
{
    // The amplifier's range switch and gain knob, and the integrator's lag.
    struct Controls
    {
        int range = 2;             // 0 x1000, 1 x100, 2 x10
        float gain = 0.5f;         // 0..1
        float lagSeconds = 0.003f; // the lag knob's time, lagTime()
    };

    // The integrator's LAG knob, 0..1, in seconds: straight lines through 3 ms, 0.1, 0.2, 0.5, 1,
    // 2 and 3 s at its seven marks.
    static float lagTime(float knob)
    {
        static constexpr float kPoints[7] = {0.003f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 3.0f};
        const float x = lanes700::clamp(knob, 0.0f, 1.0f) * 6.0f;
        const int i = std::min(static_cast<int>(std::floor(x)), 5);
        const float t = x - static_cast<float>(i);
        return kPoints[i] + (kPoints[i + 1] - kPoints[i]) * t;
    }

    // What the controls make of the chain at the oversampled rate, shared by all voices: set once
    // per render call.
    struct Coefs
    {
        float ampGain = 10.0f;
        float followAttack = 1.0f, followRelease = 1.0f;
        float lagCoef = 1.0f;

        // fo in Hz.
        void set(const Controls& c, float fo)
        {
            static constexpr float kRange[3] = {1000.0f, 100.0f, 10.0f};
            ampGain = kRange[c.range < 0 ? 0 : (c.range > 2 ? 2 : c.range)] * c.gain;
            followAttack = num700::onePoleCoef(0.004f * fo);
            followRelease = num700::onePoleCoef(0.06f * fo);
            lagCoef = num700::onePoleCoef(c.lagSeconds * fo / 2.3f); // lag time = 90 % of a step
        }
    };

    // Per voice and oversampled sample, in this order: amp, follow, integrate.
    static float amp(const Coefs& c, float in) { return ampLanes(c, in); }

    template <class T> static T ampLanes(const Coefs& c, T in) { return 10.0f * num700::tanhLanes(in * c.ampGain / 10.0f); }

    // in: ef_in, or this voice's amp output when unpatched. Returns ef_out, 0..10 V.
    float follow(const Coefs& c, float in)
    {
        const double r = 2.0 * std::fabs(static_cast<double>(num700::finiteOr0(in)));
        follower += (r - follower) * (follower < r ? c.followAttack : c.followRelease);
        return follower < 10.0 ? static_cast<float>(follower) : 10.0f;
    }

    // in: int_in, or this voice's follower output when unpatched. Returns int_out.
    float integrate(const Coefs& c, float in)
    {
        const double x = num700::finiteOr0(in);
        integrator += (x - integrator) * (integrator < x ? c.lagCoef : 0.87f * c.lagCoef);
        return static_cast<float>(integrator);
    }

    // Voice 0: the follower lamp.
    static float followerLamp(float efOut) { return lanes700::clamp(efOut * 0.2f, 0.0f, 1.0f); }

    // Double: a 3 s lag at four times 96 kHz moves two millionths of the way per sample, which a
    // float near 10 V would round away a quarter of a volt short of the input.
    double follower = 0.0;
    double integrator = 0.0;
};
