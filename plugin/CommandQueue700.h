// The editor's commands to the audio thread (keys of the on-screen keyboard, sequencer buttons):
// a single-producer, single-consumer ring of 256 slots. One slot always stays free, so at most 255
// commands wait; a command pushed into a full ring is dropped.
#pragma once

#include <atomic>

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
