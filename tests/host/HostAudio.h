// Rendering through a hosted instance and what a host checks on the output: every sample finite,
// within full scale, no denormal, and the peak.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <random>

namespace host700
{
struct Sound
{
    bool finite = true;
    bool inRange = true; // within ±1.0
    int subnormals = 0;
    float peak = 0.0f;
    std::vector<float> samples; // the first channel, when asked for

    void take(const juce::AudioBuffer<float>& buffer, int channels, bool keep);
    bool clean() const { return finite && inRange && subnormals == 0; }
};

// MIDI for the block that starts at sample `start` and holds `n` samples.
using MidiSource = std::function<void(juce::MidiBuffer&, long long start, int n)>;

// Renders `samples` samples in blocks of `block` (or, with `randomBlocks`, of random sizes from 1
// to `block`), feeding MIDI from `midi`.
Sound render(juce::AudioPluginInstance& plugin, long long samples, int block, const MidiSource& midi = {},
             std::mt19937* randomBlocks = nullptr, bool keep = false);

// A chord struck at the first sample.
MidiSource chordAt(long long at, bool on);
} // namespace host700
