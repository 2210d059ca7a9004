// The console's spring reverb: two tanks, each a delay line of 38.3 ms or 46.1 ms closed into a loop
// through fourteen first-order all-passes (which smear every echo into the chirp of a spring), a
// 3800 Hz low-pass, a 90 Hz high-pass and a 12 V saturation, with 0.76 of the return fed back. The
// tanks are fed together from the two VCAs and the reverb input and summed into one mono return.
// The engine runs it once per host-rate sample; prepare() sizes the delay lines for that rate. The
// chirp of a spring is the all-passes' delay spread, which a first-order all-pass gives in samples:
// at rates of 88.2 kHz and up each all-pass looks back two (four from 176.4 kHz) samples instead
// of one, so the spread, like the echoes, stays the same in milliseconds.
#pragma once

#include "engine/Numeric700.h"
#include "engine/ParamIndex700.h"

#include <cmath>
#include <vector>

class Reverb700
{
public:
    static constexpr int kAllPasses = 14;
    static constexpr int kMaxSpread = 4; // samples of look-back per all-pass, at 176.4 kHz and up

    struct Tank
    {
        std::vector<float> delay; // length + 8 samples; only the first `length` are in the loop
        int length = 1;
        int index = 0;
        float a = 0.0f;           // all-pass coefficient
        float apX[kAllPasses][kMaxSpread] = {};
        float apY[kAllPasses][kMaxSpread] = {};
        float lp = 0.0f;
        float hp = 0.0f;
        float prevLp = 0.0f;
    };

    // Makes room for the tanks at the highest oversampled rate the engine will use, so that a
    // later prepare for any rate up to it does not allocate.
    void reserve(double foMax)
    {
        for (auto* t : {&tank1, &tank2})
            t->delay.reserve(static_cast<size_t>(0.0461 * foMax) + 9);
    }

    // Sizes both tanks for the oversampled rate fo and clears every state. The only place that
    // allocates; a line that already has the capacity keeps it.
    void prepare(double fo)
    {
        spread = fo >= 176400.0 ? 4 : (fo >= 88200.0 ? 2 : 1);
        tap = 0;
        setupTank(tank1, static_cast<int>(0.0383 * fo), 0.62f);
        setupTank(tank2, static_cast<int>(0.0461 * fo), 0.58f);
        lpCoef = static_cast<float>(1.0 - std::exp(-23876.105 / fo)); // 3800 Hz
        hpCoef = static_cast<float>(std::exp(-565.4867 / fo));        // 90 Hz
    }

    // Per call: the three send levels (VCA1, VCA2, reverb input).
    void updateControls(const float* params)
    {
        level1 = params[pi700::rev_lvl1];
        level2 = params[pi700::rev_lvl2];
        level3 = params[pi700::rev_lvl3];
    }

    // The tanks' common input from the VCA sums and the `rev_in` jack (shared reading rule).
    float input(float vca1Sum, float vca2Sum, float revIn) const
    {
        return 0.3f * (vca1Sum * level1 + vca2Sum * level2 + revIn * level3);
    }

    // Per oversampled sample: one sample of the mixed input in, returns `rev_out`. A non-finite
    // input is taken as 0 V: a NaN once inside the loop would silence the reverb for good.
    float process(float in)
    {
        in = num700::finiteOr0(in);
        const float out = num700::finiteOr0(0.9f * (runTank(tank1, in) + runTank(tank2, in)));
        if (++tap >= spread)
            tap = 0;
        return out;
    }

    Tank tank1, tank2;
    int spread = 1; // all-pass look-back in samples
    int tap = 0;    // which of the look-back samples is this sample's
    float lpCoef = 0.0f, hpCoef = 0.0f;
    float level1 = 0.0f, level2 = 0.0f, level3 = 0.0f;

private:
    static void setupTank(Tank& t, int length, float a)
    {
        t.length = length > 1 ? length : 1;
        t.delay.assign(static_cast<size_t>(t.length) + 8, 0.0f);
        t.index = 0;
        t.a = a;
        clearFilters(t);
    }

    static void clearFilters(Tank& t)
    {
        for (int k = 0; k < kAllPasses; ++k)
            for (int i = 0; i < kMaxSpread; ++i)
                t.apX[k][i] = t.apY[k][i] = 0.0f;
        t.lp = t.hp = t.prevLp = 0.0f;
    }

    float runTank(Tank& t, float in) const
    {
        const float a = t.a;
        float x = in + 0.76f * t.delay[static_cast<size_t>(t.index)];
        const int i = tap;
        for (int k = 0; k < kAllPasses; ++k)
        {
            const float y = a * t.apY[k][i] + t.apX[k][i] - a * x;
            t.apX[k][i] = x;
            t.apY[k][i] = y;
            x = y;
        }
        t.lp += (x - t.lp) * lpCoef;
        t.hp = hpCoef * t.hp + t.lp - t.prevLp;
        t.prevLp = t.lp;
        if (!std::isfinite(t.hp))
        {
            // An input near the float limit overflowed the chain: the tank starts again silent.
            clearFilters(t);
            t.delay[static_cast<size_t>(t.index)] = 0.0f;
            if (++t.index >= t.length)
                t.index = 0;
            return 0.0f;
        }
        // The spring can only be driven so hard: the loop saturates at 12 V, so it never runs away.
        t.delay[static_cast<size_t>(t.index)] = num700::softLimit(t.hp, 12.0f);
        if (++t.index >= t.length)
            t.index = 0;
        return t.hp;
    }
};
