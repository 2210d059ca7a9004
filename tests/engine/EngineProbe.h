// The tests' view inside an engine: the jack values, the reading rules and the modules the
// reference-path and routing tests look at or set up directly. Everything the instrument itself
// does with an engine goes through Engine700's public interface.
#pragma once

#include "engine/Engine700.h"

struct EngineProbe
{
    explicit EngineProbe(Engine700& e)
        : engine(e), jackValues(e.jackValues), polyOut(e.polyOut), vca1Sum(e.vca1Sum), vca2Sum(e.vca2Sum),
          vcos(e.vcos), keyboard(e.keyboard), sequencer(e.sequencer)
    {
    }

    float readVoice(int jack, int voice) const { return engine.readVoice(jack, voice); }
    float readShared(int jack) const { return engine.readShared(jack); }
    void runMults() { engine.runMults(); }

    Engine700& engine;
    float (&jackValues)[Engine700::kNumJacks][Engine700::kMaxVoices];
    bool (&polyOut)[Engine700::kNumJacks];
    float& vca1Sum;
    float& vca2Sum;
    Vco700 (&vcos)[3];
    Keyboard701& keyboard;
    Sequencer700& sequencer;
};

inline EngineProbe inside(Engine700& engine) { return EngineProbe(engine); }
