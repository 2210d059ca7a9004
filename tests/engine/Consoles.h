// The consoles the reference-path tests compare: an engine with its own route table, the factory
// panel, no cables and no drift, set to run either its optimised paths or the plain reference they
// are checked against bit for bit. And one random patch generator, seeded, so that two consoles
// given the same seed get the same panel, cables and keys.
#pragma once

#include "EngineFixture.h"

#include <random>

// Which paths an engine takes. The defaults are the optimised ones the instrument runs.
struct Paths
{
    bool skipUnheard = true;      // off: every module of every voice runs every sample
    bool rampSlowControls = true; // off: every pitch and cutoff is computed every sample
    int laneWidth = 8;            // 1: every voice on its own
};

struct Console
{
    Engine700 engine;
    std::int16_t routes[jk700::kNumJacks];

    explicit Console(int factor = 2, Paths paths = {}, double rate = 48000.0)
    {
        engine.skipUnheard = paths.skipUnheard;
        engine.rampSlowControls = paths.rampSlowControls;
        engine.laneWidth = paths.laneWidth;
        engine.prepare(rate, 512, factor);
        engine.setPanel(pi700::kDefault);
        changeSettings(engine, [](EngineSettings700& s) { s.drift = 0.0f; });
        std::fill(std::begin(routes), std::end(routes), std::int16_t(-1));
        engine.setRoutes(routes);
    }

    void patch(int src, int dst)
    {
        routes[dst] = static_cast<std::int16_t>(src);
        engine.setRoutes(routes);
    }
    void poly(int voices)
    {
        engine.setVoiceLayout({kb701::kPoly, voices});
    }
    Rendered render(int n) { return renderCalls(engine, n); }
};

// A random patch from one seeded generator. Drawn in the same order on two consoles, it gives them
// the same patch.
class RandomPatch
{
public:
    explicit RandomPatch(unsigned seed) : rng(seed) {}

    // Every control at a random value, many levels at zero and switches at their positions; the
    // power switch off.
    void panel(Engine700& e)
    {
        for (int i = 0; i < pi700::kNumPanel; ++i)
        {
            const int steps = pi700::kSteps[i];
            const float value = unit() < 0.4f ? 0.0f : unit();
            e.setParam(i, steps < 1 ? value : std::floor(value * (steps - 1) + 0.5f));
        }
        e.setParam(pi700::power, 0.0f);
    }

    // Up to `count` cables between random jacks, each from an output or mult into an input or mult
    // (a draw that would not make one is skipped), installed on the console.
    void cables(Console& c, int count)
    {
        std::uniform_int_distribution<int> jack(0, jk700::kNumJacks - 1);
        for (int n = 0; n < count; ++n)
        {
            const int src = jack(rng), dst = jack(rng);
            if (jk700::jacks[src].kind != jk700::kInput && jk700::jacks[dst].kind != jk700::kOutput && src != dst)
                c.routes[dst] = static_cast<std::int16_t>(src);
        }
        c.engine.setRoutes(c.routes);
    }

    // Keys held with random notes and velocities.
    void keys(Engine700& e, int count)
    {
        for (int k = 0; k < count; ++k)
            e.noteOn(36 + static_cast<int>(rng() % 48), unit());
    }

    unsigned draw() { return static_cast<unsigned>(rng()); }
    float unit() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); }

private:
    std::mt19937 rng;
};
