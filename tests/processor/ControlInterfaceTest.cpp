// How the editor reaches the processor: the cable list becomes the routes the audio thread copies,
// and notifications come back to the editor only on the message thread, never after the processor
// is gone.
#include "ProcessorFixture.h"
#include "ProcessorProbe.h"
#include "SameCables.h"

#include <thread>

namespace juce
{
// The framework's own message pump, the one its run loop calls.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// Runs queued messages on the calling thread until none is left; the true argument makes the pump
// return instead of waiting for more. The tests run on the message thread, so a queued
// notification runs only when they call this.
void deliverPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

using Control = ProcessorFixture;

TEST_F(Control, CablesBecomeRoutesAndTheLaterCableIntoAJackWins)
{
    // Taken before the change and compared relatively, so the checks hold however many route
    // tables were published earlier. One setCables call counts as one generation, however many
    // cables it carries.
    const int generation = ProcessorProbe::routeGeneration(*proc).load();
    int notified = 0;
    proc->onCablesChanged = [&] { ++notified; };
    proc->setCables({{jk700::vco1_saw, jk700::vcf1_in, "red"},
                     {jk700::lfo1_out, jk700::vco1_pwm, "blue"},
                     {jk700::noise_pink, jk700::vcf1_in, "white"}});
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::vcf1_in].load(), jk700::noise_pink);
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::vco1_pwm].load(), jk700::lfo1_out);
    EXPECT_EQ(ProcessorProbe::routeGeneration(*proc).load(), generation + 1);
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(proc->cablesSnapshot().size(), 2u) << "the earlier cable into vcf1_in is gone";

    // setCables only fills the pending table; the engine takes the routes over when it processes a
    // block, so its own route is checked after one.
    block();
    EXPECT_EQ(engine().route(jk700::vcf1_in), jk700::noise_pink);

    // An empty list must overwrite the old routes with -1, or the unplugged cables would go on
    // sounding.
    proc->setCables({});
    for (int j = 0; j < jk700::kNumJacks; ++j)
        ASSERT_EQ(ProcessorProbe::pendingRoutes(*proc)[j].load(), -1);
    EXPECT_EQ(ProcessorProbe::routeGeneration(*proc).load(), generation + 2);
    block();
    EXPECT_EQ(engine().route(jk700::vcf1_in), -1);
}

// The list set keeps the last cable into each jack, the one the console hears, in their order:
// duplicates and a pile of cables into one input leave one cable per jack.
TEST_F(Control, SetCablesKeepsTheLastCablePerJack)
{
    std::vector<Cable700> list;
    for (int i = 0; i < 1000; ++i)
        list.push_back({i % 2 == 0 ? jk700::vco1_saw : jk700::noise_white, jk700::vcf1_in, "red"});
    list.push_back({jk700::lfo2_out, jk700::vco1_pwm, "blue"});
    list.push_back({jk700::lfo2_out, jk700::vco1_pwm, "blue"});
    list.push_back({jk700::vco1_saw, jk700::mult1_1, "green"});
    list.push_back({jk700::noise_pink, jk700::vcf1_in, "white"});
    proc->setCables(list);
    // A surviving cable keeps the place of its last appearance: vcf1_in is first in the list given
    // but last here, because the white cable at the end replaced the thousand before it.
    expectSameCables(proc->cablesSnapshot(), {{jk700::lfo2_out, jk700::vco1_pwm, "blue"},
                                    {jk700::vco1_saw, jk700::mult1_1, "green"},
                                    {jk700::noise_pink, jk700::vcf1_in, "white"}});
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::vcf1_in].load(), jk700::noise_pink);
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::vco1_pwm].load(), jk700::lfo2_out);
}

TEST_F(Control, CablesNamingNoJackPublishNoRoute)
{
    // A bad source into a good jack, a good source into jack 137 (the last is 136), and both ends
    // bad. None may index outside the route table.
    proc->setCables({{-5, jk700::vcf1_in, "red"}, {jk700::vco1_saw, 137, "red"}, {200, -1, "red"}});
    for (int j = 0; j < jk700::kNumJacks; ++j)
        ASSERT_EQ(ProcessorProbe::pendingRoutes(*proc)[j].load(), -1);
    EXPECT_EQ(presetToJson700(proc->currentAsPreset("x", {}))["cables"].size(), 0) << "no document can name them";
    block();
}

TEST_F(Control, NotifyOnTheMessageThreadRunsBeforeItReturns)
{
    int calls = 0;
    proc->onPresetChanged = [&] { ++calls; };
    proc->notifyUi(proc->onPresetChanged);
    EXPECT_EQ(calls, 1);

    proc->onPresetChanged = nullptr;
    proc->notifyUi(proc->onPresetChanged); // an empty callback is fine
    deliverPendingMessages();
    EXPECT_EQ(calls, 1);
}

TEST_F(Control, NotifyFromAnotherThreadRunsLaterOnTheMessageThread)
{
    int calls = 0;
    bool onMessageThread = false;
    proc->onCablesChanged = [&] {
        ++calls;
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    };
    // Joining first means notifyUi has returned before calls is read, so a zero shows that the
    // callback was queued, and the two threads never touch the counter together.
    std::thread([this] { proc->notifyUi(proc->onCablesChanged); }).join();
    EXPECT_EQ(calls, 0) << "the message thread is busy here";
    deliverPendingMessages();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMessageThread);
}

TEST_F(Control, QueuedNotificationReadsTheCallbackWhenItRuns)
{
    int oldCalls = 0, newCalls = 0;
    proc->onPresetChanged = [&] { ++oldCalls; };
    // The callback is replaced between queueing and delivery; a notification that had captured the
    // old one would call into an editor that may be gone.
    std::thread([this] { proc->notifyUi(proc->onPresetChanged); }).join();
    proc->onPresetChanged = [&] { ++newCalls; }; // the editor replaced it meanwhile
    deliverPendingMessages();
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(newCalls, 1);

    std::thread([this] { proc->notifyUi(proc->onPresetChanged); }).join();
    proc->onPresetChanged = nullptr; // an editor that closed
    deliverPendingMessages();
    EXPECT_EQ(newCalls, 1);
}

TEST_F(Control, NoNotificationReachesADestroyedProcessor)
{
    // Shared ownership lets the counter live as long as the test or a callback still holds it.
    auto calls = std::make_shared<int>(0);
    proc->onPresetChanged = [calls] { ++*calls; };
    proc->onCablesChanged = [calls] { ++*calls; };
    std::thread([this] {
        proc->notifyUi(proc->onPresetChanged);
        proc->notifyUi(proc->onCablesChanged);
    }).join();
    // Both notifications are still queued when the processor goes, so delivering them afterwards
    // must do nothing.
    proc.reset();
    deliverPendingMessages();
    EXPECT_EQ(*calls, 0);
}

TEST_F(Control, SettingValuesByIdentifier)
{
    // A stepped setting goes to the nearest step: 2.7 becomes 3, where truncation would give 2.
    // The cutoff is continuous and keeps its fraction.
    proc->setExtValue("vco1_wave", 2.7f);
    EXPECT_EQ(value("vco1_wave"), 3.0f);
    proc->setExtValue("vcf1_cutoff", 0.25f);
    EXPECT_FLOAT_EQ(value("vcf1_cutoff"), 0.25f);
    proc->setExtValue("voices", 2.0f);
    EXPECT_EQ(value("voices"), 2.0f);
}
} // namespace
