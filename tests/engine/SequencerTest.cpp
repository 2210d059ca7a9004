// The sequencer as a patch hears it: step lengths from the three clocks, the order of steps and
// channels to the end of a sequence, held steps, step inputs, ranges, the control inputs, the start
// and end pulses and the panel buttons. Time is measured from the step changes at 48 kHz, with the
// knobs re-read every 32 samples as the engine does.
#include "engine/PanelControls700.h"
#include "engine/ParamIndex700.h"
#include "engine/Sequencer700.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace
{
// Plays a Sequencer700 sample by sample, without an engine, and compares its steps, voltages and
// gates with figures worked out in the tests. The fixture holds the panel values, control inputs
// and step inputs; a test changes them and calls sample() or run(), which feed them in and log
// moves of step or channel. Panel values go through set(), so a new one counts from the next
// sample that re-reads the knobs or from a direct set(). Buttons are pressed by calling methods
// such as start() and selectStep().
constexpr double kFs = 48000.0;

// The position after a move and the value of the sample counter when it was noticed.
struct Change
{
    long sample;
    int step;
    int channel;
};

// Fixture state is shared between helpers: the change log and the last position are only right if
// the sequencer is advanced through sample(), since a direct tick() would bypass them.
class Sequencer : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }

    // A fresh sequencer on the panel's default settings; table-driven tests call it per case.
    void reset()
    {
        std::copy(std::begin(pi700::kDefault), std::end(pi700::kDefault), params);
        seq = Sequencer700();
        in = SequencerInputs700();
        // The inputs were just rebuilt, so the sample rate has to be written again after that and
        // before the first tick.
        in.fs = kFs;
        for (int k = 0; k < 12; ++k)
        {
            stepInput[k] = 0.0f;
            stepPatched[k] = false;
        }
        changes.clear();
        now = 0;
        lastStep = lastChannel = 0;
        seq.set(panel700::sequencer(params));
    }

    void setAllSteps(int offset, float value)
    {
        // Each step owns five neighbouring parameters: channels A, B and C at offsets 0 to 2,
        // DIVIDE at 3 and FINE at 4. The DIVIDE of the third step (k = 2) is therefore step1_a +
        // 13.
        for (int k = 0; k < 12; ++k)
            params[pi700::step1_a + 5 * k + offset] = value;
    }
    void setDivide(int position) { setAllSteps(3, static_cast<float>(position)); }

    // One base-rate sample with its single oversampled sample; the knobs are read every 32.
    void sample()
    {
        // Tests set now to 0 to force a re-read on the next sample, or to 1 to hold it off.
        // Changing now does not touch the sequencer itself.
        if (now % 32 == 0)
            seq.set(panel700::sequencer(params));
        seq.tick(in);
        // The step is read after tick(), which may have moved it, so the oversampled part gets the
        // input that belongs to the new step.
        const int step = seq.currentStep;
        seq.tickOversampled(stepInput[step], stepPatched[step]);
        // The channel is compared as well: a sequence of one step moves through its channels
        // without the step number changing.
        if (step != lastStep || seq.currentChannel() != lastChannel)
            changes.push_back({now, step, seq.currentChannel()});
        lastStep = step;
        lastChannel = seq.currentChannel();
        ++now;
    }
    void run(double seconds)
    {
        for (long n = std::lround(seconds * kFs); n > 0; --n)
            sample();
    }

    // Mean time between step changes, in seconds, skipping the first (it may be cut short).
    double meanStepSeconds() const
    {
        // One change is skipped and an interval needs two ends, so fewer than three changes give
        // no mean.
        if (changes.size() < 3)
            return 0.0;
        // From the second change to the last there are size - 2 intervals: nine changes span seven
        // whole steps.
        return static_cast<double>(changes.back().sample - changes[1].sample)
             / static_cast<double>(changes.size() - 2) / kFs;
    }

    float params[pi700::kNumPanel] = {};
    Sequencer700 seq;
    SequencerInputs700 in;
    float stepInput[12] = {};
    bool stepPatched[12] = {};
    std::vector<Change> changes;
    long now = 0;
    int lastStep = 0, lastChannel = 0;
};

// ---- Clocks ----

struct InternalCase
{
    float rate;
    int range; // 0 x10, 1 x1
    // Index into the six note lengths from 1/32 (0) to a whole note (5).
    int divide;
    // Lengthens the step by this fraction: 0.5 makes it one and a half times as long.
    float fine;
    float cv;
};

TEST_F(Sequencer, InternalClockStepLengthFollowsRateDivideFineAndCv)
{
    const InternalCase cases[] = {
        {0.6f, 0, 3, 0.0f, 0.0f},  // about 79.6 steps a minute, quarter notes
        {0.6f, 0, 3, 0.0f, 1.0f},  // +1 V: twice as fast
        {0.6f, 0, 3, 0.0f, -1.0f}, // -1 V: half as fast
        {0.6f, 0, 3, 0.0f, 9.0f},  // clk_cv beyond 5 V acts as 5 V
        {0.6f, 1, 3, 0.0f, 0.0f},  // x1: ten times slower
        {1.0f, 0, 0, 0.0f, 0.0f},  // fastest knob, 1/32
        {0.0f, 0, 4, 1.0f, 0.0f},  // FINE full: twice the DIVIDE length
        {0.3f, 0, 5, 0.5f, 0.0f},
    };
    const double kDivide[6] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 0.25, 0.5, 1.0};
    for (const auto& c : cases)
    {
        reset();
        params[pi700::clk_rate] = c.rate;
        params[pi700::clk_range] = static_cast<float>(c.range);
        setDivide(c.divide);
        setAllSteps(4, c.fine);
        in.clkCv = c.cv;
        // For the first case 2 x 10^0.6 x 10 = 79.6 a minute, and a quarter of 60 / 79.6 gives
        // 0.188 s per step. The control voltage doubles the speed per volt, so 9 V, cut to 5 V,
        // gives 32 times the speed.
        const double perMinute = 2.0 * std::pow(10.0, c.rate) * (c.range == 0 ? 10.0 : 1.0)
                               * std::pow(2.0, std::fmin(c.cv, 5.0));
        const double expected = kDivide[c.divide] * (1.0 + c.fine) * 60.0 / perMinute;
        seq.start();
        // The extra half step leaves room for eight changes even if the last one comes a little
        // late.
        run(expected * 8.5);
        const double measured = meanStepSeconds();
        std::printf("internal clock rate %.1f range %d divide %d fine %.1f cv %+.0f: %.4f s (%.4f)\n",
                    c.rate, c.range, c.divide, c.fine, c.cv, measured, expected);
        // Step changes fall on whole samples, so one sample is allowed on top of the 0.2 % that
        // matters for long steps.
        EXPECT_NEAR(measured, expected, expected * 0.002 + 1.0 / kFs);
        EXPECT_GE(changes.size(), 8u);
    }
}

TEST_F(Sequencer, InternalClockAtKnob06IsAboutAFifthOfASecondPerQuarterStep)
{
    params[pi700::clk_rate] = 0.6f;
    setDivide(3);
    seq.start();
    run(3.0);
    std::printf("rate 0.6 x10, 1/4: %.4f s per step\n", meanStepSeconds());
    EXPECT_NEAR(meanStepSeconds(), 0.19, 0.005);
}

TEST_F(Sequencer, HostClockPlaysSixteenthsAndWaitsWhileTheHostIsStopped)
{
    in.hostClock = true;
    // The host tempo counts quarter notes: at 120 a quarter lasts 0.5 s and a sixteenth 0.125 s.
    // The internal clock's rate is used differently, as whole notes per minute.
    in.hostTempo = 120.0;
    in.hostPlaying = true;
    setDivide(1);
    seq.start();
    run(1.3);
    std::printf("host 120 BPM, 1/16: %.4f s per step\n", meanStepSeconds());
    EXPECT_NEAR(meanStepSeconds(), 0.125, 1e-4);

    in.hostPlaying = false;
    const size_t before = changes.size();
    const int step = seq.currentStep;
    // The phase is kept to compare it exactly afterwards: a stopped host must freeze the position
    // inside the step, not just hold back the next step.
    const double phase = seq.stepPhase;
    run(1.0);
    EXPECT_EQ(changes.size(), before) << "no step while the host is stopped";
    EXPECT_EQ(seq.currentStep, step);
    EXPECT_EQ(seq.stepPhase, phase);
    EXPECT_TRUE(seq.running);

    in.hostPlaying = true;
    run(0.3);
    EXPECT_GT(changes.size(), before) << "and it goes on when the host plays again";
}

TEST_F(Sequencer, FollowingTheHostTransportStartsFromStepOneAndStopsInPlace)
{
    in.hostClock = true;
    in.follow = true;
    setDivide(1);
    // Starting away from step 1 makes the jump back to it visible when the host begins to play.
    seq.selectStep(6);
    run(0.1);
    EXPECT_FALSE(seq.running);

    in.hostPlaying = true;
    // One sample is enough, because the start happens in the same tick that first sees the host
    // playing.
    sample();
    EXPECT_TRUE(seq.running);
    EXPECT_EQ(seq.currentStep, 0) << "the host's start restarts from step 1";
    EXPECT_GT(seq.startOut, 1.0f);

    run(0.3); // two sixteenths and a bit
    const int step = seq.currentStep;
    EXPECT_EQ(step, 2);
    in.hostPlaying = false;
    run(0.2);
    EXPECT_FALSE(seq.running);
    EXPECT_EQ(seq.currentStep, step) << "the host's stop leaves it where it is";
    EXPECT_GT(seq.endOut, 1.0f);
}

TEST_F(Sequencer, FollowTurnedOnWhileTheHostPlaysDoesNotStart)
{
    in.hostClock = true;
    in.hostPlaying = true;
    // The host is already playing before follow is switched on, so the sequencer sees no transport
    // start while following.
    run(0.05);
    in.follow = true;
    run(0.05);
    EXPECT_FALSE(seq.running);

    // Without the host clock the transport is ignored.
    in.hostClock = false;
    // This gives a real stop and start with follow still on, so the missing host clock is the only
    // thing left that can prevent the start.
    in.hostPlaying = false;
    run(0.01);
    in.hostPlaying = true;
    run(0.01);
    EXPECT_FALSE(seq.running);
}

TEST_F(Sequencer, ExternalClockCountsPulsesPerStep)
{
    struct Case
    {
        int divide;
        float fine;
        int pulses;
    };
    // Pulses per step are 2^divide x (1 + fine), as one pulse is worth 1/32: divide 2 with FINE
    // full needs 4 x 2 = 8.
    const Case cases[] = {{0, 0.0f, 1}, {1, 0.0f, 2}, {2, 0.0f, 4}, {5, 0.0f, 32}, {2, 1.0f, 8}, {0, 1.0f, 2}};
    for (const auto& c : cases)
    {
        reset();
        setDivide(c.divide);
        setAllSteps(4, c.fine);
        in.clkExtPatched = true;
        seq.start();
        int pulses = 0;
        std::vector<int> pulsesAtChange;
        // Three full steps need 3 x pulses, and one more pulse shows that the clock output goes on
        // correctly after the third change.
        for (int p = 0; p < 3 * c.pulses + 1; ++p)
        {
            const size_t before = changes.size();
            in.clkExt = 10.0f;
            // The input stays high for 96 samples and then low for 96, so the next pulse brings a
            // fresh rising crossing.
            run(0.002);
            in.clkExt = 0.0f;
            run(0.002);
            ++pulses;
            if (changes.size() != before)
                pulsesAtChange.push_back(pulses);
            // The clock output is high for the first pulse-width fraction of the step's pulses.
            const int intoStep = pulsesAtChange.empty() ? pulses : pulses - pulsesAtChange.back();
            // With 4 pulses per step the output is high at 0 and 1 pulses into the step and low at
            // 2 and 3. At one pulse per step the count is back at 0 after every pulse, so the
            // output is seen high each time.
            const bool expectHigh = static_cast<double>(intoStep) / c.pulses < 0.5;
            EXPECT_EQ(seq.clockGate > 1.0f, expectHigh) << "divide " << c.divide << " pulse " << pulses;
        }
        ASSERT_GE(pulsesAtChange.size(), 3u) << "divide " << c.divide;
        for (size_t i = 1; i < pulsesAtChange.size(); ++i)
            EXPECT_EQ(pulsesAtChange[i] - pulsesAtChange[i - 1], c.pulses) << "divide " << c.divide;
        // The first step is as long as the others: the pulse that arrives right after start()
        // already counts.
        EXPECT_EQ(pulsesAtChange[0], c.pulses);
        std::printf("external clock divide %d fine %.0f: %d pulses per step\n", c.divide, c.fine,
                    pulsesAtChange[1] - pulsesAtChange[0]);
    }
}

TEST_F(Sequencer, ExternalClockIgnoresLevelsBelowFiveVoltsAndHeldHighLevels)
{
    setDivide(0);
    in.clkExtPatched = true;
    seq.start();
    in.clkExt = 4.9f;
    run(0.05);
    EXPECT_EQ(seq.currentStep, 0);
    in.clkExt = 5.0f;
    run(0.05); // one rising crossing, then held high
    EXPECT_EQ(seq.currentStep, 1);
}

// ---- The order of steps and channels ----

struct OrderCase
{
    int mode;     // 0 A, 1 A-B, 2 A-B-C, 3 Manual
    bool repeat;
    // Counted from 1, while the panel value is counted from 0; the test subtracts one when it
    // writes the knob.
    int steps;
    int manualChannel;
};

TEST_F(Sequencer, SequencesEndOrLoopByModeAndRepeat)
{
    // The last case has one step on three channels, so it ends after three visits in which only
    // the channel moves.
    const OrderCase cases[] = {
        {0, false, 5, 0}, {1, false, 5, 0}, {2, false, 5, 0}, {2, true, 5, 0},
        {0, true, 3, 0},  {3, false, 5, 2}, {3, true, 12, 1}, {2, false, 1, 0},
    };
    for (const auto& c : cases)
    {
        reset();
        params[pi700::clk_rate] = 1.0f; // 200 steps a minute
        setDivide(0);                   // 1/32: 9.4 ms a step
        params[pi700::ser_mode] = static_cast<float>(c.mode);
        params[pi700::ser_repeat] = c.repeat ? 1.0f : 0.0f;
        params[pi700::ser_steps] = static_cast<float>(c.steps - 1);
        for (int k = 0; k < 12; ++k)
        {
            // The three channels use ranges that do not overlap (0 to 0.11, 0.5 to 0.61, 0.3 to
            // 0.41), so a wrong step or a wrong channel shows in the voltage.
            params[pi700::step1_a + 5 * k] = 0.01f * k;      // A: 0.1 V per step
            params[pi700::step1_b + 5 * k] = 0.5f + 0.01f * k;
            params[pi700::step1_c + 5 * k] = 0.3f + 0.01f * k;
        }
        // Applied by hand because the channel is chosen and start() is called before the first
        // sample(), where the knobs would otherwise be read.
        seq.set(panel700::sequencer(params));
        seq.selectChannel(c.manualChannel, c.mode == 3);
        seq.start();
        // The starting position is not a move and would be missing from the log. Entering it makes
        // entry n the n-th visited step, and setting lastChannel keeps a manual channel other than
        // 0 from being logged twice.
        changes.push_back({0, seq.currentStep, seq.currentChannel()});
        lastChannel = seq.currentChannel();

        const int channels = c.mode == 3 ? 1 : c.mode + 1;
        // Round the loop a few times if it loops; Manual more often than there are channels, so
        // an end that counted channels in Manual would show.
        const int played = (c.mode == 3 ? 5 : 2) * channels * c.steps + 2;
        // 0.3 s per whole note / 32 = 9.375 ms, which is 450 samples, so each half step below is
        // exactly 225.
        const double stepSeconds = (1.0 / 32.0) * 60.0 / 200.0;
        std::vector<float> seriesAtStep;
        for (int n = 0; n < played; ++n)
        {
            run(stepSeconds * 0.5);
            // The voltage is taken in the middle of the step, well away from the changes at both
            // ends.
            seriesAtStep.push_back(seq.seriesOut);
            run(stepSeconds * 0.5);
        }
        const bool ends = c.mode != 3 && !c.repeat;
        // An ending sequence is visited once but played for longer: mode 2 with 5 steps has 15
        // visits in a run of 32 step lengths, and the rest of the run shows that it stays put.
        const int visited = ends ? channels * c.steps : played;
        ASSERT_GE(changes.size(), static_cast<size_t>(visited)) << "mode " << c.mode;
        for (int n = 0; n < visited; ++n)
        {
            const int step = n % c.steps;
            // With three channels of 5 steps, visit 12 is step 2 on channel 2 (12 / 5 = 2), and
            // visit 15 is back at step 0 on channel 0.
            const int channel = c.mode == 3 ? c.manualChannel : (n / c.steps) % channels;
            EXPECT_EQ(changes[static_cast<size_t>(n)].step, step) << "mode " << c.mode << " n " << n;
            EXPECT_EQ(changes[static_cast<size_t>(n)].channel, channel) << "mode " << c.mode << " n " << n;
            // The series output carries the visited step's knob on the playing channel.
            const float knob = params[pi700::step1_a + 5 * step + channel];
            EXPECT_NEAR(seriesAtStep[static_cast<size_t>(n)], knob * 10.0f, 1e-5f) << "mode " << c.mode << " n " << n;
        }
        if (ends)
        {
            EXPECT_FALSE(seq.running) << "mode " << c.mode;
            EXPECT_EQ(seq.currentStep, c.steps - 1) << "rests on the last step";
            EXPECT_EQ(seq.currentChannel(), channels - 1) << "on the last channel";
            EXPECT_EQ(seq.endOut, 15.0f);
            EXPECT_EQ(seq.stepGates[c.steps - 1], 15.0f) << "the last step's gate stays open";
            EXPECT_EQ(seq.clockGate, 0.0f);
            EXPECT_EQ(changes.size(), static_cast<size_t>(visited)) << "and nothing moves afterwards";
        }
        else
        {
            EXPECT_TRUE(seq.running) << "mode " << c.mode;
            EXPECT_EQ(seq.endOut, 0.0f);
        }
    }
}

TEST_F(Sequencer, ReducingTheNumberOfStepsBelowTheCurrentStepGoesToStepOneAtTheNextCall)
{
    const struct
    {
        int current; // 0-based
        int steps;
        // Step 7 is the eighth one, so it survives a count of 8 and falls back to 0 with a count
        // of 7.
        int expected;
    } cases[] = {{7, 8, 7}, {7, 7, 0}, {7, 4, 0}, {11, 12, 11}, {11, 1, 0}, {0, 1, 0}};
    for (const auto& c : cases)
    {
        for (bool running : {false, true})
        {
            reset();
            if (running)
                seq.resume();
            // The step is selected while the default step count still applies; the smaller count
            // arrives only with sample().
            seq.selectStep(c.current);
            params[pi700::ser_steps] = static_cast<float>(c.steps - 1);
            now = 0;
            sample(); // the first sample of a call reads the knobs
            EXPECT_EQ(seq.currentStep, c.expected) << c.current << " of " << c.steps;
        }
    }
}

// ---- Voltages ----

TEST_F(Sequencer, HoldStepRepeatsTheLastVoltagesWithoutAClockPulse)
{
    params[pi700::clk_rate] = 1.0f;
    setDivide(2);
    params[pi700::step1_a] = 0.2f;
    params[pi700::step1_b] = 0.3f;
    params[pi700::step1_c] = 0.4f;
    for (int k = 1; k < 3; ++k) // steps 2 and 3 held, their own knobs far away
    {
        params[pi700::step1_a + 5 * k] = 0.9f;
        params[pi700::step1_b + 5 * k] = 0.9f;
        params[pi700::step1_c + 5 * k] = 0.9f;
        // The hold switches lie side by side, one per step, and are not part of the groups of
        // five.
        params[pi700::step1_hold + k] = 1.0f;
    }
    params[pi700::par_range_b] = 1.0f;
    stepPatched[1] = true; // a patched input does not override a held step
    // If this input got through, channel A would show 0.9 x 8 = 7.2 V instead of the 2 V held from
    // step 1.
    stepInput[1] = 8.0f;
    seq.start();

    float clockOnStep[3] = {}, gateOnStep[3] = {};
    // The three steps take 3 x 37.5 ms; the limit of ten seconds makes a sequencer that gets stuck
    // fail the test instead of hanging it.
    while (seq.running && seq.currentStep < 3 && now < 10 * 48000)
    {
        sample();
        const int s = seq.currentStep;
        if (s < 3)
        {
            // The maximum over the whole step is kept, so even a short pulse on a held step would
            // be noticed.
            clockOnStep[s] = std::fmax(clockOnStep[s], seq.clockGate);
            gateOnStep[s] = std::fmax(gateOnStep[s], seq.stepGates[s]);
            if (s > 0)
            {
                // Step 1 gives 0.2 x 10, 0.3 x 4 and 0.4 x 10 V, channel B being on the 4 V range;
                // these values must last through steps 2 and 3.
                EXPECT_NEAR(seq.parA, 2.0f, 1e-5f);
                EXPECT_NEAR(seq.parB, 1.2f, 1e-5f);
                EXPECT_NEAR(seq.parC, 4.0f, 1e-5f);
            }
        }
    }
    EXPECT_EQ(seq.currentStep, 3);
    EXPECT_EQ(clockOnStep[0], 15.0f);
    EXPECT_EQ(clockOnStep[1], 0.0f) << "a held step sends no clock pulse";
    EXPECT_EQ(clockOnStep[2], 0.0f);
    EXPECT_EQ(gateOnStep[1], 15.0f) << "but its own gate opens";
    EXPECT_EQ(gateOnStep[2], 15.0f);
    EXPECT_NEAR(seq.parA, params[pi700::step4_a] * 10.0f, 1e-5f) << "step 4 is not held";
}

TEST_F(Sequencer, StepInputIsScaledByTheStepKnobsWhateverTheRange)
{
    params[pi700::step3_a] = 0.5f;
    params[pi700::step3_b] = 0.2f;
    params[pi700::step3_c] = 1.0f;
    stepInput[2] = 10.0f;
    stepPatched[2] = true;
    for (int range = 0; range < 3; ++range)
    {
        params[pi700::par_range_a] = params[pi700::par_range_b] = params[pi700::par_range_c] =
            static_cast<float>(range);
        // Together with now = 0 this puts the new range into effect in the very next sample on the
        // step with the input.
        seq.selectStep(2);
        now = 0;
        sample();
        EXPECT_NEAR(seq.parA, 5.0f, 1e-5f) << "range " << range;
        EXPECT_NEAR(seq.parB, 2.0f, 1e-5f);
        EXPECT_NEAR(seq.parC, 10.0f, 1e-5f);
        EXPECT_NEAR(seq.seriesOut, 5.0f, 1e-5f);
    }
    // The input follows the signal at the oversampled rate.
    seq.tickOversampled(-3.0f, true);
    // -3 V x the knob at 0.5; no tick() and no set() came before it.
    EXPECT_NEAR(seq.parA, -1.5f, 1e-5f);
    // Another step's input is not heard.
    seq.selectStep(3);
    now = 0;
    sample();
    // The loop left range 2 on channel A, so the knob of step 4 is worth 2 V at full.
    EXPECT_NEAR(seq.parA, params[pi700::step4_a] * 2.0f, 1e-5f);
}

TEST_F(Sequencer, RangesGiveTenFourAndTwoVoltsAtFullKnob)
{
    const float kVolts[3] = {10.0f, 4.0f, 2.0f};
    for (int range = 0; range < 3; ++range)
        for (float knob : {1.0f, 0.5f, 0.0f})
        {
            params[pi700::step1_a] = params[pi700::step1_b] = params[pi700::step1_c] = knob;
            params[pi700::par_range_a] = static_cast<float>(range);
            // The ranges are rotated so that the three channels differ in each pass, and a range
            // applied to the wrong channel shows.
            params[pi700::par_range_b] = static_cast<float>((range + 1) % 3);
            params[pi700::par_range_c] = static_cast<float>((range + 2) % 3);
            now = 0;
            sample();
            EXPECT_NEAR(seq.parA, knob * kVolts[range], 1e-5f);
            EXPECT_NEAR(seq.parB, knob * kVolts[(range + 1) % 3], 1e-5f);
            EXPECT_NEAR(seq.parC, knob * kVolts[(range + 2) % 3], 1e-5f);
        }
}

TEST_F(Sequencer, SeriesOutputFollowsTheChannelButtons)
{
    params[pi700::step1_a] = 0.1f;
    params[pi700::step1_b] = 0.2f;
    params[pi700::step1_c] = 0.3f;
    const struct
    {
        int mode;
        int button;
        int expectedChannel;
        // In Manual (mode 3) the button leaves the series channel at 0; in the other modes it
        // moves it.
        int expectedSeries;
    } cases[] = {{3, 2, 2, 0}, {3, 1, 1, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {0, 0, 0, 0}};
    for (const auto& c : cases)
    {
        // Puts the series channel back to 0, so that a case does not inherit the one chosen before
        // it.
        seq.end();
        params[pi700::ser_mode] = static_cast<float>(c.mode);
        seq.set(panel700::sequencer(params));
        seq.selectChannel(c.button, c.mode == 3);
        now = 1;
        sample();
        EXPECT_EQ(seq.currentChannel(), c.expectedChannel);
        EXPECT_EQ(seq.seriesChannel, c.expectedSeries);
        EXPECT_NEAR(seq.seriesOut, params[pi700::step1_a + c.expectedChannel] * 10.0f, 1e-5f);
    }
}

// ---- Gates and pulses ----

TEST_F(Sequencer, ClockPulseWidthSetsTheFractionOfEachStepTheClockIsHigh)
{
    for (float pw : {0.0f, 0.5f, 1.0f})
    {
        reset();
        params[pi700::clk_pw] = pw;
        params[pi700::clk_rate] = 1.0f;
        setDivide(0);
        seq.start();
        long high = 0, stepHigh = 0, samples = 0, lamp = 0;
        // One second holds about 107 steps of 450 samples, so the unfinished last step hardly
        // shifts the measured fraction.
        for (; samples < 48000; ++samples)
        {
            sample();
            high += seq.clockGate > 1.0f ? 1 : 0;
            lamp += seq.clockLamp > 0.5f ? 1 : 0;
            int open = 0;
            for (float g : seq.stepGates)
                open += g > 1.0f ? 1 : 0;
            EXPECT_LE(open, 1);
            stepHigh += seq.stepGates[seq.currentStep] > 1.0f ? 1 : 0;
        }
        const double duty = static_cast<double>(high) / static_cast<double>(samples);
        std::printf("clock pw %.1f: duty %.3f\n", pw, duty);
        // The knob runs from 0.1 to 0.9 of the step, with 0.5 in the middle, so the clock still
        // pulses at both ends.
        EXPECT_NEAR(duty, 0.8 * pw + 0.1, 0.01);
        EXPECT_EQ(lamp, high);
        EXPECT_EQ(stepHigh, high) << "with no held step the step gate follows the clock";
    }
}

TEST_F(Sequencer, StartPulseLastsFiveMilliseconds)
{
    // The same pulse must come from the button, from the start input and from the host transport.
    // The last two stay on for the whole measurement, so a held level must neither stretch nor
    // repeat it.
    for (int way = 0; way < 3; ++way)
    {
        reset();
        if (way == 0)
            seq.start();
        else if (way == 1)
            in.start = 10.0f;
        else
        {
            in.hostClock = in.follow = in.hostPlaying = true;
        }
        long high = 0;
        // 960 samples are 20 ms, four times the expected 240 samples, so a pulse that is too long
        // would show.
        for (int n = 0; n < 960; ++n)
        {
            sample();
            high += seq.startOut > 1.0f ? 1 : 0;
        }
        std::printf("start pulse (way %d): %.3f ms\n", way, 1000.0 * static_cast<double>(high) / kFs);
        EXPECT_NEAR(static_cast<double>(high), 0.005 * kFs, 1.0);
    }
}

// What one control input does to a sequencer resting on or playing step index 5. Start and end go
// to step 0, while continue and stop keep the place.
struct ControlCase
{
    int input; // 0 start, 1 continue, 2 stop, 3 end
    bool runningBefore;
    bool runningAfter;
    int stepAfter; // -1: unchanged
};

TEST_F(Sequencer, ControlInputsActOnRisingCrossingsOfSevenVolts)
{
    const ControlCase cases[] = {
        {0, false, true, 0}, {0, true, true, 0},  {1, false, true, -1},
        {2, true, false, -1}, {3, true, false, 0}, {3, false, false, 0},
    };
    for (const auto& c : cases)
    {
        reset();
        params[pi700::clk_range] = 1.0f; // slow: nothing moves by itself during the test
        params[pi700::clk_rate] = 0.0f;
        seq.set(panel700::sequencer(params));
        // The table turns the input number of the case into the field to drive; index and order
        // match the numbers in ControlCase.
        float* target[4] = {&in.start, &in.cont, &in.stop, &in.end};
        seq.selectStep(5);
        // Channel 1 is chosen so that the return to channel 0 can be seen after start and end.
        seq.selectChannel(1, false);
        if (c.runningBefore)
            seq.resume();

        *target[c.input] = 6.9f;
        run(0.01);
        EXPECT_EQ(seq.running, c.runningBefore) << "6.9 V does nothing, input " << c.input;
        EXPECT_EQ(seq.currentStep, 5);

        *target[c.input] = 7.0f;
        sample();
        EXPECT_EQ(seq.running, c.runningAfter) << "input " << c.input;
        EXPECT_EQ(seq.currentStep, c.stepAfter < 0 ? 5 : c.stepAfter) << "input " << c.input;
        if (c.stepAfter == 0)
        {
            EXPECT_EQ(seq.seriesChannel, 0);
        }

        // A level held high does not act again.
        seq.selectStep(4);
        // The running state is turned round by hand while the input stays at 7 V. If the level
        // acted again, it would undo this within the next 10 ms.
        if (c.runningAfter)
            seq.stop();
        else
            seq.resume();
        run(0.01);
        EXPECT_EQ(seq.running, !c.runningAfter) << "held high, input " << c.input;
        EXPECT_EQ(seq.currentStep, 4);
    }
}

// ---- Buttons ----

TEST_F(Sequencer, ButtonsStartContinueStopEndAndSelect)
{
    params[pi700::clk_rate] = 1.0f;
    setDivide(2);
    seq.set(panel700::sequencer(params));
    seq.selectStep(4);
    seq.start();
    EXPECT_TRUE(seq.running);
    EXPECT_EQ(seq.currentStep, 0);
    run(0.2);
    // At 0.2 s the sequencer is about a third into a step, with the clock still high. Waiting for
    // it to fall means that the open step gate checked below comes from the stop and not from a
    // pulse.
    while (seq.clockGate > 1.0f)
        sample(); // stop between clock pulses
    seq.stop();
    const int step = seq.currentStep;
    const double phase = seq.stepPhase;
    EXPECT_GT(step, 0);
    run(0.2);
    EXPECT_EQ(seq.currentStep, step);
    EXPECT_EQ(seq.stepPhase, phase);
    EXPECT_EQ(seq.endOut, 15.0f) << "a stopped sequencer counts as ended";
    EXPECT_EQ(seq.stepGates[step], 15.0f);

    seq.resume();
    EXPECT_EQ(seq.currentStep, step) << "continue goes on from where it stopped";
    EXPECT_EQ(seq.stepPhase, phase);
    run(0.05); // longer than one 1/8 step
    EXPECT_NE(seq.currentStep, step);
    EXPECT_EQ(seq.startOut, 0.0f) << "continue sends no start pulse";

    // Step numbers outside the range end at the nearest valid step, and selecting a step also
    // rewinds the phase.
    seq.selectStep(42);
    EXPECT_EQ(seq.currentStep, 11);
    EXPECT_EQ(seq.stepPhase, 0.0);
    seq.selectStep(-3);
    EXPECT_EQ(seq.currentStep, 0);
    // With false as second argument both channels are set to 2; end() then resets the series
    // channel and keeps the manual one.
    seq.selectChannel(2, false);
    seq.end();
    EXPECT_FALSE(seq.running);
    EXPECT_EQ(seq.currentStep, 0);
    EXPECT_EQ(seq.seriesChannel, 0);
    EXPECT_EQ(seq.manualChannel, 2);
    // Channel 9 leaves the manual channel at 2, the highest there is, and with true the series
    // channel stays where it was.
    seq.selectChannel(9, true);
    EXPECT_EQ(seq.manualChannel, 2);
    EXPECT_EQ(seq.seriesChannel, 0);
}

// ---- Robustness ----

} // namespace
