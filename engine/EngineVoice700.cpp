// The voices for one oversampled sample on the baseline instruction set: one by one, or four side
// by side in SSE2 lanes; on a processor with AVX2, eight side by side (EngineVoiceWide700.cpp).
#include "engine/EngineVoiceLanes700.h"

using namespace jk700;

static_assert(Vco700::kVoices == Engine700::kMaxVoices, "an oscillator slot holds every voice");

// A resting voice (both envelopes at rest, no key, no manual gate) sleeps where decideReach allows
// it: its VCAs would give 0 V. The envelopes wake it the sample its key returns.
bool Engine700::asleep(int v) const
{
    return reach.voicesSleep && envelopes.resting(v) && !keyboard.slots[v].gate && !settings.manualGate;
}

// A voice stops (asleep, or its slot unused): its coefficients start afresh when it runs again.
void Engine700::restRamps(int v)
{
    if (voices[v].rampsResting)
        return;
    voices[v].rampsResting = true;
    for (auto& w : warps)
        w.rest(v);
    for (auto& i : increments)
        i.rest(v);
}

// Voice 0 asleep for this many oversampled samples: its lamps fade as they would with the voice
// silent, one sample at a time (the same numbers as awake), and a dark lamp costs nothing.
void Engine700::restLamps(int samples)
{
    float* lamps[9] = {&ringLamp, &vcfOverload[0], &vcfOverload[1], &vcfSignal[0], &vcfSignal[1],
                       &vca[0].overload, &vca[0].signalLamp, &vca[1].overload, &vca[1].signalLamp};
    for (float* lamp : lamps)
        for (int i = 0; i < samples && *lamp != 0.0f; ++i)
            *lamp = num700::peakHold(*lamp, 0.0f, lampFade);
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
