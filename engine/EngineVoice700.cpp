// One voice for one oversampled sample: envelopes, drift, the three VCOs, ring modulator, both
// filters, both VCAs, then amplifier, envelope follower, integrator and mixer. A voice reads only
// its own slot of per-voice jacks (or slot 0 of shared ones), so voices are independent.
#include "engine/Engine700.h"

#include "engine/VcfControls700.h"

using namespace jk700;

void Engine700::voiceTick(int v, bool firstSubSample, float lfo1Out)
{
    Voice700& voice = voices[v];
    const auto& slot = keyboard.slots[v];
    auto& jv = jackValues;

    // Envelopes first: VCO2's modulation and the filters and VCAs read them this sample.
    static constexpr int kGateIn[2] = {adsr1_gate, adsr2_gate};
    static constexpr int kEnvOut[2] = {adsr1_out, adsr2_out};
    float env[2];
    for (int n = 0; n < 2; ++n)
    {
        const auto& c = adsrControls[n];
        const bool gate = c.gate(slot.gate, readVoice(kGateIn[n], v), settings.manualGate);
        env[n] = voice.adsr[n].process(c, gate, c.retrigger(firstSubSample, slot.triggerEdge));
        jv[kEnvOut[n]][v] = env[n];
    }

    // Every oscillator follows CV1 of its slot (the lowest key in Duo); CV2 only by cable.
    const float keyCv = jv[kb_cv1][v];
    const float sources[3][2] = {
        {readVoice(vco1_ext, v), 0.0f},
        {env[0], readVoice(vco2_ext, v)},
        {jv[sh_out][0], readVoice(vco3_ext, v)},
    };
    static constexpr int kSync[3] = {-1, vco2_sync, vco3_sync};
    static constexpr int kOut[3] = {vco1_sine, vco2_sine, vco3_sine};
    const bool tick = voice.controlTick(controlPeriod);
    if (tick)
        voice.drift.process(driftControls, settings.drift); // slow: once per control tick
    for (int k = 0; k < 3; ++k)
    {
        const unsigned waves = reach.vcoWaves[k];
        ControlRamp700& increment = voice.increment[k];
        if (waves == 0)
        {
            increment.rest();
            continue;
        }
        Vco700& osc = voice.osc[k];
        const auto& c = vcoControls[k];
        if (increment.due(tick, audioRatePitch[k]))
        {
            const float pitch = c.pitch(keyCv, voice.drift.offset[k], lfo1Out, sources[k][0], sources[k][1]);
            increment.set(Vco700::increment(pitch, fo), audioRatePitch[k], invControlPeriod);
        }
        const float pwm = k == 0 ? readVoice(vco1_pwm, v) : 0.0f;
        const bool synced = kSync[k] >= 0 && routes[kSync[k]] >= 0;
        osc.advance(c, increment.next(), pwm, synced ? readVoice(kSync[k], v) : 0.0f, synced, waves);
        jv[kOut[k]][v] = osc.sine;
        jv[kOut[k] + 1][v] = osc.tri;
        jv[kOut[k] + 2][v] = osc.saw;
        jv[kOut[k] + 3][v] = osc.pulse;
    }

    const float white = noise.white;
    const float ring = reach.ring ? voice.ring.process(ringControls, voice.osc[0].selected, voice.osc[1].selected,
                                                       voice.osc[2].selected, white, readVoice(rm_x, v), readVoice(rm_y, v))
                                  : 0.0f;
    jv[rm_out][v] = ring;
    if (v == 0)
        ringLamp = RingMod700::display(ring, ringLamp, lampFade);

    filtersTick(v, tick, keyCv, env, lfo1Out, white);

    // The two VCAs, then the utility chain that hangs off them by cable or normal.
    static constexpr int kVcaIn[2] = {vca1_in, vca2_in};
    static constexpr int kVcaCv[2] = {vca1_cv, vca2_cv};
    static constexpr int kVcaOut[2] = {vca1_out, vca2_out};
    float vcaOut[2];
    for (int n = 0; n < 2; ++n)
    {
        if (!reach.vca[n])
        {
            vcaOut[n] = 0.0f;
            if (v == 0)
                vca[n].updateLamps(0.0f, 0.0f, lampFade);
            continue;
        }
        const float signal = vca[n].signal(jv[vcf1_out][v], jv[vcf2_out][v], readVoice(kVcaIn[n], v));
        vcaOut[n] = vca[n].process(signal, vca[n].control(env[0], env[1], readVoice(kVcaCv[n], v)));
        jv[kVcaOut[n]][v] = vcaOut[n];
        if (v == 0)
            vca[n].updateLamps(signal, vcaOut[n], lampFade);
    }
    voice.vca1Out = vcaOut[0];
    voice.vca2Out = vcaOut[1];

    if (reach.amp)
        jv[amp_out][v] = AmpChain700::amp(ampControls, readVoice(amp_in, v));
    if (reach.follower)
        jv[ef_out][v] = voice.chain.follow(ampControls, readVoice(ef_in, v)); // normal: this amp
    if (reach.integrator)
        jv[int_out][v] = voice.chain.integrate(ampControls, readVoice(int_in, v)); // normal: this follower
    if (v == 0)
        followerLamp = reach.follower ? AmpChain700::followerLamp(jv[ef_out][0]) : 0.0f;
    if (reach.mixer)
        mixer.process(readVoice(mix_in1, v), readVoice(mix_in2, v), readVoice(mix_in3, v), jv[mix_out][v], jv[mix_inv][v]);
}

// A resting voice (both envelopes at rest, no key, no manual gate) sleeps where decideReach allows
// it: its VCAs would give 0 V. The envelopes wake it the sample its key returns.
bool Engine700::asleep(int v) const
{
    const Voice700& voice = voices[v];
    return reach.voicesSleep && voice.adsr[0].stage == adsr700::kIdle && voice.adsr[1].stage == adsr700::kIdle
        && !keyboard.slots[v].gate && !settings.manualGate;
}

// VCF1 (the 703E ladder or the 703A state-variable filter) and VCF2 (always state-variable), each
// with its five-input mixer and four cutoff modulations. The 2e-4 of white noise in each mix is the
// trace of hiss that lets a resonant filter start oscillating on its own.
void Engine700::filtersTick(int v, bool tick, float keyCv, const float* env, float lfo1Out, float white)
{
    Voice700& voice = voices[v];
    auto& jv = jackValues;
    const float sel[3] = {voice.osc[0].selected, voice.osc[1].selected, voice.osc[2].selected};

    static constexpr int kIn[2] = {vcf1_in, vcf2_in};
    static constexpr int kCv[2] = {vcf1_cv, vcf2_cv};
    static constexpr int kOut[2] = {vcf1_out, vcf2_out};
    const float fourth[2] = {white, jv[rm_out][v]};
    float out[2];
    for (int f = 0; f < 2; ++f)
    {
        if (!reach.vcf[f])
        {
            jv[kOut[f]][v] = 0.0f;
            if (v == 0)
            {
                vcfOverload[f] = vcf700::overloadLamp(vcfOverload[f], 0.0f, lampFade);
                vcfSignal[f] = vcf700::signalLamp(vcfSignal[f], 0.0f, lampFade);
            }
            voice.warp[f].rest();
            continue;
        }
        const auto& c = filterControls[f];
        const float sum = sel[0] * c.level[0] + sel[1] * c.level[1] + sel[2] * c.level[2]
                        + fourth[f] * c.level[3] + readVoice(kIn[f], v) * c.level[4] + 2e-4f * white;
        ControlRamp700& warp = voice.warp[f];
        if (warp.due(tick, audioRateCutoff[f]))
        {
            const float hz = vcf700::cutoffHz(c.baseCutoff + c.mod[0] * keyCv + c.mod[1] * env[c.adsr]
                                              + c.mod[2] * lfo1Out + c.mod[3] * readVoice(kCv[f], v));
            warp.set(num700::prewarp(hz, fo), audioRateCutoff[f], invControlPeriod);
        }
        const float g = warp.next();
        if (f == 0 && settings.vcf1Model == 0)
            out[f] = voice.ladder.processWarped(
                sum, g, Ladder703E::feedbackAmount(readVoice(vcf1_rescv, v), params[pi700::vcf1_res]));
        else if (f == 0)
            out[f] = voice.svf1.processWarped(sum, g, params[pi700::vcf1_res], settings.vcf1Mode);
        else
            out[f] = voice.svf2.processWarped(sum, g, params[pi700::vcf2_res],
                                              num700::switchPosition(params[pi700::vcf2_mode], 2));
        jv[kOut[f]][v] = out[f];
        if (v == 0)
        {
            vcfOverload[f] = vcf700::overloadLamp(vcfOverload[f], sum, lampFade);
            vcfSignal[f] = vcf700::signalLamp(vcfSignal[f], out[f], lampFade);
        }
    }
}

// Voice 0 asleep: its lamps fade as they would with the voice silent.
void Engine700::restLamps()
{
    ringLamp = RingMod700::display(0.0f, ringLamp, lampFade);
    for (int f = 0; f < 2; ++f)
    {
        vcfOverload[f] = vcf700::overloadLamp(vcfOverload[f], 0.0f, lampFade);
        vcfSignal[f] = vcf700::signalLamp(vcfSignal[f], 0.0f, lampFade);
    }
    for (auto& amp : vca)
        amp.updateLamps(0.0f, 0.0f, lampFade);
}
