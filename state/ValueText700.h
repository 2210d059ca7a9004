// The words of panel values and settings: the text a musician reads for each panel parameter (in
// the panel's readout and as the host's value text), the labels of switch-type parameters and the
// text of each additional setting.
#pragma once

#include "state/Params700.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// Current plain values of the panel parameters, by index (the processor's raw values). A text
// that depends on another control (the clock rate and its range switch) reads it from here.
using PanelValues700 = std::array<std::atomic<float>*, kNumPanelParams700>;

// The readout of panel parameter index at plain value v: hertz, seconds, semitones, cents,
// per cent, pan position, steps per minute, volts or the 0..10 scale printed on the panel.
// With no values (or none yet) the clock's range switch is taken at its default position.
juce::String formatPanel700(int index, float value, const PanelValues700* values = nullptr);

// The position labels of a switch-type parameter; empty for a continuous one.
juce::StringArray panelChoices700(int index);

// The text of additional setting `setting` at plain value `value`.
juce::String formatExt700(const ExtParam700& setting, float value);
