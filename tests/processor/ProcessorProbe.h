// The tests' view inside the processor: its engine and its hand-over to the audio thread, read or
// set between blocks, on the test's thread, while no block runs.
#pragma once

#include "plugin/KalvexProcessor.h"

struct ProcessorProbe
{
    static Engine700& engine(KalvexProcessor& processor) { return processor.engine; }
    static auto& pendingRoutes(KalvexProcessor& processor) { return processor.pendingRoutes; }
    static std::atomic<int>& routeGeneration(KalvexProcessor& processor) { return processor.routeGeneration; }
    static CommandQueue700& commands(KalvexProcessor& processor) { return processor.commands; }
    static PublishedValues700& published(KalvexProcessor& processor) { return processor.published; }
    static std::atomic<bool>& midiActivity(KalvexProcessor& processor) { return processor.midiActivity; }
    static std::vector<PresetEntry>& presets(KalvexProcessor& processor) { return processor.presets; }
    static juce::ValueTree parameterState(KalvexProcessor& processor) { return processor.apvts.copyState(); }
};
