// The audio thread must never take a lock: count the locks of many blocks that move learned
// controllers (a knob, a switch, a setting) among notes, commands and route changes. A learned
// controller's value reaches the host from the message thread instead.
#include "LockCounter.h"
#include "MessagePump.h"
#include "ProcessorFixture.h"

#include <mutex>
#include <random>
#include <thread>

namespace
{
class AudioLocks : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        if (!lock_test::kCounting)
            GTEST_SKIP() << "locks are not counted under a sanitizer";
        ProcessorFixture::SetUp();
    }

    void learn(const char* id, int cc)
    {
        proc->armLearn(juce::String(id));
        controller(cc, 0);
        block(); // caught
        midi.clear();
        block(); // committed
    }
};

TEST_F(AudioLocks, ProcessBlockTakesNoLockEvenWithLearnedControllers)
{
    learn("vcf1_cutoff", 20);
    learn("vco1_wave", 21);
    learn("drift", 22);
    std::mt19937 rng(99);

    size_t locks = 0;
    for (int b = 0; b < 300; ++b)
    {
        midi.clear();
        for (int cc = 20; cc <= 22; ++cc)
            controller(cc, static_cast<int>(rng() % 128), static_cast<int>(rng() % 64));
        noteOn(36 + static_cast<int>(rng() % 48), static_cast<int>(rng() % 64));
        if (b % 7 == 0)
            proc->setCables({{jk700::vco1_saw, jk700::vcf1_in, "red"}});
        proc->sendCommand(static_cast<Command700>(1 + rng() % 8), static_cast<int>(rng() % 128));
        if (b % 10 == 0) // the message thread hands the values over now and then, as it would
            runPendingMessages();

        lock_test::ScopedLockCount count;
        block();
        locks += count.count();
    }
    EXPECT_EQ(locks, 0u);
}

TEST_F(AudioLocks, CounterSeesALock)
{
    juce::CriticalSection section;
    std::mutex mutex;
    lock_test::ScopedLockCount count;
    {
        const juce::ScopedLock hold(section);
    }
    {
        const std::lock_guard<std::mutex> hold(mutex);
    }
    EXPECT_GE(count.count(), 2u);
}

// The host's listeners (the wrappers tell the host from there) hear a learned controller on the
// message thread, never on the audio thread, and the sound does not wait for them.
class HostListener : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
            offMessageThread.fetch_add(1);
        if (index == watched)
            heard.store(value);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    int watched = -1;
    std::atomic<float> heard{-1.0f};
    std::atomic<int> offMessageThread{0};
};

TEST_F(AudioLocks, TheHostHearsALearnedControllerFromTheMessageThread)
{
    learn("vcf1_cutoff", 20);
    const int position = proc->parameterIds().indexOf("vcf1_cutoff");
    HostListener host;
    host.watched = proc->getParameters()[position]->getParameterIndex();
    proc->addListener(&host);

    midi.clear();
    controller(20, 127);
    std::thread audio([this] { block(); });
    audio.join();
    EXPECT_GT(engine().param(pi700::vcf1_cutoff), startValue(pi700::vcf1_cutoff))
        << "the sound moves toward the controller in its own block";

    runMessagesUntil([&] { return host.heard.load() >= 0.0f; });
    proc->removeListener(&host);
    EXPECT_FLOAT_EQ(host.heard.load(), 1.0f);
    EXPECT_FLOAT_EQ(value("vcf1_cutoff"), 1.0f);
    EXPECT_EQ(host.offMessageThread.load(), 0);
}
} // namespace
