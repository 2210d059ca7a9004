// Values the audio thread gives host parameters (learned controllers), handed to the host on the
// message thread. Telling the host takes the parameter's listener lock and runs the wrappers'
// listeners, which may call into the host; the audio thread must do neither, so it only leaves
// the value in a slot of its own and a timer on the message thread passes it on.
#pragma once

#include "state/Params700.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>

class HostHandOver700 : private juce::Timer
{
public:
    static constexpr int kSlots = kNumPanelParams700 + kNumExtParams700; // one per position in paramIds

    // tellHost(position, normalised value) runs on the message thread.
    explicit HostHandOver700(std::function<void(int, float)> tellHost) : tell(std::move(tellHost))
    {
        for (auto& s : slots)
            s.store(kEmpty);
        startTimer(kPeriodMs);
    }
    ~HostHandOver700() override { stopTimer(); }

    // Audio thread, lock-free: a newer value for a parameter replaces one not yet handed over.
    void post(int position, float normalised) noexcept
    {
        if (position < 0 || position >= kSlots)
            return;
        slots[static_cast<size_t>(position)].store(normalised);
        waiting.store(true);
    }

    // While an open editor hands the values over on its own refresh, calling deliver() at least as
    // often, the timer rests: the process then wakes for nothing here.
    void setDrivenElsewhere(bool driven)
    {
        if (driven)
            stopTimer();
        else if (!isTimerRunning())
            startTimer(kPeriodMs);
    }
    bool isDrivenElsewhere() const { return !isTimerRunning(); }
    static constexpr int kPeriodMs = 20; // the host hears a learned controller within this

    // Message thread: every waiting value goes to the host now, in parameter order.
    void deliver()
    {
        if (!waiting.exchange(false))
            return;
        for (int i = 0; i < kSlots; ++i)
            if (const float v = slots[static_cast<size_t>(i)].exchange(kEmpty); v != kEmpty)
                tell(i, v);
    }

private:
    static constexpr float kEmpty = -1.0f; // no normalised value is negative

    void timerCallback() override { deliver(); }

    std::function<void(int, float)> tell;
    std::array<std::atomic<float>, kSlots> slots;
    std::atomic<bool> waiting{false};
};
