// How the console's modules are wired to one another behind the panel, written once: for each
// module that works only when heard, its outputs and every input it listens to, with the level
// knob that opens it, the switch that selects it, and the jack whose cable replaces it. What is
// heard, which modules run, whether a resting voice may sleep, which utility outputs are
// polyphonic and which pitches and cutoffs move at audio rate are all read from these tables
// (VoiceWiring700.cpp), once per call or when the cables change, never per sample.
#pragma once

#include "engine/Adsr700.h"
#include "engine/Jacks700.h"
#include "engine/ParamIndex700.h"
#include "engine/RingMod700.h"
#include "engine/SampleHold700.h"
#include "engine/Vco700.h"

#include <array>
#include <cstdint>

namespace wiring700
{
// The modules, every listener before what it listens to: a module is heard only by modules above
// it, so one pass down the list decides them all (checked below).
enum Module : int
{
    kMainOut, // the pan mixer and the output stage: always heard
    kPhaser,
    kReverb,
    kVca1, kVca2,
    kVcf1, kVcf2,
    kRing,
    kVco1, kVco2, kVco3,
    kAdsr1, kAdsr2,
    kMixer, kIntegrator, kFollower, kAmp,
    kSampleHold,
    kLfo1, kLfo2,
    kPink, // the pink filter of the noise source (white noise always runs: every filter hears a trace)
    kNumModules,
    kNoModule = -1
};

enum Trait : unsigned
{
    kAlwaysHeard = 1u << 0,
    kShutWithoutSignal = 1u << 1, // gives exactly 0 V while every signal level knob is at zero
    kSlowUnlessPatched = 1u << 2, // moves slowly while no cable reaches its rate or inputs
};

struct ModuleInfo
{
    Module id;
    int outputs[4]; // its output jacks, -1 after the last
    unsigned traits;
};

constexpr ModuleInfo kModules[kNumModules] = {
    {kMainOut, {jk700::out_l, jk700::out_r, -1, -1}, kAlwaysHeard},
    {kPhaser, {jk700::ps_out, -1, -1, -1}, 0},
    {kReverb, {jk700::rev_out, -1, -1, -1}, 0},
    {kVca1, {jk700::vca1_out, -1, -1, -1}, kShutWithoutSignal},
    {kVca2, {jk700::vca2_out, -1, -1, -1}, kShutWithoutSignal},
    {kVcf1, {jk700::vcf1_out, -1, -1, -1}, 0},
    {kVcf2, {jk700::vcf2_out, -1, -1, -1}, 0},
    {kRing, {jk700::rm_out, -1, -1, -1}, 0},
    {kVco1, {jk700::vco1_sine, jk700::vco1_tri, jk700::vco1_saw, jk700::vco1_pulse}, 0},
    {kVco2, {jk700::vco2_sine, jk700::vco2_tri, jk700::vco2_saw, jk700::vco2_pulse}, 0},
    {kVco3, {jk700::vco3_sine, jk700::vco3_tri, jk700::vco3_saw, jk700::vco3_pulse}, 0},
    {kAdsr1, {jk700::adsr1_out, -1, -1, -1}, 0},
    {kAdsr2, {jk700::adsr2_out, -1, -1, -1}, 0},
    {kMixer, {jk700::mix_inv, jk700::mix_out, -1, -1}, 0},
    {kIntegrator, {jk700::int_out, -1, -1, -1}, 0},
    {kFollower, {jk700::ef_out, -1, -1, -1}, 0},
    {kAmp, {jk700::amp_out, -1, -1, -1}, 0},
    {kSampleHold, {jk700::sh_out, jk700::sh_clkout, -1, -1}, kSlowUnlessPatched},
    {kLfo1, {jk700::lfo1_out, -1, -1, -1}, kSlowUnlessPatched},
    {kLfo2, {jk700::lfo2_out, -1, -1, -1}, kSlowUnlessPatched},
    {kPink, {jk700::noise_pink, -1, -1, -1}, 0},
};

// The switches that choose what a module hears, at the positions the modules read them.
enum Switch : int
{
    kNoSwitch = -1,
    kRingX, kRingY,           // RingMod700::XSource, YSource
    kVcf1Adsr, kVcf2Adsr,     // 0 ADSR1, 1 ADSR2
    kVca1Adsr, kVca2Adsr,     // 0 ADSR1, 1 ADSR2
    kShSource,                // SampleHold700::Source
    kAdsr1Mode, kAdsr2Mode,   // adsr700::Mode
    kVco1Wave, kVco2Wave, kVco3Wave, // the waveform each oscillator feeds the ring modulator and filters
    kNumSwitches
};

// What an input does in its module.
enum Path : int
{
    kSignal,  // into its sound: a mix input, the pan mixer, a send
    kSend,    // the reverb's send: taken while its knob is up, whether or not the return is heard
    kPitch,   // an oscillator's modulation knob (slot: Vco700::Controls::amount)
    kCutoff,  // a filter's modulation knob (slot: vcf700::Controls::mod)
    kGain,    // a VCA's control: its envelope, its control input, its gain knob
    kGate,    // an envelope's gate
    kControl, // anything else that shapes a module: rate, clock, pulse width, sync, resonance
};

// One input of one module. It hears `from` (an output, through the console's own wiring), or, where
// `jack` is given, what is patched into that jack (and with no cable there, the jack's normal from
// the jack list). The level knob (pi700; -1: none) closes it at zero; where a switch is given it is
// heard only at that position.
struct Link
{
    Module to;
    Path path;
    int slot;
    int from;
    int jack;
    int knob;
    Switch select;
    int position;
};

constexpr Link wired(Module to, Path path, int from, int knob, Switch sw = kNoSwitch, int position = 0, int slot = 0)
{
    return {to, path, slot, from, -1, knob, sw, position};
}
constexpr Link patched(Module to, Path path, int jack, int knob, Switch sw = kNoSwitch, int position = 0, int slot = 0)
{
    return {to, path, slot, -1, jack, knob, sw, position};
}
// A knob with nothing behind it: a steady offset.
constexpr Link offset(Module to, Path path, int knob) { return {to, path, 0, -1, -1, knob, kNoSwitch, 0}; }

// Every module's inputs, grouped by module in the order above.
namespace table
{
using namespace jk700;
using namespace pi700;
constexpr Link kLinks[] = {
    // The pan mixer hears VCA1 and VCA2 summed over the voices and the reverb's return, each
    // replaced by a cable at its input.
    patched(kMainOut, kSignal, pan_in1, pan_lvl1),
    patched(kMainOut, kSignal, pan_in2, pan_lvl2),
    patched(kMainOut, kSignal, pan_in3, pan_lvl3),

    // The phaser: the two VCA sums the same way, and its external sweep.
    patched(kPhaser, kSignal, ps_in1, ps_lvl1),
    patched(kPhaser, kSignal, ps_in2, ps_lvl2),
    patched(kPhaser, kControl, ps_ext, -1),

    // The spring reverb's send: both VCA sums wired in, and its input jack.
    wired(kReverb, kSend, vca1_out, rev_lvl1),
    wired(kReverb, kSend, vca2_out, rev_lvl2),
    patched(kReverb, kSignal, rev_in, rev_lvl3),

    // Each VCA mixes both filters and its input jack; its control adds the envelope its switch
    // selects, the control input and the gain knob.
    wired(kVca1, kSignal, vcf1_out, vca1_lvl1),
    wired(kVca1, kSignal, vcf2_out, vca1_lvl2),
    patched(kVca1, kSignal, vca1_in, vca1_lvl3),
    wired(kVca1, kGain, adsr1_out, vca1_mod1, kVca1Adsr, 0),
    wired(kVca1, kGain, adsr2_out, vca1_mod1, kVca1Adsr, 1),
    patched(kVca1, kGain, vca1_cv, vca1_mod2),
    offset(kVca1, kGain, vca1_gain),
    wired(kVca2, kSignal, vcf1_out, vca2_lvl1),
    wired(kVca2, kSignal, vcf2_out, vca2_lvl2),
    patched(kVca2, kSignal, vca2_in, vca2_lvl3),
    wired(kVca2, kGain, adsr1_out, vca2_mod1, kVca2Adsr, 0),
    wired(kVca2, kGain, adsr2_out, vca2_mod1, kVca2Adsr, 1),
    patched(kVca2, kGain, vca2_cv, vca2_mod2),
    offset(kVca2, kGain, vca2_gain),

    // Each filter mixes the waveform each oscillator feeds it, a fourth source (VCF1 white noise,
    // VCF2 the ring modulator) and its input jack. Its cutoff follows the keyboard's CV1, the
    // envelope its switch selects, LFO1 and its control input.
    wired(kVcf1, kSignal, vco1_sine, vcf1_lvl1),
    wired(kVcf1, kSignal, vco2_sine, vcf1_lvl2),
    wired(kVcf1, kSignal, vco3_sine, vcf1_lvl3),
    wired(kVcf1, kSignal, noise_white, vcf1_lvl4),
    patched(kVcf1, kSignal, vcf1_in, vcf1_lvl5),
    wired(kVcf1, kCutoff, kb_cv1, vcf1_mod1, kNoSwitch, 0, 0),
    wired(kVcf1, kCutoff, adsr1_out, vcf1_mod2, kVcf1Adsr, 0, 1),
    wired(kVcf1, kCutoff, adsr2_out, vcf1_mod2, kVcf1Adsr, 1, 1),
    wired(kVcf1, kCutoff, lfo1_out, vcf1_mod3, kNoSwitch, 0, 2),
    patched(kVcf1, kCutoff, vcf1_cv, vcf1_mod4, kNoSwitch, 0, 3),
    patched(kVcf1, kControl, vcf1_rescv, -1),
    wired(kVcf2, kSignal, vco1_sine, vcf2_lvl1),
    wired(kVcf2, kSignal, vco2_sine, vcf2_lvl2),
    wired(kVcf2, kSignal, vco3_sine, vcf2_lvl3),
    wired(kVcf2, kSignal, rm_out, vcf2_lvl4),
    patched(kVcf2, kSignal, vcf2_in, vcf2_lvl5),
    wired(kVcf2, kCutoff, kb_cv1, vcf2_mod1, kNoSwitch, 0, 0),
    wired(kVcf2, kCutoff, adsr1_out, vcf2_mod2, kVcf2Adsr, 0, 1),
    wired(kVcf2, kCutoff, adsr2_out, vcf2_mod2, kVcf2Adsr, 1, 1),
    wired(kVcf2, kCutoff, lfo1_out, vcf2_mod3, kNoSwitch, 0, 2),
    patched(kVcf2, kCutoff, vcf2_cv, vcf2_mod4, kNoSwitch, 0, 3),

    // The ring modulator multiplies the source its X switch selects (VCO1, VCO2, VCO3 or the X
    // jack) by the one its Y switch selects (VCO1, VCO2, white noise or the Y jack).
    wired(kRing, kSignal, vco1_sine, -1, kRingX, RingMod700::kXVco1),
    wired(kRing, kSignal, vco2_sine, -1, kRingX, RingMod700::kXVco2),
    wired(kRing, kSignal, vco3_sine, -1, kRingX, RingMod700::kXVco3),
    patched(kRing, kSignal, jk700::rm_x, -1, kRingX, RingMod700::kXInput),
    wired(kRing, kSignal, vco1_sine, -1, kRingY, RingMod700::kYVco1),
    wired(kRing, kSignal, vco2_sine, -1, kRingY, RingMod700::kYVco2),
    wired(kRing, kSignal, noise_white, -1, kRingY, RingMod700::kYNoise),
    patched(kRing, kSignal, jk700::rm_y, -1, kRingY, RingMod700::kYInput),

    // The oscillators' three modulation knobs (each amount is the knob times its 1/10 switch):
    // LFO1 on every oscillator; then VCO1's external input, VCO2's ADSR1 and external input,
    // VCO3's sample and hold and external input. Every oscillator also follows CV1 of its slot.
    // VCO1's pulse width follows its PWM input; VCO2 and VCO3 sync to their sync inputs.
    wired(kVco1, kPitch, lfo1_out, vco1_mod1, kNoSwitch, 0, 0),
    patched(kVco1, kPitch, vco1_ext, vco1_mod2, kNoSwitch, 0, 1),
    patched(kVco1, kControl, jk700::vco1_pwm, pi700::vco1_pwm),
    wired(kVco2, kPitch, lfo1_out, vco2_mod1, kNoSwitch, 0, 0),
    wired(kVco2, kPitch, adsr1_out, vco2_mod2, kNoSwitch, 0, 1),
    patched(kVco2, kPitch, vco2_ext, vco2_mod3, kNoSwitch, 0, 2),
    patched(kVco2, kControl, vco2_sync, -1),
    wired(kVco3, kPitch, lfo1_out, vco3_mod1, kNoSwitch, 0, 0),
    wired(kVco3, kPitch, sh_out, vco3_mod2, kNoSwitch, 0, 1),
    patched(kVco3, kPitch, vco3_ext, vco3_mod3, kNoSwitch, 0, 2),
    patched(kVco3, kControl, vco3_sync, -1),

    // The envelopes follow the key's gate, or in Ext Gate mode their gate input.
    patched(kAdsr1, kGate, adsr1_gate, -1, kAdsr1Mode, adsr700::kExtGate),
    patched(kAdsr2, kGate, adsr2_gate, -1, kAdsr2Mode, adsr700::kExtGate),

    // The utility chain: the mixer's three inputs; an unpatched integrator listens to the
    // follower, an unpatched follower to the amplifier.
    patched(kMixer, kSignal, mix_in1, mix_lvl1),
    patched(kMixer, kSignal, mix_in2, mix_lvl2),
    patched(kMixer, kSignal, mix_in3, mix_lvl3),
    patched(kIntegrator, kSignal, int_in, -1),
    patched(kFollower, kSignal, ef_in, -1),
    patched(kAmp, kSignal, amp_in, -1),

    // The sample and hold samples LFO1, white noise or its input, as its switch says, on its own
    // clock or its clock input.
    wired(kSampleHold, kSignal, lfo1_out, -1, kShSource, SampleHold700::kLfo1),
    wired(kSampleHold, kSignal, noise_white, -1, kShSource, SampleHold700::kNoise),
    patched(kSampleHold, kSignal, sh_in, -1, kShSource, SampleHold700::kExt),
    patched(kSampleHold, kControl, sh_clkin, -1),

    // The LFOs' rate inputs.
    patched(kLfo1, kControl, lfo1_cv, -1),
    patched(kLfo2, kControl, lfo2_cv, -1),
};
} // namespace table
using table::kLinks;
constexpr int kNumLinks = static_cast<int>(sizeof kLinks / sizeof kLinks[0]);

// The module whose output this is (an output jack, or a VCA sum normal), or kNoModule.
constexpr Module findModule(int output)
{
    if (output == jk700::kNormalVca1Sum)
        return kVca1;
    if (output == jk700::kNormalVca2Sum)
        return kVca2;
    for (int m = 0; m < kNumModules; ++m)
        for (int j : kModules[m].outputs)
            if (j >= 0 && j == output)
                return static_cast<Module>(m);
    return kNoModule;
}
constexpr std::array<Module, jk700::kNumJacks> modulesOfJacks()
{
    std::array<Module, jk700::kNumJacks> module{};
    for (int j = 0; j < jk700::kNumJacks; ++j)
        module[static_cast<size_t>(j)] = findModule(j);
    return module;
}
constexpr std::array<Module, jk700::kNumJacks> kModuleOfJack = modulesOfJacks();
constexpr Module moduleOf(int output)
{
    return output >= 0 && output < jk700::kNumJacks ? kModuleOfJack[static_cast<size_t>(output)] : findModule(output);
}

// What a link hears when no cable is at its jack: its wired source, or the jack's normal.
constexpr int sourceOf(const Link& l) { return l.jack >= 0 ? jk700::kFacts[l.jack].normal : l.from; }

// Where each module's links begin in kLinks (kLinkStart[kNumModules] is the end).
constexpr std::array<int, kNumModules + 1> linkStarts()
{
    std::array<int, kNumModules + 1> start{};
    int i = 0;
    for (int m = 0; m <= kNumModules; ++m)
    {
        while (i < kNumLinks && kLinks[i].to < m)
            ++i;
        start[static_cast<size_t>(m)] = i;
    }
    return start;
}
constexpr std::array<int, kNumModules + 1> kLinkStart = linkStarts();

// The tables are in the order one pass needs: the modules listed in order, links grouped by their
// module, and every module heard only by modules above it.
constexpr bool inOnePassOrder()
{
    for (int m = 0; m < kNumModules; ++m)
        if (kModules[m].id != m)
            return false;
    for (int i = 0; i < kNumLinks; ++i)
    {
        if (i > 0 && kLinks[i].to < kLinks[i - 1].to)
            return false;
        const Module source = moduleOf(sourceOf(kLinks[i]));
        if (source != kNoModule && source <= kLinks[i].to)
            return false;
    }
    return true;
}
static_assert(inOnePassOrder(), "every module is listed before what it hears");

// What the decisions read, as of this call: the panel, the cables and the switches as the modules
// read them, and each oscillator's modulation amounts (the knob times its attenuator).
struct Patch
{
    const float* params = nullptr;
    const std::int16_t* routes = nullptr; // one source jack or -1 per input
    const bool* routedFrom = nullptr;     // some cable starts at this jack
    int switches[kNumSwitches] = {};
    float pitchAmount[3][3] = {};
    bool cablesStayInVoices = true; // see cablesStayInVoices()
    bool skipUnheard = true;        // off: every module runs
    bool rampSlowControls = true;   // off: every pitch and cutoff is computed every sample
};

// Which per-voice modules are heard this call: the waveforms each oscillator computes, and whether
// each module runs at all.
struct Reach
{
    unsigned vcoWaves[3] = {Vco700::kAllWaves, Vco700::kAllWaves, Vco700::kAllWaves};
    bool ring = true, vcf[2] = {true, true}, vca[2] = {true, true};
    bool adsr[2] = {true, true}; // an envelope nobody hears rests at 0 V and starts afresh when heard
    bool amp = true, follower = true, integrator = true, mixer = true;
    bool voicesSleep = false; // a resting voice may skip its tick
    bool phaser = true;       // a cable leaves the phaser
    // Shared sources heard sample by sample; an LFO that is not still moves its lamp once per
    // call.
    bool lfo1 = true, lfo2 = true, sampleHold = true, pink = true;
    bool reverb = true; // its return reaches the pan mixer or a cable
};

// Where an audio-rate signal moves an oscillator's pitch or a filter's cutoff.
struct Rates
{
    bool pitch[3] = {true, true, true};
    bool cutoff[2] = {true, true};
};

// What is heard and which controls move at audio rate, in one pass down the tables.
void decide(const Patch& patch, Reach& reach, Rates& rates);

// The distinct level knobs of the links (the oscillators' amounts aside), listed while compiling.
struct KnobList
{
    int knob[kNumLinks] = {};
    int count = 0;
};
constexpr KnobList levelKnobs()
{
    KnobList list{};
    for (const Link& l : kLinks)
    {
        if (l.path == kPitch || l.knob < 0)
            continue;
        bool listed = false;
        for (int i = 0; i < list.count; ++i)
            listed = listed || list.knob[i] == l.knob;
        if (!listed)
            list.knob[list.count++] = l.knob;
    }
    return list;
}
constexpr KnobList kLevelKnobs = levelKnobs();

// The decision, taken again only when it can change: the decision reads of a level knob only
// whether it is at zero, so a knob turning (a cutoff gliding, a level moving) costs one
// comparison per knob until one opens or closes, a switch moves or the cables change.
class Hearing
{
public:
    // The cables changed: decide afresh on the next call.
    void cablesChanged() { known = false; }

    // Once per call whose panel, settings or cables changed.
    void decide(const Patch& patch, Reach& reach, Rates& rates);

private:
    struct Key
    {
        bool open[kLevelKnobs.count + 9];
        int switches[kNumSwitches];
        bool cablesStayInVoices, skipUnheard, rampSlowControls;
        bool operator==(const Key& other) const;
    };
    Key key{};
    bool known = false;
    Reach decidedReach;
    Rates decidedRates;
};

// When the cables change: whether every cable that leaves a voice's modules (other than its
// envelopes and VCAs, which rest at 0 V) goes into an input of the voice's own modules.
bool cablesStayInVoices(const std::int16_t* routes);

// When the cables change: which outputs carry one value per voice. A utility module (amplifier,
// follower, integrator, mixer) and a mult are as polyphonic as what is patched into them.
void computePoly(const std::int16_t* routes, bool (&polyOut)[jk700::kNumJacks]);

// Whether this output, or the signal arriving at this input, may move at audio rate.
bool movesFast(const std::int16_t* routes, int output);
bool audioRate(const std::int16_t* routes, int input);
} // namespace wiring700
