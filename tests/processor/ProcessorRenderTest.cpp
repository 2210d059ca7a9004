// The processor as a host runs it, with sound: every rate, block size and oversampling factor
// renders allocation-free and finite; the limiter holds full scale; the sequencer follows a host
// clock; and changing the oversampling mid-note restarts the engine cleanly.
#include "AllocationCounter.h"
#include "FakePlayHead.h"
#include "ProcessorFixture.h"

#include <cmath>

namespace
{
using Render = ProcessorFixture;

struct Measured
{
    double rms = 0.0;
    float peak = 0.0f;
    bool finite = true;
    std::size_t allocations = 0;
};

// Renders blocks of the given size until `seconds` of audio have passed.
Measured play(KalvexProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, double rate,
              int blockSize, double seconds)
{
    Measured m;
    double sum = 0.0;
    long count = 0;
    const long total = static_cast<long>(seconds * rate);
    for (long done = 0; done < total; done += blockSize)
    {
        buffer.setSize(2, blockSize, false, false, true);
        {
            alloc_test::ScopedAllocationCount allocations;
            p.processBlock(buffer, midi);
            m.allocations += allocations.count();
        }
        midi.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = buffer.getSample(ch, i);
                m.finite = m.finite && std::isfinite(x);
                m.peak = std::max(m.peak, std::fabs(x));
                sum += static_cast<double>(x) * x;
                ++count;
            }
    }
    m.rms = std::sqrt(sum / std::max(count, 1L));
    return m;
}

TEST_F(Render, EveryRateBlockSizeAndFactorIsAllocationFreeFiniteAndAudible)
{
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
        for (int quality : {0, 1, 2})
            for (int blockSize : {1, 13, 64, 512, 4096})
            {
                SCOPED_TRACE(testing::Message() << rate << " Hz, quality " << quality << ", block " << blockSize);
                proc = std::make_unique<KalvexProcessor>();
                proc->setExtValue("quality", static_cast<float>(quality));
                proc->setExtValue("voices", 4.0f);
                proc->prepareToPlay(rate, blockSize);
                midi.ensureSize(256);
                for (int note : {48, 55, 64})
                    noteOn(note, 0);
                const auto m = play(*proc, buffer, midi, rate, blockSize, 0.12);
                EXPECT_EQ(m.allocations, 0u);
                EXPECT_TRUE(m.finite);
                EXPECT_LE(m.peak, 1.0f);
                EXPECT_GT(m.rms, 0.01);
            }
}

// A host that announces a rate no interface runs at (infinite, not a number, zero, negative, or
// absurdly high or low) still gets a console that plays: the rate is taken as 48 kHz when it is no
// positive number, else held to 8 kHz .. 768 kHz, and nothing is sized from the rate as given.
TEST_F(Render, AnInfiniteOrAbsurdSampleRateStillPlays)
{
    struct Case
    {
        double announced;
        double runs;
    };
    for (const auto& c : {Case{INFINITY, 48000.0}, Case{-INFINITY, 48000.0}, Case{NAN, 48000.0}, Case{0.0, 48000.0},
                          Case{-44100.0, 48000.0}, Case{1.0e300, 768000.0}, Case{1.0e12, 768000.0},
                          Case{1.0e-300, 8000.0}, Case{1.0, 8000.0}, Case{22050.0, 22050.0}})
    {
        SCOPED_TRACE(testing::Message() << c.announced << " Hz");
        proc = std::make_unique<KalvexProcessor>();
        proc->prepareToPlay(c.announced, 64);
        EXPECT_EQ(engine().sampleRate(), c.runs);
        midi.ensureSize(256);
        noteOn(60, 0);
        const auto m = play(*proc, buffer, midi, c.runs, 64, 0.05);
        EXPECT_TRUE(m.finite);
        EXPECT_GT(m.rms, 0.001);
    }
}

TEST_F(Render, TheLimiterHoldsFullScaleWhateverDrivesIt)
{
    // The standard oscillator's 5 V square, every voice wide open, monitor full and +6 dB.
    for (auto [id, v] : {std::pair{"std_level", 1.0f}, {"std_dest", 1.0f}, {"monitor", 1.0f}, {"output", 6.0f},
                         {"vca1_gain", 1.0f}, {"vca2_gain", 1.0f}, {"vca2_lvl1", 1.0f}, {"vcf1_res", 1.0f},
                         {"pan_lvl1", 1.0f}, {"pan_lvl2", 1.0f}, {"pan_lvl3", 1.0f}, {"rev_lvl1", 1.0f},
                         {"voices", 4.0f}})
        proc->setExtValue(id, v);
    proc->setCables({{jk700::ps_out, jk700::pan_in3, "red"}});
    for (int note = 30; note < 100; note += 9)
        noteOn(note, 0);
    const auto m = play(*proc, buffer, midi, 48000.0, 64, 1.0);
    EXPECT_TRUE(m.finite);
    EXPECT_LE(m.peak, 1.0f);
    EXPECT_GT(m.peak, 0.9f) << "driven deep into the knee";
}

TEST_F(Render, SequencerFollowsTheHostClockAndTransport)
{
    FakePlayHead head;
    head.bpm = 120.0;
    head.playing = false;
    proc->setPlayHead(&head);
    proc->setExtValue("seq_clock", 1.0f);
    for (int k = 1; k <= 12; ++k)
        proc->setExtValue("step" + juce::String(k) + "_div", 1.0f); // 1/16
    play(*proc, buffer, midi, 48000.0, 64, 0.1);
    EXPECT_FALSE(inside(engine()).sequencer.running);

    head.playing = true; // the host starts: the sequence starts from step 1
    play(*proc, buffer, midi, 48000.0, 480, 0.5 - 0.001);
    EXPECT_TRUE(inside(engine()).sequencer.running);
    EXPECT_EQ(inside(engine()).sequencer.currentStep, 3) << "a sixteenth note (0.125 s) per step";

    head.playing = false; // and stops where it is
    play(*proc, buffer, midi, 48000.0, 480, 0.5);
    EXPECT_FALSE(inside(engine()).sequencer.running);
    EXPECT_EQ(proc->display().currentStep.load(), 3);
}

TEST_F(Render, ChangingOversamplingMidNoteRestartsCleanly)
{
    noteOn(60, 0);
    const auto before = play(*proc, buffer, midi, 48000.0, 64, 0.3);
    proc->setExtValue("quality", 2.0f);
    const auto switched = play(*proc, buffer, midi, 48000.0, 64, 0.05);
    const auto after = play(*proc, buffer, midi, 48000.0, 64, 0.3);
    EXPECT_EQ(engine().oversampling(), 4);
    EXPECT_TRUE(switched.finite && after.finite);
    EXPECT_LE(switched.peak, 1.0f);
    EXPECT_NEAR(after.rms, before.rms, before.rms * 0.2) << "the held note plays on at its level";
}
} // namespace
