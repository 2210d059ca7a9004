// Runs the message thread's queue (the test's main thread) until a condition holds or a second
// has passed: what a processor hands to the host from the message thread arrives there.
#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own message pump, the one its run loop calls.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

inline void runPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

template <typename Done>
void runMessagesUntil(Done done, juce::uint32 limitMs = 1000)
{
    const auto until = juce::Time::getMillisecondCounter() + limitMs;
    while (!done() && juce::Time::getMillisecondCounter() < until)
    {
        runPendingMessages();
        juce::Thread::sleep(1);
    }
}
