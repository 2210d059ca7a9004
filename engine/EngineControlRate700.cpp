// Which controls move at audio rate. An oscillator's pitch and a filter's cutoff cost an
// exponential and a tangent each; computed every few samples and ramped between, a slow control
// (keyboard, envelope, LFO, sample and hold, sequencer) sounds the same, while an audio-rate one
// (frequency or cutoff modulation by an oscillator, noise or a filter) needs every sample.
#include "engine/Engine700.h"

#include <algorithm>

using namespace jk700;

// True when the signal arriving at this input may move at audio rate. Slow outputs are marked in
// the jack list; the LFOs and the sample and hold are slow too while nothing is patched into their
// rate or input. A mult is as fast as the fastest cable into it.
bool Engine700::audioRate(int input) const
{
    const int src = routes[input];
    if (src < 0 || src == input)
        return false;
    if (!isMult1(src) && !isMult2(src))
        return movesFast(src);
    const int base = isMult1(src) ? mult1_1 : mult2_1;
    for (int j = base; j < base + 5; ++j)
    {
        const int into = routes[j];
        if (into >= 0 && into != j && (isMult1(into) || isMult2(into) || movesFast(into)))
            return true;
    }
    return false;
}

// Whether this output may move at audio rate with the cables as they are.
bool Engine700::movesFast(int output) const
{
    if (output == lfo1_out)
        return routes[lfo1_cv] >= 0; // its rate modulated: up to the audio range
    if (output == lfo2_out)
        return routes[lfo2_cv] >= 0;
    if (output == sh_out || output == sh_clkout)
        return routes[sh_in] >= 0 || routes[sh_clkin] >= 0;
    return !has(output, kSlow);
}

// Whether a modulation source of the voice's wiring may move at audio rate.
bool Engine700::sourceFast(const wiring700::Source& source) const
{
    if (source.jack < 0)
        return false;
    return source.byCable ? audioRate(source.jack) : movesFast(source.jack);
}

// Per call: the pitch of each oscillator and the cutoff of each filter, per sample or ramped.
void Engine700::decideControlRates()
{
    if (!rampSlowControls)
    {
        std::fill(std::begin(audioRatePitch), std::end(audioRatePitch), true);
        std::fill(std::begin(audioRateCutoff), std::end(audioRateCutoff), true);
        return;
    }
    for (int k = 0; k < 3; ++k)
    {
        bool fast = false;
        for (int m = 0; m < 3; ++m)
            fast = fast || (vcoControls[k].amount[m] != 0.0f && sourceFast(wiring700::kVcoPitch[k][m]));
        audioRatePitch[k] = fast;
    }
    const bool lfo1Fast = movesFast(lfo1_out);
    static constexpr int kCv[2] = {vcf1_cv, vcf2_cv};
    for (int f = 0; f < 2; ++f)
    {
        const auto& c = filterControls[f];
        audioRateCutoff[f] = (c.mod[2] != 0.0f && lfo1Fast) || (c.mod[3] != 0.0f && audioRate(kCv[f]));
    }
}
