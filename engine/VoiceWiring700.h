// How the voice's oscillators and filters are wired inside the console, written once: what each of
// an oscillator's three pitch modulation knobs and a filter's four cutoff knobs listens to. A source is either an output heard
// directly through the console's internal wiring (LFO1, ADSR1, the sample and hold), or an input
// jack heard through its cable. The oscillator's tick reads these, the control-rate decision asks
// whether any of them moves at audio rate, and the reach decision wakes the modules they name.
// The filters' cutoff is read the same way.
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
// Per filter, in the order of its cutoff amounts (vcf700::Controls::mod): the keyboard's CV1, the
// envelope (ADSR1 here; the filter's switch may select ADSR2, see vcfCutoff), LFO1 and the CV input.
constexpr Source kVcfCutoff[2][4] = {
    {internal(jk700::kb_cv1), internal(jk700::adsr1_out), internal(jk700::lfo1_out), cable(jk700::vcf1_cv)},
    {internal(jk700::kb_cv1), internal(jk700::adsr1_out), internal(jk700::lfo1_out), cable(jk700::vcf2_cv)},
};
constexpr int kEnvelopeKnob = 1;

// Filter f's cutoff source m with its envelope switch at `adsr` (0 ADSR1, 1 ADSR2).
constexpr Source vcfCutoff(int f, int m, int adsr)
{
    return m == kEnvelopeKnob ? internal(adsr == 0 ? jk700::adsr1_out : jk700::adsr2_out) : kVcfCutoff[f][m];
}
} // namespace wiring700
