// A typed value text back into the value: the inverse of whatever readout a parameter shows.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The plain value in lo..hi whose readout, formatted by `format`, names the number at the start of
// `text` ("6.2", "-3.5 dB", "440 Hz"). Readouts are monotonic in the value, so the number is found
// by bisection, whatever the readout's scale; a text without a number gives lo.
float valueFromText700(const juce::String& text, float lo, float hi, const std::function<juce::String(float)>& format);
