// The console's schedule. Per call of render: every knob-derived constant. Per base-rate sample:
// keyboard, LFO key trigger and sequencer clock. Per oversampled sample: noise, LFOs, S&H,
// sequencer outputs, pulse shaper, every voice, the mults, then reverb (at the host rate), pan mix
// and phaser. At
// the end of the call the stereo sum is decimated and passes the output stage.
#include "engine/Engine700.h"

#include "engine/Numeric700.h"
#include "engine/PanelControls700.h"
#include "engine/VcfControls700.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace jk700;

Engine700::Engine700()
{
    std::fill(std::begin(routes), std::end(routes), std::int16_t(-1));
    computePoly();
    for (int i = 0; i < kMaxVoices; ++i)
        voices[i].drift.seed(i);
}

void Engine700::prepare(double sampleRate, int blockSize, int oversampling)
{
    baseRate = usableSampleRate(sampleRate);
    factor = std::max(oversampling, 1);
    fo = static_cast<float>(baseRate * factor);
    invFactor = 1.0f / static_cast<float>(factor);
    lampFade = num700::lampFade(static_cast<float>(baseRate)); // lamps look once per host sample
    controlPeriod = ControlRamp700::periodFor(factor);
    invControlPeriod = 1.0f / static_cast<float>(controlPeriod);
    driftCoefs.set(fo * invControlPeriod); // the drift steps once per control tick

    // Room for the largest factor is reserved up front, so that switching the oversampling while
    // playing (which prepares the engine again on the audio thread) never allocates.
    const size_t frames = static_cast<size_t>(std::max(blockSize, 1) + 64);
    const size_t capacity = frames * static_cast<size_t>(std::max(factor, kMaxOversampling));
    for (auto* buffer : {&overL, &overR})
    {
        if (buffer->capacity() < capacity)
            buffer->reserve(capacity);
        buffer->assign(frames * static_cast<size_t>(factor), 0.0f);
    }
    for (auto& d : decimators)
        d.prepare(factor);
    ladders.reset();
    svf1.reset();
    svf2.reset();

    keyboard.prepare(baseRate);
    reverb.reserve(baseRate);
    reverb.prepare(baseRate);
    reverbIn = 0.0f;
    output.prepare(baseRate);

    for (int k = 0; k < 3; ++k)
        vcos[k].prepare(k); // voices never start in phase
    for (int i = 0; i < kMaxVoices; ++i)
    {
        Voice700& v = voices[i];
        v.drift.seed(i);
        restRamps(i);
    }

    for (auto& row : jackValues)
        std::fill(std::begin(row), std::end(row), 0.0f);
    keyboard.unsettle(); // its jacks were just cleared
    controlsKnown = false; // a new rate, and the processor voltages were cleared with the jacks
    vca1Sum = vca2Sum = 0.0f;
    computePoly();
}

void Engine700::updateControls()
{
    // Every module's controls from the panel, once per call.
    const float* p = params;
    keyboard.set(panel700::keyboard(p, midiBendIn));
    sequencer.set(panel700::sequencer(p));

    for (int k = 0; k < 3; ++k)
        vcoControls[k] = panel700::vco(p, k);
    ringControls = panel700::ringMod(p);
    stdOsc.set(panel700::stdOsc(p), fo);
    for (int f = 0; f < 2; ++f)
        filterControls[f] = panel700::vcf(p, f, given.vcf1Model, given.vcf1Mode);
    for (int n = 0; n < 2; ++n)
    {
        adsrControls[n] = panel700::adsr(p, n);
        adsrCoefs[n].set(adsrControls[n], fo);
        vca[n].set(panel700::vca(p, n));
    }
    lfo1.set(panel700::lfo(p, 0), fo);
    lfo2.set(panel700::lfo(p, 1), fo);
    sampleHold.set(panel700::sampleHold(p), fo);
    ampCoefs.set(panel700::ampChain(p), fo);
    mixer.set(panel700::mixer(p));
    pulseShaper.set(panel700::pulseShaper(p), fo);
    processorVolts = panel700::voltageProcessor(p);
    jackValues[vp_pos][0] = processorVolts;
    jackValues[vp_neg][0] = -processorVolts;
    decideReach();

    reverb.set(panel700::reverb(p));
    if (reach.reverb && !reverbRan)
    {
        reverb.clear();
        reverbIn = 0.0f;
    }
    if (!reach.reverb)
        jackValues[rev_out][0] = 0.0f;
    reverbRan = reach.reverb;
    pan.set(panel700::panMixer(p));
    phaser.set(panel700::phaser(p), fo);
    output.set(panel700::outputStage(p, given.outputGain));
}

// Whether the knob-derived constants still stand: the panel, the bend, the settings they read and
// the cables are as they were at the last updateControls, and nothing was prepared since. Most
// calls change nothing, and working everything out again costs far more than this comparison.
bool Engine700::controlsCurrent()
{
    ControlsKey now;
    std::copy(std::begin(params), std::end(params), std::begin(now.params));
    now.midiBend = midiBendIn;
    now.vcf1Model = given.vcf1Model;
    now.vcf1Mode = given.vcf1Mode;
    now.outputGain = given.outputGain;
    now.skipUnheard = skipUnheard;
    now.rampSlowControls = rampSlowControls;
    const bool same = controlsKnown && std::memcmp(&now, &controlsKey, sizeof now) == 0;
    if (!same)
        std::memcpy(&controlsKey, &now, sizeof now);
    controlsKnown = true;
    return same;
}

// Once per base-rate sample: the keyboard, the LFO key trigger and the sequencer's clock. The keys'
// gates change only between calls, so the key trigger is decided on a call's first sample. A
// sequencer that is stopped, with no start pulse to finish and no cable into its controls or its
// clock, does the same thing every sample: it runs on the call's first sample only.
inline __attribute__((always_inline)) void Engine700::keyboardAndSequencerTick(bool firstOfCall)
{
    keyboard.tick(jackValues);

    if (firstOfCall)
    {
        bool anyGate = false; // the manual gate does not count
        for (int v = 0, n = activeVoices(); v < n; ++v)
            anyGate = anyGate || keyboard.slots[v].gate;
        if (keyTrigger.fromSilence(anyGate))
        {
            lfo1.keyTrigger();
            lfo2.keyTrigger();
        }
    }
    else if (sequencerStill)
    {
        return;
    }

    SequencerInputs700 in;
    in.start = readShared(seq_cp_start);
    in.cont = readShared(seq_cp_continue);
    in.stop = readShared(seq_cp_stop);
    in.end = readShared(seq_cp_end);
    in.clkExt = readShared(clk_ext);
    in.clkExtPatched = routes[clk_ext] >= 0;
    in.clkCv = readShared(clk_cv);
    in.hostClock = given.hostClock;
    in.follow = given.followTransport;
    in.hostTempo = given.hostTempo;
    in.hostPlaying = given.hostPlaying;
    in.fs = baseRate;
    sequencer.tick(in);
    // The step voltages change only here unless a cable feeds the current step's input, which is
    // then sampled at the oversampled rate (sharedSourcesTick).
    stepSampled = routes[Sequencer700::stepInJack(sequencer.currentStep)] >= 0;
    if (!stepSampled)
    {
        sequencer.tickOversampled(0.0f, false);
        writeSequencerOutputs();
    }

    jackValues[clk_out1][0] = jackValues[clk_out2][0] = sequencer.clockGate;
    jackValues[seq_startout][0] = sequencer.startOut;
    jackValues[seq_endout][0] = sequencer.endOut;
    // Only the current step's gate can be open: the jack opened last is closed first.
    jackValues[Sequencer700::stepGateJack(gateJackStep)][0] = 0.0f;
    gateJackStep = sequencer.currentStep;
    jackValues[Sequencer700::stepGateJack(gateJackStep)][0] = sequencer.stepGates[gateJackStep];

    sequencerStill = !sequencer.running && sequencer.startPulseTime <= 0.0 && routes[seq_cp_start] < 0
                  && routes[seq_cp_continue] < 0 && routes[seq_cp_stop] < 0 && routes[seq_cp_end] < 0
                  && routes[clk_ext] < 0;
}

// Once per oversampled sample, before the voices: the shared sources they may read. A source that
// no cable and no module hears is left out (see decideReach); white noise always runs, every filter
// mixes a trace of it.
inline __attribute__((always_inline)) void Engine700::sharedSourcesTick()
{
    auto& jv = jackValues;
    if (reach.pink)
    {
        noise.process<true>();
        jv[noise_pink][0] = noise.pink;
    }
    else
    {
        noise.process<false>();
    }
    jv[noise_white][0] = noise.white;

    if (reach.lfo1)
        jv[lfo1_out][0] = lfo1.process(readShared(lfo1_cv));
    if (reach.lfo2)
        jv[lfo2_out][0] = lfo2.process(readShared(lfo2_cv));

    if (reach.sampleHold)
    {
        jv[sh_out][0] = sampleHold.process(jv[lfo1_out][0], noise.white, readShared(sh_in), readShared(sh_clkin));
        jv[sh_clkout][0] = sampleHold.clockOut();
    }

    if (stepSampled)
    {
        const int stepIn = Sequencer700::stepInJack(sequencer.currentStep);
        sequencer.tickOversampled(readShared(stepIn), true);
        writeSequencerOutputs();
    }

    // With nothing patched into it and no pulse running, the pulse shaper has nothing to do (and
    // stays so for the whole call).
    if (pulseShaperAwake && (routes[ps1_in] >= 0 || !pulseShaper.idle()))
        jv[ps1_out1][0] = jv[ps1_out2][0] = pulseShaper.process(readShared(ps1_in));
}

void Engine700::writeSequencerOutputs()
{
    auto& jv = jackValues;
    jv[par_a1][0] = jv[par_a2][0] = sequencer.parA;
    jv[par_b1][0] = jv[par_b2][0] = sequencer.parB;
    jv[par_c1][0] = jv[par_c2][0] = sequencer.parC;
    jv[ser_out1][0] = jv[ser_out2][0] = sequencer.seriesOut;
}

// Once per call, for the LFOs nobody hears sample by sample: their waves move on by the whole call
// so that their lamps keep swinging.
void Engine700::advanceUnheardSources(int samples)
{
    if (!reach.lfo1)
        jackValues[lfo1_out][0] = lfo1.skip(samples, readShared(lfo1_cv));
    if (!reach.lfo2)
        jackValues[lfo2_out][0] = lfo2.skip(samples, readShared(lfo2_cv));
}

// Once per oversampled sample, after the voices and mults: reverb, pan mix with the standard
// oscillator, then the phaser (whose output reaches the mix only through a cable, a sample late).
// The reverb runs at the host rate: it hears the mean of the sub-samples' sends and its return
// holds until its next sample (its 3800 Hz low-pass leaves nothing that the hold would fold). A
// reverb whose return nobody hears does not run; heard again, it starts from silence.
inline __attribute__((always_inline)) void Engine700::outputMixTick(int at, bool lastSubSample)
{
    auto& jv = jackValues;
    if (reach.reverb)
    {
        reverbIn += reverb.input(vca1Sum, vca2Sum, readShared(rev_in));
        if (lastSubSample)
        {
            jv[rev_out][0] = reverb.process(reverbIn * invFactor);
            reverbIn = 0.0f;
        }
    }

    float left = 0.0f, right = 0.0f;
    pan.process(readShared(pan_in1), readShared(pan_in2), readShared(pan_in3), left, right);
    stdOsc.process(left, right);
    jv[out_l][0] = left;
    jv[out_r][0] = right;
    overL[static_cast<size_t>(at)] = left;
    overR[static_cast<size_t>(at)] = right;

    if (reach.phaser)
        jv[ps_out][0] = phaser.process(readShared(ps_in1), readShared(ps_in2), readShared(ps_ext));
}

void Engine700::render(float* left, float* right, int n)
{
    if (n <= 0)
        return;
    // The processor never sends more than 32 samples; only a direct caller's longer call grows these.
    const size_t needed = static_cast<size_t>(n) * static_cast<size_t>(factor);
    if (overL.size() < needed)
    {
        overL.resize(needed, 0.0f);
        overR.resize(needed, 0.0f);
    }

    if (!controlsCurrent())
        updateControls();
    // Unheard envelopes rest at 0 V; an unheard oscillator's pitch ramps start afresh when it runs.
    for (int e = 0; e < 2; ++e)
        if (!reach.adsr[e])
            envelopes.rest(e);
    runningVcoCount = 0;
    for (int k = 0; k < 3; ++k)
        if (reach.vcoWaves[k] == 0)
            for (int v = 0; v < kMaxVoices; ++v)
                increments[k].rest(v);
        else
            runningVcos[runningVcoCount++] = k;
    restUnheardModules(n);
    const int active = activeVoices();
    for (int v = active; v < kMaxVoices; ++v)
    {
        restRamps(v); // an unused slot starts afresh when the voice count grows
        awake[v] = 0.0f;
    }

    pulseShaperAwake = routes[ps1_in] >= 0 || !pulseShaper.idle();

    // Keys come and go only between calls, and a sleeping voice's envelopes wait for its key, so
    // voices asleep now sleep through the whole call: the console then runs its shared part alone.
    bool voicesRest = true;
    for (int v = 0; v < active; ++v)
        voicesRest = voicesRest && asleep(v);
    if (voicesRest)
    {
        awakeVoices = 0;
        for (int v = 0; v < active; ++v)
        {
            awake[v] = 0.0f;
            restRamps(v);
        }
        restLamps(n);
    }

    for (int i = 0; i < n; ++i)
    {
        keyboardAndSequencerTick(i == 0);
        // Gates change only here, so a voice sleeps or wakes for a whole host sample.
        if (!voicesRest)
        {
            awakeVoices = 0;
            for (int v = 0; v < active; ++v)
            {
                keyGate[v] = keyboard.slots[v].gate ? 1.0f : 0.0f;
                keyEdge[v] = keyboard.slots[v].triggerEdge ? 1.0f : 0.0f;
                const bool sleeping = asleep(v);
                awake[v] = sleeping ? 0.0f : 1.0f;
                awakeVoices |= sleeping ? 0u : 1u << v;
                if (sleeping)
                    restRamps(v);
            }
        }
        for (int j = 0; j < factor; ++j)
        {
            sharedSourcesTick();
            if (j == 0 && !voicesRest && awake[0] == 0.0f)
                restLamps(1); // (resting voices had their lamps faded for the whole call above)
            float sum1 = 0.0f, sum2 = 0.0f;
            if (awakeVoices != 0)
            {
                if (active == 1) // one voice, awake: straight to it
                    voicesTick<float>(0, true, j == 0, jackValues[lfo1_out][0]);
                else
                    voicesSample(j == 0, jackValues[lfo1_out][0]);
                for (int v = 0; v < active; ++v)
                    if (awake[v] != 0.0f)
                    {
                        sum1 += vcaOut[0][v];
                        sum2 += vcaOut[1][v];
                    }
            }
            vca1Sum = sum1;
            vca2Sum = sum2;
            if (multFed[0] || multFed[1])
                runMults();
            outputMixTick(i * factor + j, j == factor - 1);
        }
    }

    std::fill(left, left + n, 0.0f);
    std::fill(right, right + n, 0.0f);
#if defined(KALVEX_WIDE_LANES)
    if (laneWidth >= 8 && wideLanesAvailable())
        Decimator::processPairWide(decimators[0], decimators[1], overL.data(), overR.data(), left, right, n);
    else
#endif
        Decimator::processPair(decimators[0], decimators[1], overL.data(), overR.data(), left, right, n);
    output.process(left, right, n);
    advanceUnheardSources(n * factor);
    publishDisplay();
}

void Engine700::publishDisplay()
{
    using L = EngineDisplay700;
    auto& d = shown;
    d.level[L::kVcf1Overload] = vcfOverload[0];
    d.level[L::kVcf2Overload] = vcfOverload[1];
    d.level[L::kVca1Overload] = vca[0].overload;
    d.level[L::kVca2Overload] = vca[1].overload;
    d.level[L::kVcf1Signal] = vcfSignal[0];
    d.level[L::kVcf2Signal] = vcfSignal[1];
    d.level[L::kVca1Signal] = vca[0].signalLamp;
    d.level[L::kVca2Signal] = vca[1].signalLamp;
    d.level[L::kRingSignal] = ringLamp;
    d.level[L::kEnvFollower] = followerLamp;
    d.level[L::kLfo1] = lfo1.lamp();
    d.level[L::kLfo2] = lfo2.lamp();
    d.level[L::kMeterL] = output.displayMeter(0);
    d.level[L::kMeterR] = output.displayMeter(1);
    d.level[L::kPulseShaper] = pulseShaper.lamp();
    d.level[L::kSeqClock] = sequencer.clockLamp;
    d.currentStep = sequencer.currentStep;
    d.currentChannel = sequencer.currentChannel();
    d.running = sequencer.running;
    d.power = output.powerOn;
}
