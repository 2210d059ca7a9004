// The amplifier, envelope follower and integrator, chained per voice: an unpatched follower
// listens to the amplifier and an unpatched integrator to the follower. The amplifier lifts small
// external signals (x10, x100 or x1000 at full knob) and clips softly at 10 V. The follower
// rectifies and smooths (4 ms up, 60 ms down) into a control voltage of up to 10 V. The integrator
// is a lag: it glides toward its input in 3 ms .. 3 s, falling a little slower than it rises.
#pragma once

#include "engine/NumericLanes700.h"
#include "engine/Numeric700.h"

#include <cmath>

struct AmpChain700
{
    // Per render call, shared by all voices.
    struct Controls
    {
        float ampGain = 10.0f;
        float followAttack = 1.0f, followRelease = 1.0f;
        float lagCoef = 1.0f;

        // rangeSwitch: 0 x1000, 1 x100, 2 x10; gainKnob 0..1; lagSeconds: the integrator's lag
        // time from Engine700::lagTime(int_lag); fo in Hz.
        void set(float rangeSwitch, float gainKnob, float lagSeconds, float fo)
        {
            static constexpr float kRange[3] = {1000.0f, 100.0f, 10.0f};
            ampGain = kRange[num700::switchPosition(rangeSwitch, 2)] * gainKnob;
            followAttack = num700::onePoleCoef(0.004f * fo);
            followRelease = num700::onePoleCoef(0.06f * fo);
            lagCoef = num700::onePoleCoef(lagSeconds * fo / 2.3f); // lag time = 90 % of a step
        }
    };

    // Per voice and oversampled sample, in this order: amp, follow, integrate.
    static float amp(const Controls& c, float in) { return ampLanes(c, in); }

    template <class T> static T ampLanes(const Controls& c, T in) { return 10.0f * num700::tanhLanes(in * c.ampGain / 10.0f); }

    // in: ef_in, or this voice's amp output when unpatched. Returns ef_out, 0..10 V.
    float follow(const Controls& c, float in)
    {
        const double r = 2.0 * std::fabs(static_cast<double>(num700::finiteOr0(in)));
        follower += (r - follower) * (follower < r ? c.followAttack : c.followRelease);
        return follower < 10.0 ? static_cast<float>(follower) : 10.0f;
    }

    // in: int_in, or this voice's follower output when unpatched. Returns int_out.
    float integrate(const Controls& c, float in)
    {
        const double x = num700::finiteOr0(in);
        integrator += (x - integrator) * (integrator < x ? c.lagCoef : 0.87f * c.lagCoef);
        return static_cast<float>(integrator);
    }

    // Voice 0: the follower lamp.
    static float followerLamp(float efOut) { return num700::clampf(efOut * 0.2f, 0.0f, 1.0f); }

    // Double: a 3 s lag at four times 96 kHz moves two millionths of the way per sample, which a
    // float near 10 V would round away a quarter of a volt short of the input.
    double follower = 0.0;
    double integrator = 0.0;
};
