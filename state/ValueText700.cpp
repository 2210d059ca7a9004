#include "state/ValueText700.h"

#include <cmath>

namespace
{
// The number a readout starts with, or NaN.
double leadingNumber(const juce::String& text)
{
    const auto t = text.trimStart();
    if (t.isEmpty() || !(juce::CharacterFunctions::isDigit(t[0]) || t[0] == '-' || t[0] == '+' || t[0] == '.'))
        return std::nan("");
    return t.getDoubleValue();
}
} // namespace

float valueFromText700(const juce::String& text, float lo, float hi, const std::function<juce::String(float)>& format)
{
    const double target = leadingNumber(text);
    if (!std::isfinite(target))
        return lo;
    const double atLo = leadingNumber(format(lo)), atHi = leadingNumber(format(hi));
    if (!std::isfinite(atLo) || !std::isfinite(atHi) || atLo == atHi)
        return juce::jlimit(lo, hi, static_cast<float>(target));
    const bool rising = atHi > atLo;
    // The edge of the values whose readout lies below the target (`below`), or at most at it.
    const auto edge = [&](bool below) {
        float a = lo, b = hi;
        for (int i = 0; i < 40; ++i)
        {
            const float mid = 0.5f * (a + b);
            const double m = leadingNumber(format(mid));
            const bool before = below ? (rising ? m < target : m > target) : (rising ? m <= target : m >= target);
            (before ? a : b) = mid;
        }
        return std::make_pair(a, b);
    };
    const auto [lastBelow, firstAt] = edge(true);
    const float lastAt = edge(false).first;
    // A readout rounds, so a whole span of values shows the target: its middle, which survives the
    // host's own rounding of the value. No value shows it: the closer of the two neighbours.
    if (leadingNumber(format(firstAt)) == target)
        return juce::jlimit(lo, hi, 0.5f * (firstAt + lastAt));
    const double below = std::abs(leadingNumber(format(lastBelow)) - target);
    const double above = std::abs(leadingNumber(format(firstAt)) - target);
    return above < below ? firstAt : lastBelow;
}
