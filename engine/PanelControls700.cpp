/*
 * Turns the console's flat array of panel values into the Controls structs the modules take, one
 * function per module. Each function looks values up by parameter id, rounds switches to a
 * position, copies most knobs as they are and returns the struct by value; nothing is kept between
 * calls, so their order does not matter. Switches are held within their range whatever the array
 * contains, but knob values are not limited here. The array must reach every id that a function
 * reads.
 */
#include "engine/PanelControls700.h"

#include "engine/Numeric700.h"
#include "engine/ParamIndex700.h"

using namespace pi700;

namespace
{
// The result can index a table of top + 1 entries: with top 3, a value of 1.5 gives 2 and 7 gives
// 3.
int position(const float* params, int id, int top) { return num700::switchPosition(params[id], top); }
// The switch flips at 0.5: 0.49 gives false, 0.5 rounds up and gives true.
bool second(const float* params, int id) { return position(params, id, 1) == 1; }
} // namespace

namespace panel700
{
Keyboard701::Controls keyboard(const float* p, float midiBend)
{
    Keyboard701::Controls c;
    c.pitch = p[kb_pitch];
    c.bender = p[kb_bender];
    // The bend is no panel value, so the caller supplies it; it is passed on without a clamp.
    c.midiBend = midiBend;
    c.bendRange = position(p, kb_bendrange, 3);
    c.portamento = second(p, kb_portaon);
    c.glide = p[kb_porta];
    return c;
}

Sequencer700::Controls sequencer(const float* p)
{
    // Each step's A, B, C, DIVIDE and FINE follow one another, and so do the HOLD switches.
    constexpr int kStride = step2_a - step1_a;
    // The loop finds every step by arithmetic from step 1, so the layout is checked at build time:
    // the twelfth step starts at 11 * 5 = 55 and its FINE sits at 55 + 4 = 59. Two ids swapped
    // within a step would still pass.
    static_assert(kStride == 5 && step12_fine == step1_a + 59 && step12_hold == step1_hold + 11);
    Sequencer700::Controls c;
    for (int k = 0; k < Sequencer700::kSteps; ++k)
    {
        const float* s = p + step1_a + kStride * k;
        Sequencer700::Step& step = c.steps[k];
        step.a = s[0];
        step.b = s[1];
        step.c = s[2];
        // s[3] is already a value, while position() expects an id.
        step.divide = num700::switchPosition(s[3], 5);
        step.fine = s[4];
        step.hold = second(p, step1_hold + k);
    }
    c.range[0] = position(p, par_range_a, 2);
    c.range[1] = position(p, par_range_b, 2);
    c.range[2] = position(p, par_range_c, 2);
    c.clockRate = p[clk_rate];
    // Position 0 is the x10 setting, hence the comparison with 0 instead of second().
    c.clockX10 = position(p, clk_range, 1) == 0;
    c.clockWidth = p[clk_pw];
    c.mode = position(p, ser_mode, 3);
    c.repeat = second(p, ser_repeat);
    // Positions count from 0 and steps from 1, so the count runs from 1 to kSteps and is never 0.
    c.count = position(p, ser_steps, Sequencer700::kSteps - 1) + 1;
    return c;
}

Vco700::Controls vco(const float* p, int osc)
{
    struct Ids
    {
        // Parameter ids of one oscillator, so one body serves all three. -1 marks a control it
        // lacks and must be tested before it is used as an index.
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
    c.basePitch = Vco700::basePitch(position(p, id.range, 5), p[id.pitch], p[id.fine]);
    c.pulseWidth = Vco700::pulseWidth(p[id.pw]);
    c.wave = position(p, id.wave, 3);
    c.keyGain = position(p, id.keycv, 1) == 0 ? 1.0f : 0.0f;
    // The id is tested first, so p[-1] is never read; VCO1, without a sync switch, reports strong
    // sync.
    c.strongSync = id.sync < 0 || position(p, id.sync, 1) == 0;
    c.pwmAmount = osc == 0 ? 0.1f * p[vco1_pwm] : 0.0f;
    // Each depth is the modulation knob times its attenuator's factor. The -1 entries of mod and
    // att stand at the same place, so testing mod guards both.
    for (int m = 0; m < 3; ++m)
        c.amount[m] = id.mod[m] < 0 ? 0.0f : p[id.mod[m]] * Vco700::attenuator(p[id.att[m]]);
    return c;
}

RingMod700::Controls ringMod(const float* p)
{
    RingMod700::Controls c;
    c.x = position(p, rm_x, 3);
    c.y = position(p, rm_y, 3);
    return c;
}

vcf700::Controls vcf(const float* p, int filter, int vcf1Model, int vcf1Mode)
{
    // Column order matters to the offsets below: 0 cutoff, 1 to 5 input levels, 6 to 9 modulation
    // amounts, 10 the envelope switch.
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
    // Exactly 0.5 gives 0 here, whereas position() would round it up to 1.
    c.adsr = p[id[10]] > 0.5f ? 1 : 0;
    c.resonance = p[first ? vcf1_res : vcf2_res];
    c.ladder = first && vcf1Model == 0;
    // vcf1Mode is passed on unchecked; only the second filter's mode comes from the panel and is
    // held to 0..2.
    c.mode = first ? vcf1Mode : position(p, vcf2_mode, 2);
    return c;
}

Adsr700::Controls adsr(const float* p, int n)
{
    static constexpr int kIds[2][6] = {{adsr1_a, adsr1_d, adsr1_s, adsr1_r, adsr1_mode, adsr1_time},
                                       {adsr2_a, adsr2_d, adsr2_s, adsr2_r, adsr2_mode, adsr2_time}};
    // Any n but 0 picks the second row, so the index stays inside the table.
    const int* id = kIds[n == 0 ? 0 : 1];
    Adsr700::Controls c;
    c.attack = p[id[0]];
    c.decay = p[id[1]];
    c.sustain = p[id[2]];
    c.release = p[id[3]];
    c.mode = position(p, id[4], 2);
    c.tenth = second(p, id[5]);
    return c;
}

Vca700::Controls vca(const float* p, int n)
{
    // Columns 0 to 5 are knobs, copied unchanged; 6 and 7 are two-position switches.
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
    c.expLaw = second(p, id[6]);
    c.adsr2 = second(p, id[7]);
    return c;
}

AmpChain700::Controls ampChain(const float* p)
{
    AmpChain700::Controls c;
    c.range = position(p, amp_range, 2);
    c.gain = p[amp_gain];
    c.lagSeconds = AmpChain700::lagTime(p[int_lag]);
    return c;
}

Mixer700::Controls mixer(const float* p)
{
    Mixer700::Controls c;
    c.level1 = p[mix_lvl1];
    c.level2 = p[mix_lvl2];
    c.level3 = p[mix_lvl3];
    return c;
}

Lfo700::Controls lfo(const float* p, int n)
{
    const bool first = n == 0;
    Lfo700::Controls c;
    c.frequency = p[first ? lfo1_freq : lfo2_freq];
    c.wave = position(p, first ? lfo1_wave : lfo2_wave, 3);
    c.keyTrigger = position(p, first ? lfo1_keytrig : lfo2_keytrig, 1) == 0;
    // These two flags go with the branch below, which fills only the field this LFO has a knob for
    // and leaves the other as the struct was created.
    c.delayed = first;
    c.pulse = !first;
    if (first)
        c.delay = p[lfo1_delay];
    else
        c.pulseWidth = p[lfo2_pw];
    return c;
}

SampleHold700::Controls sampleHold(const float* p)
{
    SampleHold700::Controls c;
    c.internalClock = second(p, sh_clock);
    c.rate = p[sh_rate];
    c.source = position(p, sh_mode, 2);
    return c;
}

PulseShaper700::Controls pulseShaper(const float* p)
{
    PulseShaper700::Controls c;
    c.threshold = p[pshaper_thr];
    c.time = p[pshaper_time];
    return c;
}

// A knob at 0.25 gives 2.5 V.
float voltageProcessor(const float* p) { return 10.0f * p[vp_level]; }

StdOsc700::Controls stdOsc(const float* p)
{
    StdOsc700::Controls c;
    c.level = p[std_level];
    c.frequency = position(p, std_freq, StdOsc700::kSinePosition);
    c.dest = position(p, std_dest, StdOsc700::kRight);
    return c;
}

Reverb700::Controls reverb(const float* p)
{
    Reverb700::Controls c;
    c.level1 = p[rev_lvl1];
    c.level2 = p[rev_lvl2];
    c.level3 = p[rev_lvl3];
    return c;
}

PanMixer700::Controls panMixer(const float* p)
{
    // Both lists need an id per channel: if kChannels grew, the missing entries would be 0 and
    // quietly read parameter 0.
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

Phaser700::Controls phaser(const float* p)
{
    Phaser700::Controls c;
    c.level1 = p[ps_lvl1];
    c.level2 = p[ps_lvl2];
    c.resonance = p[ps_res];
    c.intensity = p[ps_int];
    c.autoSweep = position(p, ps_auto, 1) == 0;
    c.speed = p[ps_speed];
    return c;
}

OutputStage700::Controls outputStage(const float* p, float outputGain)
{
    OutputStage700::Controls c;
    c.monitor = p[monitor];
    // Position 0 means on, so an array of zeros leaves the power on.
    c.power = position(p, power, 1) == 0;
    c.outputGain = outputGain;
    return c;
}
} // namespace panel700
