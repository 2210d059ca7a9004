// What the audio thread publishes after every block for the panel and the lower bar to poll:
// lamps, meters, sequencer position, held keys and the processing load, each a single atomic word.
#pragma once

#include "engine/Engine700.h"

#include <atomic>
#include <cstdint>

struct PublishedValues700
{
    std::atomic<float> level[EngineDisplay700::kNumLevels] = {};
    std::atomic<int> currentStep{0};
    std::atomic<int> currentChannel{0};
    std::atomic<float> bender{0.0f};
    std::atomic<std::uint8_t> running{0};
    std::atomic<std::uint8_t> power{1};
    std::atomic<std::uint8_t> heldKeys[128] = {};
    std::atomic<float> processingLoad{0.0f};
};
