// Work only where it is heard. Once per call of render, from the cables and the level knobs, the
// engine decides which per-voice modules can reach anything: an oscillator computes only the
// waveforms that are selected into a mix it feeds or patched out, and a filter, VCA, the ring
// modulator, the amplifier chain or the mixer whose output nobody reads is not run at all. A
// module left out contributes nothing (its level knobs are at zero and no cable leaves it), so the
// sound is the same bit for bit. A voice whose envelopes rest and whose VCAs are shut sleeps until
// its key comes back: its VCAs give exactly 0 V then, which is what it would have given awake.
#include "engine/Engine700.h"

using namespace jk700;

void Engine700::decideReach()
{
    using namespace pi700;
    const float* p = params;
    Reach& r = reach;
    if (!skipUnheard)
    {
        r = Reach{};
        return;
    }

    // A VCA sum is heard through the pan and phaser normals and the reverb send.
    static constexpr int kPanIn[2] = {pan_in1, pan_in2}, kPanLvl[2] = {pan_lvl1, pan_lvl2};
    static constexpr int kPsIn[2] = {ps_in1, ps_in2}, kPsLvl[2] = {ps_lvl1, ps_lvl2};
    static constexpr int kRevLvl[2] = {rev_lvl1, rev_lvl2};
    static constexpr int kVcaOut[2] = {vca1_out, vca2_out};
    // A VCA whose three input levels are all at zero gives exactly 0 V: it need not run either.
    static constexpr int kVcaInLvl[2][3] = {{vca1_lvl1, vca1_lvl2, vca1_lvl3}, {vca2_lvl1, vca2_lvl2, vca2_lvl3}};
    for (int n = 0; n < 2; ++n)
        r.vca[n] = (routedFrom[kVcaOut[n]] || p[kRevLvl[n]] != 0.0f
                    || (routes[kPanIn[n]] < 0 && p[kPanLvl[n]] != 0.0f)
                    || (routedFrom[ps_out] && routes[kPsIn[n]] < 0 && p[kPsLvl[n]] != 0.0f))
                && (p[kVcaInLvl[n][0]] != 0.0f || p[kVcaInLvl[n][1]] != 0.0f || p[kVcaInLvl[n][2]] != 0.0f);

    // VCAn's first two inputs are VCF1 and VCF2.
    static constexpr int kVcaLvl[2][2] = {{vca1_lvl1, vca2_lvl1}, {vca1_lvl2, vca2_lvl2}};
    static constexpr int kVcfOut[2] = {vcf1_out, vcf2_out};
    for (int f = 0; f < 2; ++f)
        r.vcf[f] = routedFrom[kVcfOut[f]] || (r.vca[0] && p[kVcaLvl[f][0]] != 0.0f)
                || (r.vca[1] && p[kVcaLvl[f][1]] != 0.0f);

    r.ring = routedFrom[rm_out] || (r.vcf[1] && p[vcf2_lvl4] != 0.0f);

    static constexpr int kVcfLvl[2][3] = {{vcf1_lvl1, vcf1_lvl2, vcf1_lvl3}, {vcf2_lvl1, vcf2_lvl2, vcf2_lvl3}};
    static constexpr int kFirstOut[3] = {vco1_sine, vco2_sine, vco3_sine};
    for (int k = 0; k < 3; ++k)
    {
        unsigned waves = 0;
        for (int w = 0; w < 4; ++w)
            if (routedFrom[kFirstOut[k] + w])
                waves |= Vco700::wave(w);
        const bool intoRing = r.ring && (ringControls.x == k || (k < 2 && ringControls.y == k));
        const bool intoFilter = (r.vcf[0] && p[kVcfLvl[0][k]] != 0.0f) || (r.vcf[1] && p[kVcfLvl[1][k]] != 0.0f);
        if (intoRing || intoFilter)
            waves |= Vco700::wave(vcoControls[k].wave);
        r.vcoWaves[k] = waves;
    }

    // The utility chain: an unpatched follower listens to the amp, an unpatched integrator to the
    // follower.
    r.integrator = routedFrom[int_out];
    r.follower = routedFrom[ef_out] || (r.integrator && routes[int_in] < 0);
    r.amp = routedFrom[amp_out] || (r.follower && routes[ef_in] < 0);
    r.mixer = routedFrom[mix_out] || routedFrom[mix_inv];

    // The envelopes: heard by cable, by a running VCA or filter through its ADSR knob (whichever
    // envelope it selects), or by a running oscillator through a modulation knob.
    for (int n = 0; n < 2; ++n)
    {
        bool heard = routedFrom[n == 0 ? adsr1_out : adsr2_out];
        for (int k = 0; k < 2; ++k)
            heard = heard || (r.vca[k] && vca[k].envelopeAmount() != 0.0f && vca[k].envelopeSelected() == n)
                 || (r.vcf[k] && filterControls[k].mod[1] != 0.0f && filterControls[k].adsr == n);
        r.adsr[n] = heard || pitchHears(n == 0 ? adsr1_out : adsr2_out);
    }

    r.voicesSleep = voicesCanSleep();

    // The shared sources. Running oscillators hear LFO1 and the S&H through their modulation
    // knobs, every running filter hears LFO1 through its own, and the S&H may sample LFO1.
    r.sampleHold = routedFrom[sh_out] || routedFrom[sh_clkout] || pitchHears(sh_out);
    bool lfo1 = routedFrom[lfo1_out] || (r.sampleHold && sampleHold.samplesLfo1()) || pitchHears(lfo1_out);
    for (int f = 0; f < 2; ++f)
        lfo1 = lfo1 || (r.vcf[f] && filterControls[f].mod[2] != 0.0f);
    r.lfo1 = lfo1;
    r.lfo2 = routedFrom[lfo2_out];
    r.pink = routedFrom[noise_pink];
    r.reverb = routedFrom[rev_out] || (routes[pan_in3] < 0 && p[pan_lvl3] != 0.0f);

    // The phaser is heard only through its output jack.
    r.phaser = routedFrom[ps_out];
}

// Whether a running oscillator hears this output through one of its modulation knobs, as the
// voice's wiring declares them (VoiceWiring700.h). Asked once the waveforms are decided.
bool Engine700::pitchHears(int output) const
{
    for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m)
        {
            const wiring700::Source& s = wiring700::kVcoPitch[k][m];
            if (reach.vcoWaves[k] != 0 && vcoControls[k].amount[m] != 0.0f && !s.byCable && s.jack == output)
                return true;
        }
    return false;
}

// A resting voice may sleep when nothing it makes is heard except through its VCAs (and its
// envelopes, which rest at 0 V): each VCA must shut at 0 V of envelope, so no gain knob and no
// control cable; no envelope may wait for a gate cable; and no other output of the voice's modules
// may leave the voice, except into the inputs of the voice's own modules.
bool Engine700::voicesCanSleep() const
{
    using namespace pi700;
    const float* p = params;
    if (p[vca1_gain] != 0.0f || p[vca2_gain] != 0.0f)
        return false;
    for (int cv : {int(vca1_cv), int(vca2_cv)})
        if (routes[cv] >= 0)
            return false;
    static constexpr int kGateIn[2] = {adsr1_gate, adsr2_gate};
    for (int n = 0; n < 2; ++n)
        if (adsrControls[n].mode == adsr700::kExtGate && routes[kGateIn[n]] >= 0)
            return false;
    return voiceCablesStayInside;
}

// Whether every cable that leaves a voice's modules (other than its envelopes and VCAs, which rest
// at 0 V) goes into an input of the voice's own modules. Decided when the cables change.
bool Engine700::cablesStayInVoices() const
{
    for (int dst = 0; dst < kNumJacks; ++dst)
    {
        const int src = routes[dst];
        if (!has(src, kMadeInVoice) || has(src, kRestsAtZero))
            continue;
        if (!(jacks[dst].voice && jacks[dst].kind == kInput))
            return false;
    }
    return true;
}
