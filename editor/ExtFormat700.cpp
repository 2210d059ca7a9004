// The words of the additional settings, for the settings page, the lower bar and the host: the
// output level in decibels, the drift on the panel's 0 to 10 scale, a choice by its label.
#include "state/Params700.h"

#include <cmath>
#include <cstring>

juce::String formatExt700(const ExtParam700& setting, float value)
{
    if (!std::isfinite(value))
        value = setting.def;
    if (setting.steps < 1)
    {
        if (std::strcmp(setting.id, "output") == 0)
            return (value >= 0.0f ? "+" : "") + juce::String(value, 1) + " dB";
        return juce::String(value * 10.0f, 1);
    }
    const auto labels = juce::StringArray::fromTokens(juce::CharPointer_UTF8(setting.choices), "|", "");
    const int index = juce::jlimit(0, setting.steps - 1, juce::roundToInt(value));
    return index < labels.size() ? labels[index] : juce::String();
}
