#include "engine/Engine700.h"

#include "engine/Numeric700.h"

#include <algorithm>
#include <cmath>

using namespace jk700;

Engine700::Engine700()
{
    std::fill(std::begin(routes), std::end(routes), std::int16_t(-1));
    for (int j = 0; j < kNumJacks; ++j)
        polyOut[j] = false;
}

void Engine700::prepare(double sampleRate, int blockSize, int oversampling)
{
    baseRate = sampleRate > 0.0 ? sampleRate : 48000.0;
    factor = std::max(oversampling, 1);
    // Room for the largest factor is reserved up front, so that switching the oversampling while
    // playing (which prepares the engine again on the audio thread) never allocates.
    const size_t frames = static_cast<size_t>(std::max(blockSize, 1) + 64);
    const size_t capacity = frames * static_cast<size_t>(std::max(factor, kMaxOversampling));
    const size_t overSize = frames * static_cast<size_t>(factor);
    for (auto* buffer : {&overL, &overR})
    {
        if (buffer->capacity() < capacity)
            buffer->reserve(capacity);
        buffer->assign(overSize, 0.0f);
    }

    keyboard.prepare(baseRate);

    for (auto& row : jackValues)
        std::fill(std::begin(row), std::end(row), 0.0f);
    vca1Sum = vca2Sum = 0.0f;
    computePoly();
}

void Engine700::setRoutes(const std::int16_t* newRoutes)
{
    std::copy(newRoutes, newRoutes + kNumJacks, routes);
    sanitiseRoutes();
    computePoly();
}

// A mult sums what is patched into its jacks and writes the sum back to all five. A cable from
// one of its own jacks into another, or a pair of cables feeding the two mults into each other,
// would add the previous sum on every sample and run away, so those routes are not applied.
void Engine700::sanitiseRoutes()
{
    for (int j = 0; j < kNumJacks; ++j)
        if (routes[j] < -1 || routes[j] >= kNumJacks)
            routes[j] = -1;

    bool oneFromTwo = false, twoFromOne = false;
    for (int j = 0; j < kNumJacks; ++j)
    {
        const int s = routes[j];
        if (s < 0)
            continue;
        if ((isMult1(j) && isMult1(s)) || (isMult2(j) && isMult2(s)))
            routes[j] = -1;
        oneFromTwo = oneFromTwo || (isMult1(j) && isMult2(s));
        twoFromOne = twoFromOne || (isMult2(j) && isMult1(s));
    }
    if (oneFromTwo && twoFromOne)
        for (int j = 0; j < kNumJacks; ++j)
            if ((isMult1(j) && isMult2(routes[j])) || (isMult2(j) && isMult1(routes[j])))
                routes[j] = -1;
}

void Engine700::computePoly()
{
    auto isUtilityOut = [](int j)
    { return j == amp_out || j == ef_out || j == int_out || j == mix_inv || j == mix_out || isMult1(j) || isMult2(j); };

    for (int j = 0; j < kNumJacks; ++j)
        polyOut[j] = jacks[j].voice && jacks[j].kind == kOutput && !isUtilityOut(j);

    auto fromPoly = [this](int j) { return routes[j] >= 0 && polyOut[routes[j]]; };

    // Six passes let poly-ness travel through chains of amp, follower, integrator, mixer and mults.
    for (int pass = 0; pass < 6; ++pass)
    {
        const bool amp = fromPoly(amp_in);
        const bool ef = fromPoly(ef_in) || (routes[ef_in] < 0 && amp);
        const bool integ = fromPoly(int_in) || (routes[int_in] < 0 && ef);
        polyOut[amp_out] = amp;
        polyOut[ef_out] = ef;
        polyOut[int_out] = integ;
        const bool mix = fromPoly(mix_in1) || fromPoly(mix_in2) || fromPoly(mix_in3);
        polyOut[mix_inv] = polyOut[mix_out] = mix;
        for (int base : {int(mult1_1), int(mult2_1)})
        {
            bool poly = false;
            for (int j = base; j < base + 5; ++j)
                poly = poly || fromPoly(j);
            for (int j = base; j < base + 5; ++j)
                polyOut[j] = poly;
        }
    }
}

float Engine700::sourceForVoice(int s, int voice) const
{
    return jacks[s].voice ? jackValues[s][voice] : jackValues[s][0];
}

float Engine700::normalForVoice(int normal, int voice) const
{
    if (normal == kNormalVca1Sum)
        return vca1Sum;
    if (normal == kNormalVca2Sum)
        return vca2Sum;
    return normal >= 0 ? sourceForVoice(normal, voice) : 0.0f;
}

float Engine700::normalShared(int normal) const
{
    if (normal == kNormalVca1Sum)
        return vca1Sum;
    if (normal == kNormalVca2Sum)
        return vca2Sum;
    if (normal < 0)
        return 0.0f;
    if (jacks[normal].voice && polyOut[normal])
    {
        float sum = 0.0f;
        for (int v = 0, n = activeVoices(); v < n; ++v)
            sum += jackValues[normal][v];
        return sum;
    }
    return jackValues[normal][0];
}

float Engine700::readVoice(int jack, int voice) const
{
    const int s = routes[jack];
    return s < 0 ? normalForVoice(jacks[jack].normal, voice) : sourceForVoice(s, voice);
}

float Engine700::readShared(int jack) const
{
    const int s = routes[jack];
    if (s < 0)
        return normalShared(jacks[jack].normal);
    if (jacks[s].voice && polyOut[s])
    {
        float sum = 0.0f;
        for (int v = 0, n = activeVoices(); v < n; ++v)
            sum += jackValues[s][v];
        return sum;
    }
    return jackValues[s][0];
}

void Engine700::runMults()
{
    const int active = activeVoices();
    for (int base : {int(mult1_1), int(mult2_1)})
        for (int v = 0; v < active; ++v)
        {
            float sum = 0.0f;
            for (int j = base; j < base + 5; ++j)
            {
                const int s = routes[j];
                if (s >= 0 && s != j)
                    sum += sourceForVoice(s, v);
            }
            sum = num700::finiteOr0(sum);
            for (int j = base; j < base + 5; ++j)
                jackValues[j][v] = sum;
        }
}

float Engine700::lagTime(float knob)
{
    static constexpr float kPoints[7] = {0.003f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 3.0f};
    const float x = num700::clampf(knob, 0.0f, 1.0f) * 6.0f;
    const int i = std::min(static_cast<int>(std::floor(x)), 5);
    const float t = x - static_cast<float>(i);
    return kPoints[i] + (kPoints[i + 1] - kPoints[i]) * t;
}

void Engine700::updateControls()
{
    keyboard.updateControls(params, midiBend);
}

void Engine700::voiceTick(int /*voice*/, bool /*firstSubSample*/, float /*lfo1*/)
{
    // The per-voice modules plug in here, in order: ADSR1, ADSR2, drift, VCO1-3, ring modulator,
    // VCF1, VCF2, VCA1, VCA2, amp, envelope follower, integrator, mixer.
}

void Engine700::render(float* left, float* right, int n)
{
    if (n <= 0)
        return;
    const size_t needed = static_cast<size_t>(n) * static_cast<size_t>(factor);
    if (overL.size() < needed)
    {
        overL.resize(needed, 0.0f);
        overR.resize(needed, 0.0f);
    }

    updateControls();
    const int active = activeVoices();

    for (int i = 0; i < n; ++i)
    {
        keyboard.tick(jackValues);

        for (int j = 0; j < factor; ++j)
        {
            const float lfo1 = jackValues[lfo1_out][0];
            float sum1 = 0.0f, sum2 = 0.0f;
            for (int v = 0; v < active; ++v)
            {
                voiceTick(v, j == 0, lfo1);
                sum1 += voices[v].vca1Out;
                sum2 += voices[v].vca2Out;
            }
            vca1Sum = sum1;
            vca2Sum = sum2;
            runMults();

            const int at = i * factor + j;
            overL[static_cast<size_t>(at)] = jackValues[out_l][0];
            overR[static_cast<size_t>(at)] = jackValues[out_r][0];
        }
    }

    decimate(left, right, n);
    outputStage(left, right, n);

    display.currentStep = sequencer.currentStep;
    display.currentChannel = params[pi700::ser_mode] > 2.5f ? sequencer.manualChannel : sequencer.seriesChannel;
    display.running = sequencer.running;
    display.power = params[pi700::power] < 0.5f;
}

// Brings the oversampled stereo sum down to the base rate. Until the half-band cascade is in place
// the oversampled samples of each base sample are averaged; at factor 1 they pass unchanged.
void Engine700::decimate(float* left, float* right, int n)
{
    const float scale = 1.0f / static_cast<float>(factor);
    for (int i = 0; i < n; ++i)
    {
        float l = 0.0f, r = 0.0f;
        for (int j = 0; j < factor; ++j)
        {
            l += overL[static_cast<size_t>(i * factor + j)];
            r += overR[static_cast<size_t>(i * factor + j)];
        }
        left[i] = l * scale;
        right[i] = r * scale;
    }
}

void Engine700::outputStage(float* left, float* right, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // Whatever a patch does, no NaN or infinity leaves the instrument.
        left[i] = num700::finiteOr0(left[i]);
        right[i] = num700::finiteOr0(right[i]);
    }
}
