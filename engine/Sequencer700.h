// The 12-step, three-channel sequencer and its clock. Each step holds three voltages (channels A, B
// and C), a length (DIVIDE times FINE) and a HOLD switch; the steps are read out in parallel (A, B
// and C at once) and in series (channel A through all steps, then B, then C, or a hand-picked
// channel in Manual). The clock is the module's own oscillator, a pulse train on CLK EXT or the
// host's tempo; the sequence is started, continued, stopped and ended by the panel buttons (between
// blocks), by 7 V gates on the control inputs and by the host's transport. The knobs are read once
// per call of render (set), the clock and steps once per base-rate sample (tick) and the
// voltage outputs once per oversampled sample (tickOversampled), where a step input can be sampled.
#pragma once

#include "engine/Jacks700.h"
#include "engine/Numeric700.h"

#include <array>
#include <cmath>
#include <cstddef>

// What the sequencer reads once per base-rate sample: its input jacks (volts) and the host.
struct SequencerInputs700
{
    float start = 0.0f, cont = 0.0f, stop = 0.0f, end = 0.0f; // control inputs, act at 7 V
    float clkExt = 0.0f;           // external clock, counts rising crossings of 5 V
    bool clkExtPatched = false;    // a cable in CLK EXT replaces the internal clock
    float clkCv = 0.0f;            // one octave of clock rate per volt
    bool hostClock = false;        // steps follow the host's tempo
    bool follow = false;           // with hostClock: the host's transport starts and stops it
    double hostTempo = 120.0;      // beats per minute
    bool hostPlaying = false;
    double fs = 48000.0;           // base rate
};

class Sequencer700
{
public:
    static constexpr int kSteps = 12;
    static constexpr float kHigh = 15.0f; // gate and pulse level
    enum Mode : int { kA = 0, kAB = 1, kABC = 2, kManual = 3 };

    // The patch points of step k (0..11): its input and its gate output.
    static constexpr int stepInJack(int k) { return jk700::step1_in + 2 * k; }
    static constexpr int stepGateJack(int k) { return jk700::step1_gate + 2 * k; }

    // ---- Commands, between blocks ----
    void start()
    {
        reset();
        running = true;
        startPulseTime = kStartPulse;
    }
    void resume() { running = true; }
    void stop() { running = false; }
    void end()
    {
        running = false;
        reset();
    }
    void selectStep(int step)
    {
        currentStep = step < 0 ? 0 : (step > kSteps - 1 ? kSteps - 1 : step);
        stepPhase = 0.0;
        extClockCount = 0;
    }
    // In Manual series mode the buttons pick the channel shown; otherwise they also move the series.
    void selectChannel(int channel, bool manualMode)
    {
        const int c = channel < 0 ? 0 : (channel > 2 ? 2 : channel);
        manualChannel = c;
        if (!manualMode)
            seriesChannel = c;
    }

    // ---- Per call of render: the knobs and switches ----
    template <class T> using PerStep = std::array<T, kSteps>;
    template <class T> static constexpr PerStep<T> every(T value)
    {
        PerStep<T> all{};
        for (T& x : all)
            x = value;
        return all;
    }

    // Each quantity of the twelve steps side by side, then the sequencer's own knobs and switches.
    struct Controls
    {
        PerStep<float> a = every(0.5f), b = every(0.5f), c = every(0.5f); // the channel knobs, 0..1
        PerStep<int> divide = every(3);      // DIVIDE: 0 1/32, 1 1/16, 2 1/8, 3 1/4, 4 1/2, 5 1
        PerStep<float> fine = every(0.0f);   // FINE, 0..1: up to twice the length
        PerStep<bool> hold = every(false);
        int range[3] = {};       // parallel outputs A, B, C: 0 10 V, 1 4 V, 2 2 V
        float clockRate = 0.6f;  // knob, 0..1: 2 .. 20 steps a minute
        bool clockX10 = true;    // the clock range switch at x10
        float clockWidth = 0.5f; // clock pulse width knob, 0..1
        int mode = kA;
        bool repeat = true;      // series Repeat (or Stop at the end)
        int count = kSteps;      // the step selector: steps in the sequence, 1..12
    };

    void set(const Controls& c)
    {
        // DIVIDE in fractions of a whole note; FINE stretches a step up to twice its length.
        static constexpr float kDiv[6] = {1.0f / 32.0f, 1.0f / 16.0f, 1.0f / 8.0f, 0.25f, 0.5f, 1.0f};
        static constexpr float kRange[3] = {10.0f, 4.0f, 2.0f};
        for (std::size_t k = 0; k < kSteps; ++k)
        {
            stepA[k] = c.a[k];
            stepB[k] = c.b[k];
            stepC[k] = c.c[k];
            lengthFactor[k] = kDiv[within(c.divide[k], 0, 5)] * (c.fine[k] + 1.0f);
            hold[k] = c.hold[k];
        }
        rangeA = kRange[within(c.range[0], 0, 2)];
        rangeB = kRange[within(c.range[1], 0, 2)];
        rangeC = kRange[within(c.range[2], 0, 2)];
        // 2 to 20 steps a minute on the knob, ten times that at x10.
        clockRate = 2.0f * num700::exp2(c.clockRate * num700::kLog2_10) * (c.clockX10 ? 10.0f : 1.0f);
        pulseWidth = 0.8f * c.clockWidth + 0.1f;
        mode = within(c.mode, kA, kManual);
        repeat = c.repeat;
        numSteps = within(c.count, 1, kSteps);
        if (currentStep >= numSteps)
            currentStep = 0;
    }

    // ---- Per base-rate sample: transport, control inputs, clock, step advance, gates ----
    void tick(const SequencerInputs700& in)
    {
        const double fs = in.fs > 1.0 && std::isfinite(in.fs) ? in.fs : 48000.0;
        const float startIn = num700::finiteOr0(in.start), contIn = num700::finiteOr0(in.cont);
        const float stopIn = num700::finiteOr0(in.stop), endIn = num700::finiteOr0(in.end);
        const float clkExt = num700::finiteOr0(in.clkExt), clkCv = num700::finiteOr0(in.clkCv);

        // The host's transport starts the sequence from step 1 and stops it where it is. Only a
        // change of the playing flag acts, so turning follow on mid-song leaves the sequencer alone.
        if (in.hostClock && in.follow)
        {
            if (in.hostPlaying && !prevHostPlaying)
                start();
            else if (!in.hostPlaying && prevHostPlaying)
                running = false;
        }
        prevHostPlaying = in.hostPlaying;

        if (rises(prevStart, startIn, kControlThreshold))
            start();
        if (rises(prevCont, contIn, kControlThreshold))
            running = true;
        if (rises(prevStop, stopIn, kControlThreshold))
            running = false;
        if (rises(prevEnd, endIn, kControlThreshold))
            end();
        prevStart = startIn;
        prevCont = contIn;
        prevStop = stopIn;
        prevEnd = endIn;

        const bool clockEdge = rises(prevClkExt, clkExt, kClockThreshold);
        prevClkExt = clkExt;

        if (running)
            advance(in, fs, clockEdge, clkCv);

        // A held step keeps the voltages of the last step that was not held.
        if (!hold[currentStep])
        {
            lastA = stepA[currentStep];
            lastB = stepB[currentStep];
            lastC = stepC[currentStep];
        }
        scaledA = lastA * rangeA;
        scaledB = lastB * rangeB;
        scaledC = lastC * rangeC;

        // Stopped or ended, the sequencer keeps its current step's gate open and END OUT high.
        const bool ended = !running;
        const bool inPulse = stepPhase < static_cast<double>(pulseWidth);
        clockGate = !hold[currentStep] && inPulse && !ended ? kHigh : 0.0f;
        // Only the current step's gate can be open: the one opened last is closed first.
        stepGates[gateStep] = 0.0f;
        gateStep = currentStep;
        stepGates[currentStep] = inPulse || ended ? kHigh : 0.0f;
        if (startPulseTime > 0.0)
        {
            startPulseTime -= 1.0 / fs;
            startOut = kHigh;
        }
        else
            startOut = 0.0f;
        endOut = ended ? kHigh : 0.0f;
        clockLamp = clockGate > 1.0f ? 1.0f : 0.0f;
    }

    // ---- Per oversampled sample: the parallel and series voltages ----
    // stepInput: volts at the current step's input jack (stepInJack(currentStep)), stepPatched:
    // whether that jack has a cable. A patched step input is scaled by the step's knobs instead of
    // the range switches.
    void tickOversampled(float stepInput, bool stepPatched)
    {
        float a = scaledA, b = scaledB, c = scaledC;
        if (stepPatched && !hold[currentStep])
        {
            const float v = num700::finiteOr0(stepInput);
            a = v * stepA[currentStep];
            b = v * stepB[currentStep];
            c = v * stepC[currentStep];
        }
        parA = a;
        parB = b;
        parC = c;
        const int ch = currentChannel();
        seriesOut = ch == 0 ? a : (ch == 1 ? b : c);
    }

    // The channel on the series output and the panel's channel lamps.
    int currentChannel() const { return mode == kManual ? manualChannel : seriesChannel; }

    // State the commands act on.
    bool running = false;
    int currentStep = 0;      // 0..11
    int seriesChannel = 0;    // 0..2
    int manualChannel = 0;    // 0..2
    double stepPhase = 0.0;   // 0..1 through the current step
    int extClockCount = 0;
    double startPulseTime = 0.0; // seconds of START OUT pulse left

    // Per-call constants.
    float stepA[kSteps] = {}, stepB[kSteps] = {}, stepC[kSteps] = {};
    float lengthFactor[kSteps] = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f,
                                  0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
    bool hold[kSteps] = {};
    float rangeA = 10.0f, rangeB = 10.0f, rangeC = 10.0f;
    float clockRate = 79.6f;  // steps per minute
    float pulseWidth = 0.5f;  // fraction of a step
    int mode = kA;
    bool repeat = true;
    int numSteps = kSteps;

    // Outputs, volts (the engine copies them to the jacks).
    float clockGate = 0.0f;   // clk_out1, clk_out2
    float startOut = 0.0f;    // seq_startout
    float endOut = 0.0f;      // seq_endout
    float stepGates[kSteps] = {}; // step1_gate .. step12_gate
    float parA = 0.0f, parB = 0.0f, parC = 0.0f; // par_a1/2, par_b1/2, par_c1/2
    float seriesOut = 0.0f;   // ser_out1, ser_out2
    float clockLamp = 0.0f;   // 1 while the clock output is high

private:
    static constexpr double kStartPulse = 0.005;
    static constexpr float kControlThreshold = 7.0f;
    static constexpr float kClockThreshold = 5.0f;
    static int within(int x, int lo, int hi) { return x < lo ? lo : (x > hi ? hi : x); }

    static bool rises(float previous, float present, float threshold)
    {
        return previous < threshold && present >= threshold;
    }

    void reset()
    {
        currentStep = 0;
        seriesChannel = 0;
        stepPhase = 0.0;
        extClockCount = 0;
    }

    void advance(const SequencerInputs700& in, double fs, bool clockEdge, float clkCv)
    {
        const double length = lengthFactor[currentStep] > 1e-4f ? lengthFactor[currentStep] : 1e-4;
        bool stepEnds;
        if (in.hostClock)
        {
            // A DIVIDE 1 step lasts four beats, a whole note; a stopped host holds the step.
            const double tempo = std::isfinite(in.hostTempo) && in.hostTempo > 0.0 ? in.hostTempo : 0.0;
            if (in.hostPlaying)
                stepPhase += (tempo / 60.0 / fs) / (4.0 * length);
            stepEnds = stepPhase >= 1.0;
        }
        else if (!in.clkExtPatched)
        {
            const float rate = clockSpeed(clkCv);
            const double seconds = length * 60.0 / (rate > 0.01f ? rate : 0.01f);
            stepPhase += (1.0 / fs) / seconds;
            stepEnds = stepPhase >= 1.0;
        }
        else
        {
            // 32 pulses to a DIVIDE 1 step, one to a 1/32 step.
            const double pulses = length * 32.0;
            const long target = std::lround(pulses);
            if (clockEdge)
                ++extClockCount;
            stepEnds = extClockCount >= (target > 1 ? target : 1);
            if (!stepEnds)
                stepPhase = extClockCount / (pulses > 1.0 ? pulses : 1.0);
        }
        if (stepEnds)
            nextStep();
    }

    void nextStep()
    {
        stepPhase = 0.0;
        extClockCount = 0;
        if (++currentStep < numSteps)
            return;
        currentStep = 0;
        if (mode == kManual)
            return;
        if (++seriesChannel <= mode) // A has one channel, A-B two, A-B-C three
            return;
        seriesChannel = 0;
        if (repeat)
            return;
        // Stop: rest on the last step of the last channel.
        running = false;
        currentStep = numSteps - 1;
        seriesChannel = mode;
    }

    // The internal clock's steps per minute at this control voltage; the exponential is worked out
    // again only when the voltage or the rate knob moves.
    float clockSpeed(float clkCv)
    {
        if (!(clkCv == speedCv && clockRate == speedRate))
        {
            speedCv = clkCv;
            speedRate = clockRate;
            speed = clockRate * num700::exp2(lanes700::clamp(clkCv, -5.0f, 5.0f));
        }
        return speed;
    }

    int gateStep = 0; // the step whose gate was set last
    float speedCv = std::nanf(""), speedRate = 0.0f, speed = 0.0f;
    float lastA = 0.0f, lastB = 0.0f, lastC = 0.0f;       // knob values of the last step not held
    float scaledA = 0.0f, scaledB = 0.0f, scaledC = 0.0f; // the same in volts
    float prevStart = 0.0f, prevCont = 0.0f, prevStop = 0.0f, prevEnd = 0.0f, prevClkExt = 0.0f;
    bool prevHostPlaying = false;
};
