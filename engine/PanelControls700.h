// The one place where the console's 219 panel values (knobs at 0..1, switches at their position)
// become each module's controls. The engine reads the whole panel once per render call through
// these; a module on its own, in a test or elsewhere, takes its Controls without the panel array.
// Every module has a plain `Controls` struct. A shared module takes it with set(controls), plus the
// oversampled rate where it needs one. The per-voice modules take theirs with every sample, shared
// by all voices; what in them depends on the rate (envelope, amplifier chain) is worked out once
// per call into their `Coefs` with set(controls, rate).
#pragma once

#include "engine/Adsr700.h"
#include "engine/AmpChain700.h"
#include "engine/Keyboard701.h"
#include "engine/Lfo700.h"
#include "engine/Mixer700.h"
#include "engine/Numeric700.h"
#include "engine/OutputStage700.h"
#include "engine/PanMixer700.h"
#include "engine/ParamIndex700.h"
#include "engine/Phaser700.h"
#include "engine/PulseShaper700.h"
#include "engine/Reverb700.h"
#include "engine/RingMod700.h"
#include "engine/SampleHold700.h"
#include "engine/Sequencer700.h"
#include "engine/StdOsc700.h"
#include "engine/Vca700.h"
#include "engine/VcfControls700.h"
#include "engine/Vco700.h"

namespace panel700
{
namespace detail
{
inline int position(const float* params, int id, int top) { return num700::switchPosition(params[id], top); }
inline bool second(const float* params, int id) { return position(params, id, 1) == 1; }
} // namespace detail

// The keyboard section; midiBend: the MIDI pitch bend, -1..+1.
inline Keyboard701::Controls keyboard(const float* p, float midiBend)
{
    using namespace pi700;
    Keyboard701::Controls c;
    c.pitch = p[kb_pitch];
    c.bender = p[kb_bender];
    c.midiBend = midiBend;
    c.bendRange = detail::position(p, kb_bendrange, 3);
    c.portamento = detail::second(p, kb_portaon);
    c.glide = p[kb_porta];
    return c;
}

inline Sequencer700::Controls sequencer(const float* p)
{
    using namespace pi700;
    // Each step's A, B, C, DIVIDE and FINE follow one another, and so do the HOLD switches.
    constexpr int kStride = step2_a - step1_a;
    static_assert(kStride == 5 && step12_fine == step1_a + 59 && step12_hold == step1_hold + 11);
    Sequencer700::Controls c;
    for (std::size_t k = 0; k < Sequencer700::kSteps; ++k)
    {
        const int step = static_cast<int>(k);
        const float* s = p + step1_a + kStride * step;
        c.a[k] = s[0];
        c.b[k] = s[1];
        c.c[k] = s[2];
        c.divide[k] = num700::switchPosition(s[3], 5);
        c.fine[k] = s[4];
        c.hold[k] = detail::second(p, step1_hold + step);
    }
    c.range[0] = detail::position(p, par_range_a, 2);
    c.range[1] = detail::position(p, par_range_b, 2);
    c.range[2] = detail::position(p, par_range_c, 2);
    c.clockRate = p[clk_rate];
    c.clockX10 = detail::position(p, clk_range, 1) == 0;
    c.clockWidth = p[clk_pw];
    c.mode = detail::position(p, ser_mode, 3);
    c.repeat = detail::second(p, ser_repeat);
    c.count = detail::position(p, ser_steps, Sequencer700::kSteps - 1) + 1;
    return c;
}

// osc: 0 VCO1, 1 VCO2, 2 VCO3.
inline Vco700::Controls vco(const float* p, int osc)
{
    using namespace pi700;
    struct Ids
    {
        int range, pitch, fine, pw, wave, keycv, sync, mod[3], att[3];
    };
    static constexpr Ids ids[3] = {
        {vco1_range, vco1_pitch, vco1_fine, vco1_pw, vco1_wave, vco1_keycv, -1,
         {vco1_mod1, vco1_mod2, -1}, {vco1_att1, vco1_att2, -1}},
        {vco2_range, vco2_pitch, vco2_fine, vco2_pw, vco2_wave, vco2_keycv, vco2_syncmode,
         {vco2_mod1, vco2_mod2, vco2_mod3}, {vco2_att1, vco2_att2, vco2_att3}},
        {vco3_range, vco3_pitch, vco3_fine, vco3_pw, vco3_wave, vco3_keycv, vco3_syncmode,
         {vco3_mod1, vco3_mod2, vco3_mod3}, {vco3_att1, vco3_att2, vco3_att3}},
    };
    const Ids& id = ids[osc < 0 ? 0 : (osc > 2 ? 2 : osc)];

    Vco700::Controls c;
    c.basePitch = Vco700::basePitch(detail::position(p, id.range, 5), p[id.pitch], p[id.fine]);
    c.pulseWidth = Vco700::pulseWidth(p[id.pw]);
    c.wave = detail::position(p, id.wave, 3);
    c.keyGain = detail::position(p, id.keycv, 1) == 0 ? 1.0f : 0.0f;
    c.strongSync = id.sync < 0 || detail::position(p, id.sync, 1) == 0;
    c.pwmAmount = osc == 0 ? 0.1f * p[vco1_pwm] : 0.0f;
    for (int m = 0; m < 3; ++m)
        c.amount[m] = id.mod[m] < 0 ? 0.0f : p[id.mod[m]] * Vco700::attenuator(p[id.att[m]]);
    return c;
}

inline RingMod700::Controls ringMod(const float* p)
{
    using namespace pi700;
    RingMod700::Controls c;
    c.x = detail::position(p, rm_x, 3);
    c.y = detail::position(p, rm_y, 3);
    return c;
}

// filter: 0 VCF1, 1 VCF2. VCF1's model (0 the 703E ladder, 1 the 703A) and its 703A mode are
// settings, not panel controls.
inline vcf700::Controls vcf(const float* p, int filter, int vcf1Model, int vcf1Mode)
{
    using namespace pi700;
    static constexpr int kIds[2][11] = {
        {vcf1_cutoff, vcf1_lvl1, vcf1_lvl2, vcf1_lvl3, vcf1_lvl4, vcf1_lvl5, vcf1_mod1, vcf1_mod2, vcf1_mod3, vcf1_mod4, vcf1_adsr},
        {vcf2_cutoff, vcf2_lvl1, vcf2_lvl2, vcf2_lvl3, vcf2_lvl4, vcf2_lvl5, vcf2_mod1, vcf2_mod2, vcf2_mod3, vcf2_mod4, vcf2_adsr}};
    const bool first = filter == 0;
    const int* id = kIds[first ? 0 : 1];
    vcf700::Controls c;
    c.baseCutoff = vcf700::baseCutoff(p[id[0]]);
    for (int k = 0; k < 5; ++k)
        c.level[k] = p[id[1 + k]];
    for (int k = 0; k < 4; ++k)
        c.mod[k] = p[id[6 + k]];
    c.adsr = p[id[10]] > 0.5f ? 1 : 0;
    c.resonance = p[first ? vcf1_res : vcf2_res];
    c.ladder = first && vcf1Model == 0;
    c.mode = first ? vcf1Mode : detail::position(p, vcf2_mode, 2);
    return c;
}

// n: 0 ADSR1 or VCA1, 1 ADSR2 or VCA2.
inline Adsr700::Controls adsr(const float* p, int n)
{
    using namespace pi700;
    static constexpr int kIds[2][6] = {{adsr1_a, adsr1_d, adsr1_s, adsr1_r, adsr1_mode, adsr1_time},
                                       {adsr2_a, adsr2_d, adsr2_s, adsr2_r, adsr2_mode, adsr2_time}};
    const int* id = kIds[n == 0 ? 0 : 1];
    Adsr700::Controls c;
    c.attack = p[id[0]];
    c.decay = p[id[1]];
    c.sustain = p[id[2]];
    c.release = p[id[3]];
    c.mode = detail::position(p, id[4], 2);
    c.tenth = detail::second(p, id[5]);
    return c;
}

inline Vca700::Controls vca(const float* p, int n)
{
    using namespace pi700;
    static constexpr int kIds[2][8] = {
        {vca1_lvl1, vca1_lvl2, vca1_lvl3, vca1_mod1, vca1_mod2, vca1_gain, vca1_exp, vca1_adsr},
        {vca2_lvl1, vca2_lvl2, vca2_lvl3, vca2_mod1, vca2_mod2, vca2_gain, vca2_exp, vca2_adsr}};
    const int* id = kIds[n == 0 ? 0 : 1];
    Vca700::Controls c;
    c.level1 = p[id[0]];
    c.level2 = p[id[1]];
    c.level3 = p[id[2]];
    c.envAmount = p[id[3]];
    c.cvAmount = p[id[4]];
    c.gain = p[id[5]];
    c.expLaw = detail::second(p, id[6]);
    c.adsr2 = detail::second(p, id[7]);
    return c;
}

inline AmpChain700::Controls ampChain(const float* p)
{
    using namespace pi700;
    AmpChain700::Controls c;
    c.range = detail::position(p, amp_range, 2);
    c.gain = p[amp_gain];
    c.lagSeconds = AmpChain700::lagTime(p[int_lag]);
    return c;
}

inline Mixer700::Controls mixer(const float* p)
{
    using namespace pi700;
    Mixer700::Controls c;
    c.level1 = p[mix_lvl1];
    c.level2 = p[mix_lvl2];
    c.level3 = p[mix_lvl3];
    return c;
}

// n: 0 LFO1, 1 LFO2.
inline Lfo700::Controls lfo(const float* p, int n)
{
    using namespace pi700;
    const bool first = n == 0;
    Lfo700::Controls c;
    c.frequency = p[first ? lfo1_freq : lfo2_freq];
    c.wave = detail::position(p, first ? lfo1_wave : lfo2_wave, 3);
    c.keyTrigger = detail::position(p, first ? lfo1_keytrig : lfo2_keytrig, 1) == 0;
    c.delayed = first;
    c.pulse = !first;
    if (first)
        c.delay = p[lfo1_delay];
    else
        c.pulseWidth = p[lfo2_pw];
    return c;
}

inline SampleHold700::Controls sampleHold(const float* p)
{
    using namespace pi700;
    SampleHold700::Controls c;
    c.internalClock = detail::second(p, sh_clock);
    c.rate = p[sh_rate];
    c.source = detail::position(p, sh_mode, 2);
    return c;
}

inline PulseShaper700::Controls pulseShaper(const float* p)
{
    using namespace pi700;
    PulseShaper700::Controls c;
    c.threshold = p[pshaper_thr];
    c.time = p[pshaper_time];
    return c;
}

// The voltage processor's output, volts (its + jack; the - jack is the negative).
inline float voltageProcessor(const float* p) { return 10.0f * p[pi700::vp_level]; }

inline StdOsc700::Controls stdOsc(const float* p)
{
    using namespace pi700;
    StdOsc700::Controls c;
    c.level = p[std_level];
    c.frequency = detail::position(p, std_freq, StdOsc700::kSinePosition);
    c.dest = detail::position(p, std_dest, StdOsc700::kRight);
    return c;
}

inline Reverb700::Controls reverb(const float* p)
{
    using namespace pi700;
    Reverb700::Controls c;
    c.level1 = p[rev_lvl1];
    c.level2 = p[rev_lvl2];
    c.level3 = p[rev_lvl3];
    return c;
}

inline PanMixer700::Controls panMixer(const float* p)
{
    using namespace pi700;
    static constexpr int kLevel[PanMixer700::kChannels] = {pan_lvl1, pan_lvl2, pan_lvl3};
    static constexpr int kPos[PanMixer700::kChannels] = {pan_pos1, pan_pos2, pan_pos3};
    PanMixer700::Controls c;
    for (int k = 0; k < PanMixer700::kChannels; ++k)
    {
        c.level[k] = p[kLevel[k]];
        c.pan[k] = p[kPos[k]];
    }
    return c;
}

inline Phaser700::Controls phaser(const float* p)
{
    using namespace pi700;
    Phaser700::Controls c;
    c.level1 = p[ps_lvl1];
    c.level2 = p[ps_lvl2];
    c.resonance = p[ps_res];
    c.intensity = p[ps_int];
    c.autoSweep = detail::position(p, ps_auto, 1) == 0;
    c.speed = p[ps_speed];
    return c;
}

// outputGain: the linear gain of the "output" setting.
inline OutputStage700::Controls outputStage(const float* p, float outputGain)
{
    using namespace pi700;
    OutputStage700::Controls c;
    c.monitor = p[monitor];
    c.power = detail::position(p, power, 1) == 0;
    c.outputGain = outputGain;
    return c;
}
} // namespace panel700
