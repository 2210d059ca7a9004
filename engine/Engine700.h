// The console: every module's state, the route table that says which output feeds which input,
// and the schedule that evaluates the modules in a fixed order. Keyboard and sequencer logic runs
// once per base-rate sample, the signal path once per oversampled sample, and everything that
// depends only on the knobs once per call of render().
#pragma once

#include "engine/Adsr700.h"
#include "engine/AmpChain700.h"
#include "engine/Decimator.h"
#include "engine/Jacks700.h"
#include "engine/Keyboard701.h"
#include "engine/Ladder703E.h"
#include "engine/Lanes700.h"
#include "engine/Lfo700.h"
#include "engine/Mixer700.h"
#include "engine/Numeric700.h"
#include "engine/Noise700.h"
#include "engine/OutputStage700.h"
#include "engine/PanMixer700.h"
#include "engine/ParamIndex700.h"
#include "engine/Phaser700.h"
#include "engine/PulseShaper700.h"
#include "engine/RingMod700.h"
#include "engine/Reverb700.h"
#include "engine/SampleHold700.h"
#include "engine/Sequencer700.h"
#include "engine/StdOsc700.h"
#include "engine/Vca700.h"
#include "engine/Vcf703Svf.h"
#include "engine/VcfControls700.h"
#include "engine/Vco700.h"
#include "engine/Voice700.h"
#include "engine/VoiceWiring700.h"
#include "engine/Voices700.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <cstdint>
#include <vector>

// What the processor hands the engine once per block besides the panel values.
struct EngineSettings700
{
    int vcf1Model = 0;          // 0 703E ladder, 1 703A multimode
    int vcf1Mode = 2;           // 703A: 0 HP, 1 BP, 2 LP
    float drift = 0.15f;        // 0..1
    float outputGain = 1.0f;    // linear
    bool hostClock = false;     // sequencer follows the host tempo
    bool followTransport = true;
    double hostTempo = 120.0;   // beats per minute
    bool hostPlaying = false;
    bool manualGate = false;
};

// Values the panel draws, refreshed by every render().
struct EngineDisplay700
{
    enum Level : int
    {
        kVcf1Overload, kVcf2Overload, kVca1Overload, kVca2Overload,
        kVcf1Signal, kVcf2Signal, kVca1Signal, kVca2Signal,
        kRingSignal, kEnvFollower, kLfo1, kLfo2, kMeterL, kMeterR,
        kPulseShaper, kSeqClock, kNumLevels
    };
    float level[kNumLevels] = {};
    int currentStep = 0;
    int currentChannel = 0;
    bool running = false;
    bool power = true;
};

// The console as its player and its host see it: notes and controllers, the voice layout, the
// sequencer's transport commands, the panel values, the settings, the cables, and the values the
// panel draws. Everything else (the modules, the jack values, the schedule) is the engine's own.
class Engine700
{
public:
    static constexpr int kMaxVoices = voices700::kMax;
    static constexpr int kNumJacks = jk700::kNumJacks;
    static constexpr int kMaxOversampling = 4;

    Engine700();
    // The resolved inputs point into this engine's own jack values: it is never copied.
    Engine700(const Engine700&) = delete;
    Engine700& operator=(const Engine700&) = delete;

    // A host's sample rate as the console runs it: one that is no positive finite number gives
    // 48 kHz, and any other is held to 8 kHz .. 768 kHz, so that no delay line is ever sized
    // from an infinite or absurd rate.
    static constexpr double kMinSampleRate = 8000.0, kMaxSampleRate = 768000.0;
    static double usableSampleRate(double sampleRate)
    {
        if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
            return 48000.0;
        return sampleRate < kMinSampleRate ? kMinSampleRate : (sampleRate > kMaxSampleRate ? kMaxSampleRate : sampleRate);
    }

    void prepare(double sampleRate, int blockSize, int oversampling);
    int oversampling() const { return factor; }
    double sampleRate() const { return baseRate; }

    // Renders n base-rate samples into left and right, overwriting them.
    void render(float* left, float* right, int n);

    // Notes and controllers, between render() calls. Velocity, wheel and pressure run 0..1.
    void noteOn(int note, float velocity) { keyboard.noteOn(note, velocity); }
    void noteOff(int note) { keyboard.noteOff(note); }
    void releaseAll() { keyboard.releaseAll(); } // every key up; voltages stay where they are
    void setModWheel(float amount) { keyboard.modWheel = amount; }
    void setAftertouch(float amount) { keyboard.aftertouch = amount; }
    // The MIDI pitch bend, -1..+1, added to the panel's bender lever.
    void setMidiBend(float amount) { midiBendIn = amount; }
    float midiBend() const { return midiBendIn; }
    // The bend the keys hear: lever plus MIDI bend, -1..+1, as of the last render().
    float bender() const { return keyboard.bender; }

    // The voice layout, one of kb701::kLayouts.
    void setVoiceLayout(const kb701::Layout& layout)
    {
        keyboard.mode = layout.mode;
        keyboard.voiceCount = layout.voices;
    }
    int activeVoices() const { return keyboard.activeVoices(); }
    // The key CV droop setting: a released key's voltage sinks slowly.
    void setDroop(bool on) { keyboard.droopOn = on; }
    bool droop() const { return keyboard.droopOn; }

    // The sequencer's transport and selection, as its panel buttons give them.
    void startSequencer() { sequencer.start(); }
    void continueSequencer() { sequencer.resume(); }
    void stopSequencer() { sequencer.stop(); }
    void endSequencer() { sequencer.end(); }
    void selectStep(int step) { sequencer.selectStep(step); }
    // In series mode the three channels make one long sequence.
    void selectChannel(int channel, bool series) { sequencer.selectChannel(channel, series); }

    // The panel's controls (pi700 indices), as the processor's smoothing leaves them.
    void setParam(int index, float value) { params[index] = value; }
    void setPanel(const float (&values)[pi700::kNumPanel]) { std::copy(std::begin(values), std::end(values), params); }
    float param(int index) const { return params[index]; }

    // The settings the hardware lacks, and the host's tempo and transport.
    void setSettings(const EngineSettings700& s) { given = s; }
    const EngineSettings700& settings() const { return given; }

    // Installs a new route table (one source jack or -1 per destination) and recomputes polyphony.
    // Routes that would make a mult feed itself are dropped here, see sanitiseRoutes().
    void setRoutes(const std::int16_t* newRoutes);
    int route(int destination) const { return routes[destination]; }

    // Values the panel draws, refreshed by every render().
    const EngineDisplay700& display() const { return shown; }

    static float lagTime(float knob) { return AmpChain700::lagTime(knob); }

    // Which per-voice modules are heard this call (decideReach): the waveforms each oscillator
    // computes, and whether each module runs at all.
    using Reach = wiring700::Reach;

    // The reference paths the optimised ones are checked against bit for bit.
    // Off: every module of every active voice runs every sample.
    bool skipUnheard = true;
    // How many voices run side by side: 1 (each on its own, the reference the lanes are checked
    // against), 4 (SSE2, any x86-64) or 8 (AVX2, where the processor has it; 4 where not).
    int laneWidth = 8;
    static bool wideLanesAvailable();
    // Off: every oscillator pitch and filter cutoff is computed every sample (the reference the
    // ramped slow controls are checked against).
    bool rampSlowControls = true;
    const Reach& heard() const { return reach; }
    bool asleep(int voice) const;

private:
    // The tests' view of the state below (tests/engine/EngineProbe.h).
    friend struct EngineProbe;

    void computePoly();
    void updateControls();

    // The two jack reading rules. A per-voice module reads its own voice of a per-voice source and
    // voice 0 of a shared one; a shared module sums a polyphonic source over the active voices.
    float readVoice(int jack, int voice) const;
    float readShared(int jack) const;
    void runMults();

    // Inputs, written through the interface above before each call.
    float params[pi700::kNumPanel] = {};
    float midiBendIn = 0.0f;
    EngineSettings700 given;

    // Signal state.
    std::int16_t routes[kNumJacks];
    float jackValues[kNumJacks][kMaxVoices] = {};
    bool polyOut[kNumJacks] = {};
    float vca1Sum = 0.0f, vca2Sum = 0.0f; // this sample's VCA outputs summed over the voices
    Voice700 voices[kMaxVoices];
    AdsrBank700 envelopes;  // ADSR1 and ADSR2
    LadderBank703E ladders; // VCF1 as a 703E
    SvfBank703A svf1;       // VCF1 as a 703A
    SvfBank703A svf2;       // VCF2
    ControlRampBank700 warps[2];      // each filter's integrator gain
    ControlRampBank700 increments[3]; // each oscillator's phase increment
    Vco700 vcos[3]; // VCO1, VCO2 and VCO3 of every voice

    // Shared modules.
    Keyboard701 keyboard;
    Sequencer700 sequencer;
    Noise700 noise;
    Lfo700 lfo1, lfo2;
    KeyTrigger700 keyTrigger;
    SampleHold700 sampleHold;
    PulseShaper700 pulseShaper;
    Reverb700 reverb;
    PanMixer700 pan;
    Phaser700 phaser;
    StdOsc700 stdOsc;
    OutputStage700 output;
    Decimator decimators[2];

    EngineDisplay700 shown;
    // Where an input's value lives: voice v reads at[v & voiceMask] (mask 7 for a per-voice source,
    // 0 for a shared one); a shared module sums at[0 .. active-1] when sumVoices is set.
    struct Input
    {
        const float* at = nullptr;
        int voiceMask = 0;
        bool sumVoices = false;
    };

    // What the knob-derived constants were worked out from (compared byte for byte).
    struct ControlsKey
    {
        float params[pi700::kNumPanel] = {};
        float midiBend = 0.0f;
        int vcf1Model = 0, vcf1Mode = 0;
        float outputGain = 0.0f;
        int skipUnheard = 0, rampSlowControls = 0;
    };
    bool controlsCurrent();

    void sanitiseRoutes();
    void resolveRoutes();
    void decideReach();
    void fadeLamp(float& lamp, int samples) const;
    void restLamps(int samples);
    void restUnheardModules(int samples);
    void restRamps(int voice);
    void keyboardAndSequencerTick(bool firstOfCall);
    void sharedSourcesTick();
    void outputMixTick(int at, bool lastSubSample);
    void voicesSample(bool firstSubSample, float lfo1);
    void voicesWide(bool firstSubSample, float lfo1);
    template <class T> void voicesTick(int v0, lanes700::MaskOf<T> live, bool firstSubSample, float lfo1);
    template <class T> void oscillatorsTick(int v0, lanes700::MaskOf<T> live, T* sel);
    template <class T>
    void filtersTick(int v0, lanes700::MaskOf<T> live, const T* sel, T ring, float lfo1, bool lamps);
    template <class T> T readLanes(int jack, int v0) const;
    // The awake voices among v0 .. v0 + width - 1, a bit each, and the lowest of a set of bits.
    unsigned groupVoices(int v0, int width) const { return awakeVoices & (((1u << width) - 1u) << v0); }
    static int lowestVoice(unsigned bits) { return __builtin_ctz(bits); }
    void writeSequencerOutputs();
    void advanceUnheardSources(int samples);
    void publishDisplay();

    double baseRate = 48000.0;
    int factor = 1;
    float fo = 96000.0f;
    float invFactor = 0.5f;
    float lampFade = num700::kLampFade96k; // per host sample
    float reverbIn = 0.0f; // the reverb's send summed over this host sample's sub-samples
    std::vector<float> overL, overR;

    // Per-call constants of the per-voice modules, shared by all voices.
    Vco700::Controls vcoControls[3];
    RingMod700::Controls ringControls;
    Adsr700::Controls adsrControls[2];
    Adsr700::Coefs adsrCoefs[2];
    Drift700::Coefs driftCoefs;
    vcf700::Controls filterControls[2];
    Vca700 vca[2];
    AmpChain700::Coefs ampCoefs;
    Mixer700 mixer;
    float processorVolts = 0.0f;
    Input inputs[kNumJacks];
    Input vcoPitchSource[3][3]; // the oscillators' modulation knobs, resolved when the cables change
    wiring700::Hearing hearing; // decides reach and audioRate
    Reach reach;
    // Where an audio-rate signal moves an oscillator's pitch or a filter's cutoff this call, its
    // coefficient is computed every sample; elsewhere it is ramped (ControlRamp700).
    wiring700::Rates audioRate;
    int controlPeriod = ControlRamp700::periodFor(2);
    float invControlPeriod = 1.0f / static_cast<float>(ControlRamp700::periodFor(2));
    bool routedFrom[kNumJacks] = {}; // some cable starts at this jack
    bool voiceCablesStayInside = true; // no cable carries a voice's sound out of it (wiring700::cablesStayInVoices)
    bool multFed[2] = {};             // some cable goes into the mult
    float silence[kMaxVoices] = {};    // what an input with no cable and no normal reads
    // Per voice, this sample: awake (1) or asleep or unused (0), a control tick and each VCA's
    // output.
    alignas(16) float awake[kMaxVoices] = {};
    unsigned awakeVoices = 0; // the same, a bit per voice
    unsigned tickVoices = 0;  // a bit per voice on its control tick this sample
    // Per voice, this host sample: the key's gate and its trigger edge, 1 or 0.
    alignas(16) float keyGate[kMaxVoices] = {};
    alignas(16) float keyEdge[kMaxVoices] = {};
    alignas(16) float vcaOut[2][kMaxVoices] = {};
    float ringLamp = 0.0f, vcfOverload[2] = {}, vcfSignal[2] = {}, followerLamp = 0.0f;
    bool stepSampled = true; // this host sample's step input has a cable: the sequencer samples it
    bool reverbRan = true;   // the reverb ran in the previous call
    bool sequencerStill = false; // stopped and unpatched: its next samples repeat this one
    ControlsKey controlsKey;
    bool controlsKnown = false; // controlsKey holds what the current constants came from
    int runningVcos[3] = {0, 1, 2}; // the oscillators heard this call
    int runningVcoCount = 3;
    bool pulseShaperAwake = true; // patched, or a pulse running at the start of this call
    int gateJackStep = 0;    // the step gate jack written last
};

// The reading rules run for every input of every voice at the oversampled rate, so they are
// resolved when the cables change (resolveRoutes) and a read is one load.
inline float Engine700::readVoice(int jack, int voice) const
{
    const Input& in = inputs[jack];
    return in.at[voice & in.voiceMask];
}

// A shared module hears a polyphonic source as the sum of its active voices, anything else as
// voice 0.
inline float Engine700::readShared(int jack) const
{
    const Input& in = inputs[jack];
    if (!in.sumVoices)
        return in.at[0];
    float sum = 0.0f;
    for (int v = 0, n = activeVoices(); v < n; ++v)
        sum += in.at[v];
    return sum;
}
