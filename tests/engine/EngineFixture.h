// An engine prepared at a chosen rate and factor, with every panel control at its default and no
// cables: the console as it leaves the factory. Helpers hold keys and render seconds of sound.
#pragma once

#include "engine/Engine700.h"

#include "EngineProbe.h"

#include "Measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

struct Rendered
{
    std::vector<float> left, right;

    double rms(int from, int to, bool rightChannel = false) const
    {
        return measure::rms(rightChannel ? right : left, static_cast<size_t>(from), static_cast<size_t>(to));
    }
};

// Changes an engine's settings in place: change(settings) edits a copy that is then installed.
template <class Change> void changeSettings(Engine700& engine, Change change)
{
    EngineSettings700 s = engine.settings();
    change(s);
    engine.setSettings(s);
}

// Renders n base-rate samples in calls of at most 32, as the processor does.
inline Rendered renderCalls(Engine700& engine, int n)
{
    Rendered out;
    out.left.resize(static_cast<size_t>(n));
    out.right.resize(static_cast<size_t>(n));
    for (int s = 0; s < n; s += 32)
        engine.render(out.left.data() + s, out.right.data() + s, std::min(32, n - s));
    return out;
}

class EngineFixture : public ::testing::Test
{
protected:
    void prepare(double rate = 48000.0, int factor = 2)
    {
        engine = std::make_unique<Engine700>();
        engine->prepare(rate, 512, factor);
        engine->setPanel(pi700::kDefault);
        changeSettings(*engine, [](EngineSettings700& s) { s.drift = 0.0f; });
        clearCables();
    }

    void SetUp() override { prepare(); }

    void set(int index, float value) { engine->setParam(index, value); }

    void clearCables()
    {
        std::fill(std::begin(routes), std::end(routes), std::int16_t(-1));
        engine->setRoutes(routes);
    }
    void patch(int src, int dst)
    {
        routes[dst] = static_cast<std::int16_t>(src);
        engine->setRoutes(routes);
    }

    Rendered render(int n) { return renderCalls(*engine, n); }

    int seconds(double s) const { return static_cast<int>(s * engine->sampleRate()); }

    std::unique_ptr<Engine700> engine;
    std::int16_t routes[jk700::kNumJacks];
};
