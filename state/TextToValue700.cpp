#include "state/TextToValue700.h"

#include <cmath>

namespace
{
// The quantity a readout names, in its base unit, or NaN. Readouts change unit along their range
// ("950 ms" then "1.20 s", "999 Hz" then "1.00 kHz") and a pan position reads "L50", "C" or
// "R50", so the number alone is not monotonic in the value; the quantity is.
double readoutQuantity(const juce::String& text)
{
    auto t = text.trim();
    double side = 1.0;
    if (t.equalsIgnoreCase("C"))
        return 0.0;
    if (t.startsWithIgnoreCase("L") || t.startsWithIgnoreCase("R"))
    {
        side = t.startsWithIgnoreCase("L") ? -1.0 : 1.0;
        t = t.substring(1).trimStart();
    }
    if (t.isEmpty() || !(juce::CharacterFunctions::isDigit(t[0]) || t[0] == '-' || t[0] == '+' || t[0] == '.'))
        return std::nan("");
    double scale = 1.0;
    const auto unit = t.trimCharactersAtStart("+-.0123456789eE").trim();
    if (unit.startsWith("kHz"))
        scale = 1000.0;
    else if (unit.startsWith("ms"))
        scale = 0.001;
    return side * scale * t.getDoubleValue();
}
} // namespace

float valueFromText700(const juce::String& text, float lo, float hi, const std::function<juce::String(float)>& format)
{
    const double target = readoutQuantity(text);
    if (!std::isfinite(target))
        return lo;
    const double atLo = readoutQuantity(format(lo)), atHi = readoutQuantity(format(hi));
    if (!std::isfinite(atLo) || !std::isfinite(atHi) || atLo == atHi)
        return juce::jlimit(lo, hi, static_cast<float>(target));
    const bool rising = atHi > atLo;
    // The edge of the values whose readout lies below the target (`below`), or at most at it.
    const auto edge = [&](bool below) {
        float a = lo, b = hi;
        for (int i = 0; i < 40; ++i)
        {
            const float mid = 0.5f * (a + b);
            const double m = readoutQuantity(format(mid));
            const bool before = below ? (rising ? m < target : m > target) : (rising ? m <= target : m >= target);
            (before ? a : b) = mid;
        }
        return std::make_pair(a, b);
    };
    const auto [lastBelow, firstAt] = edge(true);
    const float lastAt = edge(false).first;
    // A readout rounds, so a whole span of values shows the target: its middle, which survives the
    // host's own rounding of the value. No value shows it: the closer of the two neighbours.
    if (readoutQuantity(format(firstAt)) == target)
    {
        // Where the quantity is shown two ways ("10.00 Hz" just below ten, "10.0 Hz" from ten up),
        // the value whose readout is the typed text itself.
        const float mid = juce::jlimit(lo, hi, 0.5f * (firstAt + lastAt));
        for (const float v : {mid, lastAt, firstAt})
            if (format(v) == text.trim())
                return juce::jlimit(lo, hi, v);
        return mid;
    }
    const double below = std::abs(readoutQuantity(format(lastBelow)) - target);
    const double above = std::abs(readoutQuantity(format(firstAt)) - target);
    return above < below ? firstAt : lastBelow;
}
