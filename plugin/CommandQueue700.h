// The editor's commands to the audio thread (keys of the on-screen keyboard, sequencer buttons):
// a single-producer, single-consumer ring of 256 slots. One slot always stays free, so at most 255
// commands wait; a command pushed into a full ring is dropped.
#pragma once

#include <atomic>

// What the editor asks of the audio thread. The codes travel through the queue as numbers; a
// number that is none of these is ignored.
enum class Command700 : int
{
    keyDown = 1,       // value: the MIDI note of an on-screen key pressed
    keyUp = 2,         // value: the MIDI note of an on-screen key released
    seqStart = 3,      // from step 1, series channel 1
    seqContinue = 4,   // running from where it stopped
    seqStop = 5,
    seqEnd = 6,        // stopped and rewound to step 1
    stepSelect = 7,    // value: the step, 0 to 11
    channelSelect = 8, // value: the series channel, 0 to 2
};

struct EngineCommand
{
    int code = 0;
    int value = 0;
};

class CommandQueue700
{
public:
    static constexpr int kSlots = 256;

    // Message thread only.
    bool push(Command700 command, int value) { return push(static_cast<int>(command), value); }
    bool push(int code, int value)
    {
        const int w = writeIndex.load(std::memory_order_relaxed);
        const int r = readIndex.load(std::memory_order_acquire);
        if (((r - w - 1) & (kSlots - 1)) == 0)
            return false;
        slots[w] = EngineCommand{code, value};
        writeIndex.store((w + 1) & (kSlots - 1), std::memory_order_release);
        return true;
    }

    // Audio thread only: hands every waiting command to f in queue order.
    template <typename F>
    void drain(F&& f)
    {
        const int w = writeIndex.load(std::memory_order_acquire);
        int r = readIndex.load(std::memory_order_relaxed);
        while (r != w)
        {
            f(slots[r]);
            r = (r + 1) & (kSlots - 1);
        }
        readIndex.store(r, std::memory_order_release);
    }

private:
    EngineCommand slots[kSlots];
    std::atomic<int> readIndex{0};
    std::atomic<int> writeIndex{0};
};
