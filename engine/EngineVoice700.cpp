// The voices for one oversampled sample on the baseline instruction set: one by one, or four side
// by side in SSE2 lanes; on a processor with AVX2, eight side by side (EngineVoiceWide700.cpp).
#include "engine/EngineVoiceLanes700.h"

using namespace jk700;

// The three oscillators of the awake voices v0 .. v0 + width - 1, each with its pitch computed on
// the voice's control ticks (or every sample where an audio-rate signal moves it). Leaves each
// oscillator's chosen waveform in selected[k][v].
void Engine700::oscillatorsTick(int v0, int width, float lfo1Out)
{
    auto& jv = jackValues;
    static constexpr int kSync[3] = {-1, vco2_sync, vco3_sync};
    static constexpr int kOut[3] = {vco1_sine, vco2_sine, vco3_sine};
    for (int k = 0; k < 3; ++k)
    {
        const unsigned waves = reach.vcoWaves[k];
        const auto& c = vcoControls[k];
        const bool synced = kSync[k] >= 0 && routes[kSync[k]] >= 0;
        for (int v = v0; v < v0 + width; ++v)
        {
            if (awake[v] == 0.0f)
                continue;
            Voice700& voice = voices[v];
            ControlRamp700& increment = voice.increment[k];
            if (waves == 0)
            {
                increment.rest();
                continue;
            }
            Vco700& osc = voice.osc[k];
            if (increment.due(ticks[v], audioRatePitch[k]))
            {
                // Every oscillator follows CV1 of its slot (the lowest key in Duo); CV2 only by cable.
                const float sources[3][2] = {
                    {readVoice(vco1_ext, v), 0.0f},
                    {jv[adsr1_out][v], readVoice(vco2_ext, v)},
                    {jv[sh_out][0], readVoice(vco3_ext, v)},
                };
                const float pitch = c.pitch(jv[kb_cv1][v], voice.drift.offset[k], lfo1Out, sources[k][0], sources[k][1]);
                increment.set(Vco700::increment(pitch, fo), audioRatePitch[k], invControlPeriod);
            }
            const float pwm = k == 0 ? readVoice(vco1_pwm, v) : 0.0f;
            osc.advance(c, increment.next(), pwm, synced ? readVoice(kSync[k], v) : 0.0f, synced, waves);
            jv[kOut[k]][v] = osc.sine;
            jv[kOut[k] + 1][v] = osc.tri;
            jv[kOut[k] + 2][v] = osc.saw;
            jv[kOut[k] + 3][v] = osc.pulse;
            selected[k][v] = osc.selected;
        }
    }
}

// A resting voice (both envelopes at rest, no key, no manual gate) sleeps where decideReach allows
// it: its VCAs would give 0 V. The envelopes wake it the sample its key returns.
bool Engine700::asleep(int v) const
{
    return reach.voicesSleep && envelopes.resting(v) && !keyboard.slots[v].gate && !settings.manualGate;
}

// A voice stops (asleep, or its slot unused): its coefficients start afresh when it runs again.
void Engine700::restRamps(int v)
{
    if (!voices[v].rampsResting)
        for (auto& w : warps)
            w.rest(v);
    voices[v].restRamps();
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

// Whether this processor runs eight voices side by side (AVX2), asked once.
bool Engine700::wideLanesAvailable()
{
#if defined(KALVEX_WIDE_LANES)
    static const bool available = __builtin_cpu_supports("avx2") != 0;
    return available;
#else
    return false;
#endif
}

// The awake voices of this sample: one by one, or side by side in lanes.
void Engine700::voicesSample(bool firstSubSample, float lfo1Out)
{
    const int active = activeVoices();
    if (active > 1 && laneWidth >= 8 && wideLanesAvailable())
    {
        voicesWide(firstSubSample, lfo1Out);
        return;
    }
    if (active > 1 && laneWidth >= lanes700::kWidth)
    {
        for (int v0 = 0; v0 < active; v0 += lanes700::kWidth)
        {
            const auto live = lanes700::loadFlag<lanes700::Batch>(awake + v0);
            if (lanes700::any(live))
                voicesTick<lanes700::Batch>(v0, live, firstSubSample, lfo1Out);
        }
        return;
    }
    for (int v = 0; v < active; ++v)
        if (awake[v] != 0.0f)
            voicesTick<float>(v, true, firstSubSample, lfo1Out);
}

#if !defined(KALVEX_WIDE_LANES)
void Engine700::voicesWide(bool, float) {}
#endif
