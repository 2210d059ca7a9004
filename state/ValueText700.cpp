/*
 * Turns parameter values into the text shown for them. A panel value first becomes a switch label
 * if its parameter has choices; otherwise rules on its id map it to a physical unit, and small
 * helpers pick decimals, sign and unit. The first matching rule wins, so their order matters. Only
 * the clock rate also reads a second, live parameter. Additional settings take a simpler path,
 * steered by their step count.
 */
#include "state/ValueText700.h"

#include "engine/Numeric700.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Shortest general form, at most six significant digits, no trailing zeros (printf's %g).
juce::String general(double x)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", x);
    return text;
}

// A fixed-decimals reading that never shows "-0.0": the sign belongs to the rounded figure.
double roundedTo(double x, int decimals)
{
    // Adding or comparing with zero keeps a negative zero, so it is replaced outright: -0.04 at
    // one decimal rounds to -0.0 and returns 0.0.
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(x * scale) / scale;
    return r == 0.0 ? 0.0 : r;
}

juce::String fixed(double x, int decimals)
{
    return juce::String(roundedTo(x, decimals), decimals);
}

juce::String signedFixed(double x, int decimals)
{
    // The sign is chosen after rounding, so -0.04 at one decimal reads "+0.0", not "-0.0".
    const double r = roundedTo(x, decimals);
    return (r >= 0.0 ? "+" : "") + juce::String(r, decimals);
}

juce::String hertz(double f)
{
    if (f < 10.0)
        return fixed(f, 2) + " Hz";
    if (f < 100.0)
        return fixed(f, 1) + " Hz";
    if (f < 1000.0)
        return general(f) + " Hz";
    return fixed(f / 1000.0, 2) + " kHz";
}

juce::String seconds(double t)
{
    if (t < 0.01)
        return fixed(t * 1000.0, 1) + " ms";
    if (t < 1.0)
        return general(t * 1000.0) + " ms";
    return fixed(t, 2) + " s";
}

// Halves away from zero, as a musician reads "the nearest position".
long nearest(double x)
{
    return std::lround(x);
}

// Multiplier of the clock's range switch: position 0 is "x10", position 1 "x1".
double clockRangeFactor(const PanelValues700* values)
{
    // The index is looked up once, on the first call; the position is read afresh each time.
    static const int range = findPanelParam700("clk_range");
    float position = panelParam700(range).def;
    if (values != nullptr && (*values)[size_t(range)] != nullptr)
        position = (*values)[size_t(range)]->load(std::memory_order_relaxed);
    return num700::switchPosition(position, 1) == 0 ? 10.0 : 1.0;
}
} // namespace

juce::StringArray panelChoices700(int index)
{
    // An empty list tells formatPanel700 that the parameter is continuous.
    juce::StringArray labels;
    const char* choices = panelParam700(index).choices;
    if (choices != nullptr && *choices != 0)
        labels.addTokens(juce::CharPointer_UTF8(choices), "|", "");
    return labels;
}

juce::String formatPanel700(int index, float value, const PanelValues700* values)
{
    const auto& p = panelParam700(index);
    const juce::String id(p.id);
    // A value that is not finite is shown as 0, so no formula below sees NaN or infinity.
    const double v = std::isfinite(value) ? static_cast<double>(value) : 0.0;

    const auto labels = panelChoices700(index);
    if (!labels.isEmpty())
        return labels[num700::switchPosition(static_cast<float>(v), labels.size() - 1)];

    // Exponential sweep: 0 gives 20 Hz, 0.5 about 774.597 Hz and 1 gives 30.00 kHz.
    if (id.endsWith("_cutoff"))
        return hertz(20.0 * std::pow(1500.0, v));
    if (id.startsWith("lfo") && id.endsWith("_freq"))
        return hertz(0.03 * std::pow(1000.0, v));
    if (id == "sh_rate")
        return hertz(0.3 * std::pow(100.0, v));
    if (id == "ps_speed")
        return hertz(0.03 * std::pow(333.33334, v));
    // Times run from 2.0 ms to 10.00 s. Ids ending in "_s" are levels on this path: they fall
    // through to the last line, where 0.5 reads "5.0".
    if ((id.startsWith("adsr") && !id.endsWith("_s")) || id == "lfo1_delay")
        return seconds(0.002 * std::pow(5000.0, v));
    if (id == "kb_porta")
        return seconds(0.1 * std::pow(100.0, v));
    if (id.startsWith("vco") && id.endsWith("_pitch"))
        return signedFixed((v - 0.5) * 24.0, 1) + " st";
    // Must stand before the general "_fine" rule, which would turn this multiplier (1.00x to
    // 2.00x) into cents.
    if (id.startsWith("step") && id.endsWith("_fine"))
        return fixed(v + 1.0, 2) + "x";
    if (id.endsWith("_fine"))
    {
        const double cents = roundedTo((v - 0.5) * 200.0, 2);
        return (cents >= 0.0 ? "+" : "") + general(cents) + " ct";
    }
    if (id == "kb_pitch")
        return signedFixed((v - 0.5) * 12.0, 1) + " st";
    if (id.endsWith("_pw"))
        return general(v * 80.0 + 10.0) + " %";
    if (id.startsWith("pan_pos") || id == "kb_bender")
    {
        // 0.25 gives -50 and reads "L50"; values that round to 0 read "C".
        const long n = nearest((v - 0.5) * 200.0);
        return n == 0 ? juce::String("C") : n < 0 ? "L" + juce::String(-n) : "R" + juce::String(n);
    }
    // At 0 this reads 20.0 steps/min with the range at x10 and 2.0 at x1.
    if (id == "clk_rate")
        return fixed(2.0 * std::pow(10.0, v) * clockRangeFactor(values), 1) + " steps/min";
    if (id == "vp_level")
        return "+" + fixed(v * 10.0, 2) + " V";
    return fixed(v * 10.0, 1);
}

// The words of the additional settings, for the settings page, the lower bar and the host: the
// output level in decibels, the drift on the panel's 0 to 10 scale, a choice by its label.
juce::String formatExt700(const ExtParam700& setting, float value)
{
    // Unlike the panel's 0, the fallback here is the setting's own default.
    if (!std::isfinite(value))
        value = setting.def;
    if (setting.steps < 1)
    {
        if (std::strcmp(setting.id, "output") == 0)
            return (value >= 0.0f ? "+" : "") + juce::String(value, 1) + " dB";
        return juce::String(value * 10.0f, 1);
    }
    const auto labels = juce::StringArray::fromTokens(juce::CharPointer_UTF8(setting.choices), "|", "");
    // Clamped to the last step: with three steps, 7 selects index 2. The check below yields empty
    // text if there are fewer labels than steps.
    const int index = juce::jlimit(0, setting.steps - 1, juce::roundToInt(value));
    return index < labels.size() ? labels[index] : juce::String();
}
