// How the voice's oscillators are wired inside the console, written once: what each of an
// oscillator's three pitch modulation knobs listens to. A source is either an output heard
// directly through the console's internal wiring (LFO1, ADSR1, the sample and hold), or an input
// jack heard through its cable. The oscillator's tick reads these, the control-rate decision asks
// whether any of them moves at audio rate, and the reach decision wakes the modules they name.
#pragma once

#include "engine/Jacks700.h"

namespace wiring700
{
struct Source
{
    int jack = -1;        // -1: nothing at this knob
    bool byCable = false; // an input jack: heard through its cable; otherwise the output itself
};

constexpr Source kNothing{};
constexpr Source internal(int output) { return {output, false}; }
constexpr Source cable(int input) { return {input, true}; }

// Per oscillator, in the order of its amount knobs (Vco700::Controls::amount): LFO1 on every
// oscillator; then VCO1's external input, VCO2's ADSR1 and external input, VCO3's sample and hold
// and external input.
constexpr Source kVcoPitch[3][3] = {
    {internal(jk700::lfo1_out), cable(jk700::vco1_ext), kNothing},
    {internal(jk700::lfo1_out), internal(jk700::adsr1_out), cable(jk700::vco2_ext)},
    {internal(jk700::lfo1_out), internal(jk700::sh_out), cable(jk700::vco3_ext)},
};
} // namespace wiring700
