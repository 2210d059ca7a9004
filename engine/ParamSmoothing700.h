// The glide of the continuous panel controls. A knob turned, automated or learned from MIDI moves
// the engine's value toward the new setting with a time constant of kSeconds, so a jump in a
// level or a cutoff never clicks. The glide is counted in seconds, not in calls of the engine:
// it takes the same time at every host rate and however densely MIDI events cut the block.
#pragma once

#include "engine/Numeric700.h"

#include <cmath>

namespace smooth700
{
constexpr float kSeconds = 0.002f;

// The part of the remaining distance a control covers over one call of `samples` host samples at
// `rate`: 1 - e^(-samples / (kSeconds rate)). Applied once per call, the steps multiply to the
// same glide whatever the call lengths.
inline float fraction(int samples, double rate)
{
    return num700::onePoleCoef(static_cast<float>(kSeconds * rate) / static_cast<float>(samples > 1 ? samples : 1));
}

// Within this of its setting a control has arrived: it lands on the value exactly. A glide would
// otherwise creep over the last few steps of float resolution for ever (or stop short where its
// step rounds to nothing), and a control that has arrived costs nothing from then on.
constexpr float kSettled = 1e-6f;

// One call's glide of a continuous control from `current` toward `target`, covering `fraction`
// of the distance; it lands on the target when that close or when the step would not move it, and
// at once when the glide itself has gone non-finite, so it never stays NaN.
inline float glideToward(float current, float target, float fraction)
{
    const float gap = target - current;
    const float next = current + gap * fraction;
    return std::fabs(gap) <= kSettled || next == current || !std::isfinite(next) ? target : next;
}
} // namespace smooth700
