// The voices for one oversampled sample, written once for one voice (T = float) and for voices
// side by side (T = a batch of lanes): envelopes, drift, the three VCOs, ring modulator, both
// filters, both VCAs, then amplifier, envelope follower, integrator and mixer. A voice reads only
// its own slot of per-voice jacks (or slot 0 of shared ones), so voices are independent and run
// side by side: each module runs for a group of voices before the next one, in the same order a
// voice alone runs them. Lanes whose voice sleeps or is not in use compute along but write nothing
// (lanes700::put), so a group sounds exactly like its voices one by one. The envelopes, the
// oscillators' pitch and the filters' cutoff coefficients, the follower and the integrator step
// voice by voice inside the group. Included by the files that instantiate it for each instruction
// set.
#pragma once

#include "engine/Engine700.h"
#include "engine/VcfControls700.h"

template <class T>
T Engine700::readLanes(int jack, int v0) const
{
    if constexpr (lanes700::Traits<T>::width == 1)
        return readVoice(jack, v0);
    const Input& in = inputs[jack];
    return in.voiceMask != 0 ? lanes700::load<T>(in.at + v0) : T(in.at[0]);
}

template <class T>
void Engine700::voicesTick(int v0, lanes700::MaskOf<T> live, bool firstSubSample, float lfo1Out)
{
    using namespace jk700;
    constexpr int kWidth = lanes700::Traits<T>::width;
    auto& jv = jackValues;

    // Envelopes first: VCO2's modulation and the filters and VCAs read them this sample.
    using Mask = lanes700::MaskOf<T>;
    static constexpr int kGateIn[2] = {adsr1_gate, adsr2_gate};
    static constexpr int kEnvOut[2] = {adsr1_out, adsr2_out};
    T env[2];
    for (int n = 0; n < 2; ++n)
    {
        if (!reach.adsr[n])
        {
            env[n] = T(0.0f); // nobody reads it
            continue;
        }
        const auto& c = adsrCoefs[n];
        const Mask gate = (c.mode == adsr700::kExtGate ? readLanes<T>(kGateIn[n], v0) >= T(5.0f)
                                                       : lanes700::loadFlag<T>(keyGate + v0))
                       || Mask(given.manualGate);
        const Mask retrigger = c.retrigger(firstSubSample, true) ? lanes700::loadFlag<T>(keyEdge + v0) : Mask(false);
        auto st = envelopes.load<T>(n, v0);
        env[n] = st.step(c, gate, retrigger);
        envelopes.put(n, v0, st, live);
        lanes700::put(jv[kEnvOut[n]] + v0, env[n], live);
    }

    // The drift steps on the voice's control ticks.
    tickVoices = 0;
    for (unsigned each = groupVoices(v0, kWidth); each != 0; each &= each - 1)
    {
        const int v = lowestVoice(each);
        if (voices[v].controlTick(controlPeriod))
        {
            tickVoices |= 1u << v;
            voices[v].drift.process(driftCoefs, given.drift); // slow: once per control tick
        }
    }

    T sel[3];
    oscillatorsTick<T>(v0, live, sel);

    const T white(noise.white);
    const T ring = reach.ring ? RingMod700::processLanes(ringControls, sel[0], sel[1], sel[2], white,
                                                         readLanes<T>(rm_x, v0), readLanes<T>(rm_y, v0))
                              : T(0.0f);
    // The panel lamps follow voice 0, looking once per host sample: an eye cannot tell more.
    const bool lamps = firstSubSample && v0 == 0 && awake[0] != 0.0f;
    if (reach.ring) // otherwise at rest for the whole call (restUnheardModules)
    {
        lanes700::put(jv[rm_out] + v0, ring, live);
        if (lamps)
            ringLamp = RingMod700::display(lanes700::lane(ring, 0), ringLamp, lampFade);
    }

    filtersTick<T>(v0, live, sel, ring, lfo1Out, lamps);

    // The two VCAs, then the utility chain that hangs off them by cable or normal.
    static constexpr int kVcaIn[2] = {vca1_in, vca2_in};
    static constexpr int kVcaCv[2] = {vca1_cv, vca2_cv};
    static constexpr int kVcaOut[2] = {vca1_out, vca2_out};
    for (int n = 0; n < 2; ++n)
    {
        if (!reach.vca[n])
        {
            // At rest for the whole call (restUnheardModules). With nothing at its inputs it may
            // still have a cable: that hears 0 V from this sample on, in the modules' order.
            if (routedFrom[kVcaOut[n]])
                lanes700::put(jv[kVcaOut[n]] + v0, T(0.0f), live);
            continue;
        }
        const T signal = vca[n].signalLanes(lanes700::load<T>(jv[vcf1_out] + v0), lanes700::load<T>(jv[vcf2_out] + v0),
                                            readLanes<T>(kVcaIn[n], v0));
        const T out = vca[n].processLanes(signal, vca[n].controlLanes(env[0], env[1], readLanes<T>(kVcaCv[n], v0)));
        lanes700::put(jv[kVcaOut[n]] + v0, out, live);
        lanes700::put(vcaOut[n] + v0, out, live);
        if (lamps)
            vca[n].updateLamps(lanes700::lane(signal, 0), lanes700::lane(out, 0), lampFade);
    }

    if (reach.amp)
        lanes700::put(jv[amp_out] + v0, AmpChain700::ampLanes(ampCoefs, readLanes<T>(amp_in, v0)), live);
    if (reach.follower || reach.integrator)
        for (unsigned each = groupVoices(v0, kWidth); each != 0; each &= each - 1)
        {
            const int v = lowestVoice(each);
            if (reach.follower)
                jv[ef_out][v] = voices[v].chain.follow(ampCoefs, readVoice(ef_in, v)); // normal: this amp
            if (reach.integrator)
                jv[int_out][v] = voices[v].chain.integrate(ampCoefs, readVoice(int_in, v)); // normal: this follower
        }
    if (lamps)
        followerLamp = reach.follower ? AmpChain700::followerLamp(jv[ef_out][0]) : 0.0f;
    if (reach.mixer)
    {
        T out, inverted;
        mixer.processLanes(readLanes<T>(mix_in1, v0), readLanes<T>(mix_in2, v0), readLanes<T>(mix_in3, v0), out, inverted);
        lanes700::put(jv[mix_out] + v0, out, live);
        lanes700::put(jv[mix_inv] + v0, inverted, live);
    }
}

// The three oscillators, each with its pitch computed voice by voice on the voice's control ticks
// (or every sample where an audio-rate signal moves it) and its phase increment ramped side by
// side. Leaves each oscillator's chosen waveform in sel[k].
template <class T>
inline __attribute__((always_inline)) void Engine700::oscillatorsTick(int v0, lanes700::MaskOf<T> live, T* sel)
{
    using namespace jk700;
    constexpr int kWidth = lanes700::Traits<T>::width;
    auto& jv = jackValues;
    static constexpr int kSync[3] = {-1, vco2_sync, vco3_sync};
    static constexpr int kOut[3] = {vco1_sine, vco2_sine, vco3_sine};
    // An unheard oscillator (its pitch ramps rest for the call, see render) meets only zero levels.
    sel[0] = sel[1] = sel[2] = T(0.0f);
    for (int r = 0; r < runningVcoCount; ++r)
    {
        const int k = runningVcos[r];
        const unsigned waves = reach.vcoWaves[k];
        ControlRampBank700& increment = increments[k];
        const auto& c = vcoControls[k];
        for (unsigned due = increment.due(groupVoices(v0, kWidth), tickVoices, audioRate.pitch[k]); due != 0; due &= due - 1)
        {
            const int v = lowestVoice(due);
            // Every oscillator follows CV1 of its slot (the lowest key in Duo); CV2 only by cable.
            // The three modulation knobs listen where the voice's wiring says (VoiceWiring700.h).
            const Input* src = vcoPitchSource[k];
            const float pitch = c.pitch(jv[kb_cv1][v], voices[v].drift.offset[k], src[0].at[v & src[0].voiceMask],
                                        src[1].at[v & src[1].voiceMask], src[2].at[v & src[2].voiceMask]);
            increment.set(v, Vco700::increment(pitch, fo), audioRate.pitch[k], invControlPeriod);
        }
        const T d = increment.next<T>(v0, live);
        const T pwm = k == 0 ? readLanes<T>(vco1_pwm, v0) : T(0.0f);
        const bool synced = kSync[k] >= 0 && routes[kSync[k]] >= 0;
        const auto w = vcos[k].advance<T>(v0, live, c, d, pwm, synced ? readLanes<T>(kSync[k], v0) : T(0.0f), synced, waves);
        w.putJacks(&jv[kOut[k]], v0, live, waves);
        sel[k] = w.selected;
    }
}

// VCF1 (the 703E ladder or the 703A state-variable filter) and VCF2 (always state-variable), each
// with its five-input mixer and four cutoff modulations. The 2e-4 of white noise in each mix is the
// trace of hiss that lets a resonant filter start oscillating on its own.
template <class T>
inline __attribute__((always_inline)) void Engine700::filtersTick(int v0, lanes700::MaskOf<T> live, const T* sel, T ring, float lfo1Out, bool lamps)
{
    using namespace jk700;
    constexpr int kWidth = lanes700::Traits<T>::width;
    auto& jv = jackValues;
    static constexpr int kIn[2] = {vcf1_in, vcf2_in};
    static constexpr int kCv[2] = {vcf1_cv, vcf2_cv};
    static constexpr int kOut[2] = {vcf1_out, vcf2_out};
    const float white = noise.white;
    const T fourth[2] = {T(white), ring};
    for (int f = 0; f < 2; ++f)
    {
        if (!reach.vcf[f])
            continue; // at rest for the whole call (restUnheardModules)
        const auto& c = filterControls[f];
        const T sum = sel[0] * c.level[0] + sel[1] * c.level[1] + sel[2] * c.level[2] + fourth[f] * c.level[3]
                    + readLanes<T>(kIn[f], v0) * c.level[4] + 2e-4f * white;

        // The cutoff coefficient, voice by voice on its control ticks, ramped between.
        ControlRampBank700& ramp = warps[f];
        for (unsigned due = ramp.due(groupVoices(v0, kWidth), tickVoices, audioRate.cutoff[f]); due != 0; due &= due - 1)
        {
            const int v = lowestVoice(due);
            const float hz = vcf700::cutoffHz(c.baseCutoff + c.mod[0] * jv[kb_cv1][v] + c.mod[1] * jv[c.adsr == 0 ? adsr1_out : adsr2_out][v]
                                              + c.mod[2] * lfo1Out + c.mod[3] * readVoice(kCv[f], v));
            ramp.set(v, num700::prewarp(hz, fo), audioRate.cutoff[f], invControlPeriod);
        }
        const T g = ramp.next<T>(v0, live);

        T out;
        if (c.ladder)
        {
            auto st = ladders.load<T>(v0);
            out = st.step(sum, g, Ladder703E::feedbackAmountLanes(readLanes<T>(vcf1_rescv, v0), c.resonance));
            ladders.put(v0, st, live);
        }
        else
        {
            SvfBank703A& bank = f == 0 ? svf1 : svf2;
            auto st = bank.load<T>(v0);
            out = st.step(sum, g, c.resonance, c.mode);
            bank.put(v0, st, live);
        }
        lanes700::put(jv[kOut[f]] + v0, out, live);
        if (lamps)
        {
            vcfOverload[f] = vcf700::overloadLamp(vcfOverload[f], lanes700::lane(sum, 0), lampFade);
            vcfSignal[f] = vcf700::signalLamp(vcfSignal[f], lanes700::lane(out, 0), lampFade);
        }
    }
}

