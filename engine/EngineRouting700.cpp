// How cables become signal flow: the route table, which jacks carry per-voice values, the two
// jack reading rules with their normals, and the passive mults.
#include "engine/Engine700.h"

#include "engine/Numeric700.h"

#include <algorithm>
#include <cmath>

using namespace jk700;

void Engine700::setRoutes(const std::int16_t* newRoutes)
{
    std::copy(newRoutes, newRoutes + kNumJacks, routes);
    sanitiseRoutes();
    computePoly();
    controlsKnown = false; // what is heard depends on the cables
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

// Which outputs are polyphonic, as the voice's wiring says (wiring700::computePoly).
void Engine700::computePoly()
{
    wiring700::computePoly(routes, polyOut);
    resolveRoutes();
}

// Each input once: its cable's source, or its normal, or silence. A mult jack whose cable comes
// from itself adds nothing to the mult.
void Engine700::resolveRoutes()
{
    voiceCablesStayInside = wiring700::cablesStayInVoices(routes);
    hearing.cablesChanged();
    std::fill(std::begin(routedFrom), std::end(routedFrom), false);
    for (int j = 0; j < kNumJacks; ++j)
    {
        const int s = routes[j];
        if (s >= 0)
            routedFrom[s] = true;
        const int from = s >= 0 ? (s == j ? -1 : s) : jacks[j].normal;
        Input& in = inputs[j];
        if (from == kNormalVca1Sum || from == kNormalVca2Sum)
            in = {from == kNormalVca1Sum ? &vca1Sum : &vca2Sum, 0, false};
        else if (from < 0)
            in = {silence, 0, false};
        else
            in = {jackValues[from], jacks[from].voice ? kMaxVoices - 1 : 0, jacks[from].voice && polyOut[from]};
    }

    // Where each oscillator's modulation knobs listen: an output directly, or an input's cable.
    for (auto& knobs : vcoPitchSource)
        for (Input& source : knobs)
            source = {silence, 0, false};
    for (const wiring700::Link& l : wiring700::kLinks)
    {
        if (l.path != wiring700::kPitch)
            continue;
        Input& source = vcoPitchSource[l.to - wiring700::kVco1][l.slot];
        if (l.jack >= 0)
            source = inputs[l.jack];
        else
            source = {jackValues[l.from], jacks[l.from].voice ? kMaxVoices - 1 : 0, false};
    }

    // A mult with no cable into it carries 0 V on all five jacks and is not run.
    for (int m = 0; m < 2; ++m)
    {
        const int base = m == 0 ? mult1_1 : mult2_1;
        bool fed = false;
        for (int j = base; j < base + 5; ++j)
            fed = fed || (routes[j] >= 0 && routes[j] != j);
        multFed[m] = fed;
        if (!fed)
            for (int j = base; j < base + 5; ++j)
                std::fill(std::begin(jackValues[j]), std::end(jackValues[j]), 0.0f);
    }
}

void Engine700::runMults()
{
    const int active = activeVoices();
    for (int m = 0; m < 2; ++m)
    {
        if (!multFed[m])
            continue;
        const int base = m == 0 ? mult1_1 : mult2_1;
        for (int v = 0; v < active; ++v)
        {
            float sum = 0.0f;
            for (int j = base; j < base + 5; ++j)
                sum += readVoice(j, v);
            sum = num700::finiteOr0(sum);
            for (int j = base; j < base + 5; ++j)
                jackValues[j][v] = sum;
        }
    }
}
