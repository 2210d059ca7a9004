// The instrument's vocabulary: the 219 panel parameters (every knob, fader, switch and lever of
// the console) and the 10 additional settings the hardware lacks. Each becomes a host parameter;
// identifiers are the keys used in presets, the saved state, the panel layout and the MIDI map.
#pragma once

#include "engine/ParamIndex700.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

struct PanelParam700
{
    const char* id;
    const char* name;
    int steps;           // below 1: continuous 0..1; otherwise the number of switch positions
    float def;           // plain default (a switch's position index)
    const char* choices; // position labels joined by "|", empty when continuous
};

struct ExtParam700
{
    const char* id;
    const char* name;
    int steps;
    float min, max;
    float def;
    const char* choices;
    int notInPreset; // 1: presets neither store nor change it (oversampling, output level)
};

// The panel parameters are the engine's panel controls, counted once in their list.
constexpr int kNumPanelParams700 = pi700::kNumPanel;
constexpr int kNumExtParams700 = 10;

// Positions of the settings in extParams700().
namespace ext700
{
enum Index : int { voices, droop, vcf1_model, vcf1_mode, drift, seq_clock, seq_follow, midi_bend, quality, output };
}

// Oversampling factor of each "quality" position.
constexpr int kOversampling700[3] = {1, 2, 4};

const PanelParam700& panelParam700(int index);
const std::vector<ExtParam700>& extParams700();

// Index of the panel parameter with this identifier, or -1.
int findPanelParam700(const char* id);

// The host parameters. A panel parameter's value text comes from formatPanel700; given the
// processor's raw values, texts that depend on another control (the clock's range) follow it.
juce::AudioProcessorValueTreeState::ParameterLayout createLayout(
    const std::array<std::atomic<float>*, kNumPanelParams700>* panelValues = nullptr);
