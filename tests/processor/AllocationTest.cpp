// The audio thread must never allocate after prepareToPlay: count the heap allocations of many
// blocks that exercise MIDI, learn, commands, route changes and setting changes.
#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include <random>

namespace
{
using Allocation = ProcessorFixture;

// Sums the counts of 400 blocks. The fixed seed makes a failing run repeatable.
TEST_F(Allocation, ProcessBlockAllocatesNothingInTheSteadyState)
{
    proc->prepareToPlay(48000.0, 256);
    buffer.setSize(2, 256);
    midi.ensureSize(4096);
    std::mt19937 rng(1234);
    // Eleven bytes are more than a juce::MidiMessage holds inline on a 64-bit build, so building
    // one from this event inside the block would allocate and be counted.
    const juce::uint8 sysex[] = {0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7, 0x00, 0x00, 0x00, 0x00, 0x00};

    size_t allocations = 0;
    for (int b = 0; b < 400; ++b)
    {
        // Everything the message thread does happens outside the counted region.
        midi.clear();
        for (int e = 0; e < 12; ++e)
        {
            const int at = static_cast<int>(rng() % 256);
            const int note = 36 + static_cast<int>(rng() % 61);
            switch (rng() % 6)
            {
                case 0: noteOn(note, at); break;
                case 1: noteOff(note, at); break;
                case 2: controller(static_cast<int>(rng() % 128), static_cast<int>(rng() % 128), at); break;
                case 3: midi.addEvent(juce::MidiMessage::pitchWheel(1, static_cast<int>(rng() % 16384)), at); break;
                case 4: midi.addEvent(juce::MidiMessage::channelPressureChange(1, 50), at); break;
                default: midi.addEvent(sysex, sizeof sysex, at); break;
            }
        }
        // The intervals 7, 11, 13 and 17 share no factor, so the changes meet in varying
        // combinations: all four at block 0, cables and voices at block 77.
        if (b % 7 == 0)
            proc->setCables({{static_cast<int>(rng() % 137), static_cast<int>(rng() % 137), "red"},
                             {jk700::mult1_1, jk700::mult1_2, "red"}});
        if (b % 11 == 0)
            proc->setExtValue("voices", static_cast<float>(rng() % 5));
        if (b % 13 == 0)
            proc->setExtValue("quality", static_cast<float>(rng() % 3));
        if (b % 17 == 0)
            proc->armLearn(proc->parameterIds().indexOf("vcf1_cutoff"));
        proc->sendCommand(static_cast<Command700>(1 + rng() % 8), static_cast<int>(rng() % 128));
        proc->holdManualGate(b % 2 == 0);
        proc->setExtValue("vcf1_res", static_cast<float>(rng() % 100) / 100.0f);

        // Constructed after the setup and destroyed at the end of the iteration, so the next
        // block's setup is not counted.
        alloc_test::ScopedAllocationCount count;
        proc->processBlock(buffer, midi);
        allocations += count.count();
    }
    EXPECT_EQ(allocations, 0u);
}

// Guards the zero expected above against a counter that sees nothing. The vector object is one
// allocation and its 100 ints another, hence at least two; the delete takes nothing off the count.
TEST_F(Allocation, CounterSeesAnAllocation)
{
    alloc_test::ScopedAllocationCount count;
    auto* p = new std::vector<int>(100);
    delete p;
    EXPECT_GE(count.count(), 2u);
}

TEST_F(Allocation, OnlyABlockLargerThanAnnouncedGrowsTheBuffers)
{
    buffer.setSize(2, 4096);
    {
        // This scope has to close before the next opens: both use the same thread-local counter,
        // and the end of this one switches counting off. The next then starts from zero and sees
        // just the second block.
        alloc_test::ScopedAllocationCount count;
        proc->processBlock(buffer, midi);
        EXPECT_GT(count.count(), 0u);
    }
    alloc_test::ScopedAllocationCount count;
    proc->processBlock(buffer, midi);
    EXPECT_EQ(count.count(), 0u) << "grown once, reused after";
}
} // namespace
