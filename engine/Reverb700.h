// The console's spring reverb: two tanks, each a delay line of 38.3 ms or 46.1 ms closed into a loop
// through fourteen first-order all-passes (which smear every echo into the chirp of a spring), a
// 3800 Hz low-pass, a 90 Hz high-pass and a 12 V saturation, with 0.76 of the return fed back. The
// tanks are fed together from the two VCAs and the reverb input and summed into one mono return.
// The engine runs it once per host-rate sample; prepare() sizes the delay lines for that rate. The
// chirp of a spring is the all-passes' delay spread, which a first-order all-pass gives in samples:
// at rates of 88.2 kHz and up each all-pass looks back two (four from 176.4 kHz) samples instead
// of one, so the spread, like the echoes, stays the same in milliseconds. The two tanks run side by
// side in the lanes of one register (lane 0 the first tank, lane 1 the second), with exactly the
// arithmetic each would do alone.
#pragma once

#include "engine/Numeric700.h"

#include <xsimd/xsimd.hpp>

#include <cmath>
#include <vector>

class Reverb700
{
public:
    static constexpr int kAllPasses = 14;
    static constexpr int kMaxSpread = 4; // samples of look-back per all-pass, at 176.4 kHz and up

    using Lanes = xsimd::batch<float, xsimd::sse2>;
    static constexpr int kLanes = static_cast<int>(Lanes::size);

    struct Tank
    {
        std::vector<float> delay; // length + 8 samples; only the first `length` are in the loop
        int length = 1;
        int index = 0;
        float a = 0.0f;           // all-pass coefficient
        float hp = 0.0f;          // the tank's return this sample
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
        setupTank(tank1, 0, static_cast<int>(0.0383 * fo), 0.62f);
        setupTank(tank2, 1, static_cast<int>(0.0461 * fo), 0.58f);
        lpCoef = static_cast<float>(1.0 - std::exp(-23876.105 / fo)); // 3800 Hz
        hpCoef = static_cast<float>(std::exp(-565.4867 / fo));        // 90 Hz
        silent = true;
    }

    // Back to silence, as after prepare: empty lines and filters. For a reverb that was left out
    // while unheard and is heard again, so it does not bring back the tail it held when it stopped.
    void clear()
    {
        Tank* tanks[2] = {&tank1, &tank2};
        for (int lane = 0; lane < 2; ++lane)
        {
            for (float& d : tanks[lane]->delay)
                d = 0.0f;
            tanks[lane]->index = 0;
            clearFilters(*tanks[lane], lane);
        }
        tap = 0;
        silent = true;
    }

    // The three send levels (VCA1, VCA2, reverb input), 0..1.
    struct Controls
    {
        float level1 = 0.35f, level2 = 0.0f, level3 = 0.0f;
    };

    // Per call.
    void set(const Controls& c)
    {
        level1 = c.level1;
        level2 = c.level2;
        level3 = c.level3;
    }

    // The tanks' common input from the VCA sums and the `rev_in` jack (shared reading rule).
    float input(float vca1Sum, float vca2Sum, float revIn) const
    {
        return 0.3f * (vca1Sum * level1 + vca2Sum * level2 + revIn * level3);
    }

    // Per oversampled sample: one sample of the mixed input in, returns `rev_out`. A non-finite
    // input is taken as 0 V: a NaN once inside the loop would silence the reverb for good.
    // A reverb that has fallen completely silent (every line, filter and all-pass at exactly 0 V)
    // and hears nothing stays silent: it only moves its lines on.
    float process(float in)
    {
        in = num700::finiteOr0(in);
        if (silent)
        {
            if (in == 0.0f)
            {
                for (Tank* t : {&tank1, &tank2})
                    if (++t->index >= t->length)
                        t->index = 0;
                if (++tap >= spread)
                    tap = 0;
                return 0.0f;
            }
            silent = false;
            quietSamples = 0;
        }
        runTanks(in);
        const float out = num700::finiteOr0(0.9f * (tank1.hp + tank2.hp));
        if (++tap >= spread)
            tap = 0;
        noteSilence(in);
        return out;
    }

    Tank tank1, tank2;
    int spread = 1; // all-pass look-back in samples
    int tap = 0;    // which of the look-back samples is this sample's
    float lpCoef = 0.0f, hpCoef = 0.0f;
    float level1 = 0.0f, level2 = 0.0f, level3 = 0.0f;
    bool silent = true; // every state at exactly 0: the next silent input gives 0 without running

private:
    // After a whole line's length of silent input and silent returns, every line holds only zeros;
    // once the filters have come to exactly 0 too (checked now and then), the reverb is silent.
    void noteSilence(float in)
    {
        const bool quiet = in == 0.0f && tank1.hp == 0.0f && tank2.hp == 0.0f;
        quietSamples = quiet ? quietSamples + 1 : 0;
        const int longest = tank1.length > tank2.length ? tank1.length : tank2.length;
        if (quietSamples < longest || (quietSamples - longest) % 64 != 0)
            return;
        auto zero = [](const float* x, int count) {
            bool all = true;
            for (int i = 0; i < count; ++i)
                all = all && x[i] == 0.0f;
            return all;
        };
        constexpr int kAllPassStates = kAllPasses * kMaxSpread * kLanes;
        // The low-pass may be left holding a value too small to move (its step flushes to zero):
        // a constant there feeds the high-pass nothing, so it counts as at rest.
        bool lowPassStill = true;
        for (int lane = 0; lane < kLanes; ++lane)
        {
            const float lp = lanes.lp[lane];
            lowPassStill = lowPassStill && lanes.prevLp[lane] == lp && lp + (0.0f - lp) * lpCoef == lp;
        }
        silent = lowPassStill && zero(&lanes.ap[0][0][0], kAllPassStates) && zero(lanes.hp, kLanes);
        if (silent || quietSamples > (1 << 30))
            quietSamples = 0;
    }

    int quietSamples = 0; // samples in a row with no input and no return
    // The filter states of both tanks, one lane each (the last two lanes idle at 0).
    struct alignas(16) TankLanes
    {
        float a[kLanes] = {};
        float ap[kAllPasses][kMaxSpread][kLanes] = {}; // each all-pass's state, per look-back sample
        float lp[kLanes] = {};
        float hp[kLanes] = {};
        float prevLp[kLanes] = {};
    };
    TankLanes lanes;

    static Lanes load(const float* p) { return Lanes::load_aligned(p); }
    static void store(float* p, const Lanes& x) { x.store_aligned(p); }


    void setupTank(Tank& t, int lane, int length, float a)
    {
        t.length = length > 1 ? length : 1;
        t.delay.assign(static_cast<size_t>(t.length) + 8, 0.0f);
        t.index = 0;
        t.a = a;
        lanes.a[lane] = a;
        clearFilters(t, lane);
    }

    void clearFilters(Tank& t, int lane)
    {
        for (int k = 0; k < kAllPasses; ++k)
            for (int i = 0; i < kMaxSpread; ++i)
                lanes.ap[k][i][lane] = 0.0f;
        lanes.lp[lane] = lanes.hp[lane] = lanes.prevLp[lane] = 0.0f;
        t.hp = 0.0f;
    }

    // One sample of both tanks: the loop's delay line, the fourteen all-passes, the low-pass and
    // high-pass, and the saturated write back into the line. Leaves each tank's return in its hp.
    void runTanks(float in)
    {
        Tank* tanks[2] = {&tank1, &tank2};
        alignas(16) float feed[kLanes] = {};
        for (int lane = 0; lane < 2; ++lane)
            feed[lane] = in + 0.76f * tanks[lane]->delay[static_cast<size_t>(tanks[lane]->index)];

        const Lanes a = load(lanes.a);
        Lanes x = load(feed);
        const int i = tap;
        for (int k = 0; k < kAllPasses; ++k)
        {
            // y[n] = a y[n - D] + x[n - D] - a x[n], kept as one state: s = x + a y.
            const Lanes y = load(lanes.ap[k][i]) - a * x;
            store(lanes.ap[k][i], x + a * y);
            x = y;
        }
        Lanes lp = load(lanes.lp);
        lp += (x - lp) * Lanes(lpCoef);
        const Lanes hp = Lanes(hpCoef) * load(lanes.hp) + lp - load(lanes.prevLp);
        store(lanes.lp, lp);
        store(lanes.prevLp, lp);
        store(lanes.hp, hp);
        // The spring can only be driven so hard: the loop saturates at 12 V, so it never runs away.
        alignas(16) float limited[kLanes];
        store(limited, num700::softLimitLanes(hp, 12.0f));

        for (int lane = 0; lane < 2; ++lane)
        {
            Tank& t = *tanks[lane];
            if (std::isfinite(lanes.hp[lane]))
            {
                t.hp = lanes.hp[lane];
                t.delay[static_cast<size_t>(t.index)] = limited[lane];
            }
            else
            {
                // An input near the float limit overflowed the chain: the tank starts again silent.
                clearFilters(t, lane);
                t.delay[static_cast<size_t>(t.index)] = 0.0f;
            }
            if (++t.index >= t.length)
                t.index = 0;
        }
    }
};
