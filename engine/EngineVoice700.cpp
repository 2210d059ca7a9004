// The voices for one oversampled sample on the baseline instruction set: one by one, or four side
// by side in SSE2 lanes; on a processor with AVX2, eight side by side (EngineVoiceWide700.cpp).
#include "engine/EngineVoiceLanes700.h"

using namespace jk700;

// A resting voice (both envelopes at rest, no key, no manual gate) sleeps where decideReach allows
// it: its VCAs would give 0 V. The envelopes wake it the sample its key returns.
bool Engine700::asleep(int v) const
{
    return reach.voicesSleep && envelopes.resting(v) && !keyboard.slots[v].gate && !given.manualGate;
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

// A lamp left alone for this many host samples fades as peak-hold with nothing above it
// would, one sample at a time (the same numbers), and a dark lamp costs nothing.
void Engine700::fadeLamp(float& lamp, int samples) const
{
    for (int i = 0; i < samples && lamp != 0.0f; ++i)
        lamp = num700::peakHold(lamp, 0.0f, lampFade);
}

// Voice 0 asleep for this many host samples: the lamps of its running modules fade as they
// would with the voice silent (those of modules left out fade once per call, restUnheardModules).
void Engine700::restLamps(int samples)
{
    if (reach.ring)
        fadeLamp(ringLamp, samples);
    for (int f = 0; f < 2; ++f)
        if (reach.vcf[f])
        {
            fadeLamp(vcfOverload[f], samples);
            fadeLamp(vcfSignal[f], samples);
        }
    for (int n = 0; n < 2; ++n)
        if (reach.vca[n])
        {
            fadeLamp(vca[n].overload, samples);
            fadeLamp(vca[n].signalLamp, samples);
        }
}

// Once per call, for the ring modulator, filters and VCAs left out: their outputs read 0 V for the whole call, their
// cutoff ramps start afresh when they run again, and their lamps fade.
void Engine700::restUnheardModules(int samples)
{
    using namespace jk700;
    static constexpr int kVcfOut[2] = {vcf1_out, vcf2_out};
    for (int f = 0; f < 2; ++f)
    {
        if (reach.vcf[f])
            continue;
        std::fill(std::begin(jackValues[kVcfOut[f]]), std::end(jackValues[kVcfOut[f]]), 0.0f);
        for (int v = 0; v < kMaxVoices; ++v)
            warps[f].rest(v);
        fadeLamp(vcfOverload[f], samples);
        fadeLamp(vcfSignal[f], samples);
    }
    if (!reach.ring)
    {
        std::fill(std::begin(jackValues[rm_out]), std::end(jackValues[rm_out]), 0.0f);
        fadeLamp(ringLamp, samples);
    }
    for (int n = 0; n < 2; ++n)
    {
        if (reach.vca[n])
            continue;
        std::fill(std::begin(vcaOut[n]), std::end(vcaOut[n]), 0.0f);
        fadeLamp(vca[n].overload, samples);
        fadeLamp(vca[n].signalLamp, samples);
    }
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

// One voice alone: the render loop calls it directly.
template void Engine700::voicesTick<float>(int, bool, bool, float);

#if !defined(KALVEX_WIDE_LANES)
void Engine700::voicesWide(bool, float) {}
#endif
