// Work only where it is heard, and compute a pitch or a cutoff every sample only where an
// audio-rate signal moves it. A module is heard when a cable leaves one of its outputs, or when a
// module that runs listens to it through the console's wiring with its level knob up and its
// switch there; a module left out contributes nothing (its level knobs are at zero and no cable
// leaves it), so the sound is the same bit for bit. An oscillator computes only the waveforms that
// are patched out or feed a mix. A VCA whose input levels are all at zero gives exactly 0 V and
// need not run either. A voice whose envelopes rest and whose VCAs are shut sleeps until its key
// comes back: its VCAs give exactly 0 V then, which is what it would have given awake.
#include "engine/VoiceWiring700.h"

#include <algorithm>
#include <iterator>

namespace wiring700
{
namespace
{
using namespace jk700;

// The module each link hears when nothing is patched into its jack.
constexpr std::array<Module, kNumLinks> sourceModules()
{
    std::array<Module, kNumLinks> source{};
    for (int i = 0; i < kNumLinks; ++i)
        source[static_cast<size_t>(i)] = moduleOf(sourceOf(kLinks[i]));
    return source;
}
constexpr std::array<Module, kNumLinks> kSourceModule = sourceModules();

// The links on one or two paths, listed once while compiling so that a decision visits only them.
struct LinkList
{
    int index[kNumLinks] = {};
    int count = 0;
    const int* begin() const { return index; }
    const int* end() const { return index + count; }
};
constexpr LinkList linksOn(Path a, Path b)
{
    LinkList list{};
    for (int i = 0; i < kNumLinks; ++i)
        if (kLinks[i].path == a || kLinks[i].path == b)
            list.index[list.count++] = i;
    return list;
}
constexpr LinkList kOpeners = linksOn(kGain, kGate);  // what opens a voice's VCAs and envelopes
constexpr LinkList kMovers = linksOn(kPitch, kCutoff); // what moves its pitches and cutoffs

bool selected(const Patch& in, const Link& l) { return l.select == kNoSwitch || in.switches[l.select] == l.position; }

// The link's level: its knob, or for an oscillator the amount its knob and attenuator give.
float level(const Patch& in, const Link& l)
{
    if (l.path == kPitch)
        return in.pitchAmount[l.to - kVco1][l.slot];
    return l.knob < 0 ? 1.0f : in.params[l.knob];
}

bool patchedIn(const Patch& in, const Link& l) { return l.jack >= 0 && in.routes[l.jack] >= 0; }

// The link carries its wired source (or its jack's normal) into the module.
bool carriesSource(const Patch& in, const Link& l) { return !patchedIn(in, l) && selected(in, l) && level(in, l) != 0.0f; }

bool cableLeaves(const Patch& in, Module m)
{
    for (int j : kModules[m].outputs)
    {
        if (j < 0)
            return false;
        if (in.routedFrom[j])
            return true;
    }
    return false;
}

// Whether a module passes on hearing even while it does not run (the reverb's send).
constexpr std::array<bool, kNumModules> sendsAnyway()
{
    std::array<bool, kNumModules> sends{};
    for (const Link& l : kLinks)
        sends[static_cast<size_t>(l.to)] = sends[static_cast<size_t>(l.to)] || l.path == kSend;
    return sends;
}
constexpr std::array<bool, kNumModules> kSendsAnyway = sendsAnyway();

// A resting voice may sleep when nothing it makes is heard except through its VCAs (and its
// envelopes, which rest at 0 V): each VCA must shut at 0 V of envelope, so no gain knob up and no
// cable at a control input; no envelope may wait for a gate cable; and no other output of the
// voice's modules may leave the voice, except into the inputs of the voice's own modules.
bool voicesCanSleep(const Patch& in)
{
    for (int i : kOpeners)
    {
        const Link& l = kLinks[i];
        if (!selected(in, l))
            continue;
        if (l.jack >= 0 ? in.routes[l.jack] >= 0
                        : (l.from < 0 || !has(l.from, kRestsAtZero)) && level(in, l) != 0.0f)
            return false;
    }
    return in.cablesStayInVoices;
}

// Whether what this link hears may move at audio rate with the cables as they are.
bool fast(const Patch& in, const Link& l)
{
    return l.jack >= 0 ? audioRate(in.routes, l.jack) : movesFast(in.routes, l.from);
}

void decideRates(const Patch& in, Rates& rates)
{
    if (!in.rampSlowControls)
    {
        rates = Rates{};
        return;
    }
    rates = Rates{{false, false, false}, {false, false}};
    for (int i : kMovers)
    {
        const Link& l = kLinks[i];
        bool& moves = l.path == kPitch ? rates.pitch[l.to - kVco1] : rates.cutoff[l.to - kVcf1];
        moves = moves || (level(in, l) != 0.0f && selected(in, l) && fast(in, l));
    }
}
} // namespace

void decide(const Patch& in, Reach& r, Rates& rates)
{
    decideRates(in, rates);
    if (!in.skipUnheard)
    {
        r = Reach{};
        return;
    }

    // Down the modules, listeners first: by the time a module is reached every module that could
    // hear it has been decided.
    bool runs[kNumModules] = {};
    bool heardInside[kNumModules] = {}; // through the console's own wiring
    unsigned waves[3] = {};
    for (int m = 0; m < kNumModules; ++m)
    {
        const ModuleInfo& module = kModules[m];
        bool heard = (module.traits & kAlwaysHeard) != 0 || heardInside[m] || cableLeaves(in, module.id);
        if (m >= kVco1 && m <= kVco3)
        {
            // The waveforms patched out, and the one the oscillator feeds the ring modulator and
            // filters.
            const int k = m - kVco1;
            unsigned w = 0;
            for (int i = 0; i < 4; ++i)
                if (in.routedFrom[module.outputs[i]])
                    w |= Vco700::wave(i);
            if (heardInside[m])
                w |= Vco700::wave(in.switches[kVco1Wave + k]);
            waves[k] = w;
            heard = w != 0;
        }
        if (heard && (module.traits & kShutWithoutSignal) != 0)
        {
            bool signal = false;
            for (int i = kLinkStart[m]; i < kLinkStart[m + 1]; ++i)
                signal = signal || (kLinks[i].path == kSignal && level(in, kLinks[i]) != 0.0f);
            heard = signal;
        }
        runs[m] = heard;
        if (!heard && !kSendsAnyway[static_cast<size_t>(m)])
            continue;
        for (int i = kLinkStart[m]; i < kLinkStart[m + 1]; ++i)
        {
            const Link& l = kLinks[i];
            const Module source = kSourceModule[static_cast<size_t>(i)];
            if (source != kNoModule && (heard || l.path == kSend) && carriesSource(in, l))
                heardInside[source] = true;
        }
    }

    for (int k = 0; k < 3; ++k)
        r.vcoWaves[k] = waves[k];
    r.ring = runs[kRing];
    for (int n = 0; n < 2; ++n)
    {
        r.vcf[n] = runs[kVcf1 + n];
        r.vca[n] = runs[kVca1 + n];
        r.adsr[n] = runs[kAdsr1 + n];
    }
    r.amp = runs[kAmp];
    r.follower = runs[kFollower];
    r.integrator = runs[kIntegrator];
    r.mixer = runs[kMixer];
    r.phaser = runs[kPhaser];
    r.lfo1 = runs[kLfo1];
    r.lfo2 = runs[kLfo2];
    r.sampleHold = runs[kSampleHold];
    r.pink = runs[kPink];
    r.reverb = runs[kReverb];
    r.voicesSleep = voicesCanSleep(in);
}

bool Hearing::Key::operator==(const Key& other) const
{
    return std::equal(std::begin(open), std::end(open), std::begin(other.open))
        && std::equal(std::begin(switches), std::end(switches), std::begin(other.switches))
        && cablesStayInVoices == other.cablesStayInVoices && skipUnheard == other.skipUnheard
        && rampSlowControls == other.rampSlowControls;
}

void Hearing::decide(const Patch& in, Reach& reach, Rates& rates)
{
    Key now{};
    for (int i = 0; i < kLevelKnobs.count; ++i)
        now.open[i] = in.params[kLevelKnobs.knob[i]] != 0.0f;
    for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m)
            now.open[kLevelKnobs.count + 3 * k + m] = in.pitchAmount[k][m] != 0.0f;
    std::copy(std::begin(in.switches), std::end(in.switches), std::begin(now.switches));
    now.cablesStayInVoices = in.cablesStayInVoices;
    now.skipUnheard = in.skipUnheard;
    now.rampSlowControls = in.rampSlowControls;
    if (!known || !(now == key))
    {
        wiring700::decide(in, decidedReach, decidedRates);
        key = now;
        known = true;
    }
    reach = decidedReach;
    rates = decidedRates;
}

bool cablesStayInVoices(const std::int16_t* routes)
{
    for (int dst = 0; dst < kNumJacks; ++dst)
    {
        const int src = routes[dst];
        if (!has(src, kMadeInVoice) || has(src, kRestsAtZero))
            continue;
        if (!(jacks[dst].voice && jacks[dst].kind == jk700::kInput))
            return false;
    }
    return true;
}

void computePoly(const std::int16_t* routes, bool (&polyOut)[kNumJacks])
{
    for (int j = 0; j < kNumJacks; ++j)
        polyOut[j] = jacks[j].voice && jacks[j].kind == jk700::kOutput && !has(j, kFollowsInputs);

    // What a module's input carries: its cable's source, or its normal.
    auto polyAt = [&](int jack) {
        const int from = routes[jack] >= 0 ? routes[jack] : jacks[jack].normal;
        return from >= 0 && from < kNumJacks && polyOut[from];
    };

    // Six passes let poly-ness travel through chains of amp, follower, integrator, mixer and mults:
    // each pass takes the utility modules in the order their normals run (amplifier, follower,
    // integrator), then the mixer and the two mults.
    for (int pass = 0; pass < 6; ++pass)
    {
        for (int m = kNumModules - 1; m >= 0; --m)
        {
            const ModuleInfo& module = kModules[m];
            if (!has(module.outputs[0], kFollowsInputs))
                continue;
            bool poly = false;
            for (int i = kLinkStart[m]; i < kLinkStart[m + 1]; ++i)
                poly = poly || (kLinks[i].path == kSignal && kLinks[i].jack >= 0 && polyAt(kLinks[i].jack));
            for (int j : module.outputs)
                if (j >= 0)
                    polyOut[j] = poly;
        }
        for (int base : {int(mult1_1), int(mult2_1)})
        {
            bool poly = false;
            for (int j = base; j < base + 5; ++j)
                poly = poly || (routes[j] >= 0 && polyOut[routes[j]]);
            for (int j = base; j < base + 5; ++j)
                polyOut[j] = poly;
        }
    }
}

// Slow outputs are marked in the jack list; the LFOs and the sample and hold are slow too while
// nothing is patched into their rate or inputs.
bool movesFast(const std::int16_t* routes, int output)
{
    const Module m = moduleOf(output);
    if (m != kNoModule && (kModules[m].traits & kSlowUnlessPatched) != 0)
    {
        for (int i = kLinkStart[m]; i < kLinkStart[m + 1]; ++i)
            if (kLinks[i].jack >= 0 && routes[kLinks[i].jack] >= 0)
                return true; // its rate or input modulated: up to the audio range
        return false;
    }
    return !has(output, kSlow);
}

// A mult is as fast as the fastest cable into it.
bool audioRate(const std::int16_t* routes, int input)
{
    const int src = routes[input];
    if (src < 0 || src == input)
        return false;
    if (!isMult1(src) && !isMult2(src))
        return movesFast(routes, src);
    const int base = isMult1(src) ? mult1_1 : mult2_1;
    for (int j = base; j < base + 5; ++j)
    {
        const int into = routes[j];
        if (into >= 0 && into != j && (isMult1(into) || isMult2(into) || movesFast(routes, into)))
            return true;
    }
    return false;
}
} // namespace wiring700
