// The processor's threads at once: the audio thread renders blocks full of notes and controllers
// while the message thread patches, loads, learns and sends commands and a host thread saves or
// restores the state. Each case checks what must hold afterwards; run under ThreadSanitizer, the
// same cases prove that no data is shared without an atomic or a lock.
#include "ProcessorProbe.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

namespace
{
// The host's audio thread: blocks of 64 samples with notes and controller messages until stopped.
class AudioThread
{
public:
    explicit AudioThread(KalvexProcessor& p) : proc(p)
    {
        thread = std::thread([this] { run(); });
    }
    ~AudioThread() { stop(); }

    void stop()
    {
        running.store(false);
        if (thread.joinable())
            thread.join();
    }
    int blocks() const { return rendered.load(); }
    bool allFinite() const { return finite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        std::mt19937 rng(7);
        for (int b = 0; running.load(); ++b)
        {
            midi.clear();
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 20 + b % 8, b % 128), b % 64);
            if (b % 5 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 48 + b % 24, juce::uint8(100)), 3);
            if (b % 5 == 3)
                midi.addEvent(juce::MidiMessage::noteOff(1, 48 + (b - 3) % 24), 40);
            proc.processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < 64; ++s)
                    if (!std::isfinite(buffer.getSample(ch, s)))
                        finite.store(false);
            rendered.fetch_add(1);
        }
    }

    KalvexProcessor& proc;
    std::atomic<bool> running{true};
    std::atomic<int> rendered{0};
    std::atomic<bool> finite{true};
    std::thread thread;
};

class Concurrency : public ::testing::Test
{
protected:
    void SetUp() override
    {
        proc = std::make_unique<KalvexProcessor>();
        proc->prepareToPlay(48000.0, 64);
    }

    // Waits until the audio thread has rendered at least n more blocks.
    void waitBlocks(const AudioThread& audio, int n)
    {
        const int target = audio.blocks() + n;
        while (audio.blocks() < target)
            std::this_thread::yield();
    }

    void expectMapSound()
    {
        std::vector<int> controllersOf(size_t(proc->parameterIds().size()), 0);
        for (int cc = 0; cc < 128; ++cc)
        {
            const int i = proc->parameterOfController(cc);
            ASSERT_TRUE(i >= -1 && i < proc->parameterIds().size()) << i;
            if (i >= 0)
            {
                EXPECT_EQ(++controllersOf[size_t(i)], 1) << "one controller per parameter: " << proc->parameterIds()[i];
            }
        }
    }

    // The routes handed to the audio thread, as the patch now drawn would publish them.
    void expectRoutesOfTheDrawnPatch(const char* when)
    {
        std::int16_t expected[jk700::kNumJacks];
        std::fill(std::begin(expected), std::end(expected), std::int16_t(-1));
        for (const auto& c : proc->cablesSnapshot())
            expected[c.dst] = std::int16_t(c.src);
        for (int j = 0; j < jk700::kNumJacks; ++j)
            ASSERT_EQ(ProcessorProbe::pendingRoutes(*proc)[j].load(), expected[j]) << when << ": jack " << jk700::jacks[j].id;
    }

    std::unique_ptr<KalvexProcessor> proc;
};

TEST_F(Concurrency, LearnArmedAndRearmedWhileControllersArrive)
{
    AudioThread audio(*proc);
    std::mt19937 rng(3);
    for (int round = 0; round < 400; ++round)
    {
        const int target = int(rng() % unsigned(proc->parameterIds().size()));
        proc->armLearn(target);
        if (round % 3 == 0)
            proc->armLearn(proc->parameterIds()[(target + 1) % proc->parameterIds().size()]); // re-armed at once
        if (round % 7 == 0)
            proc->cancelLearn();
        EXPECT_TRUE(proc->learnTarget() >= -1 && proc->learnTarget() < proc->parameterIds().size());
        waitBlocks(audio, 1 + round % 3);
    }
    audio.stop();
    expectMapSound();
    EXPECT_TRUE(audio.allFinite());

    // Learning still works once the storm is over: the next controller goes to the armed target.
    proc->armLearn(juce::String("vcf1_res"));
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 90, 0), 0);
    proc->processBlock(buffer, midi);
    proc->processBlock(buffer, midi);
    EXPECT_EQ(proc->parameterOfController(90), proc->parameterIds().indexOf("vcf1_res"));
}

TEST_F(Concurrency, StateRestoredOnAHostThreadWhileTheEditorPatches)
{
    const std::vector<Cable700> a{{jk700::vco1_saw, jk700::mult1_1, "red"}};
    const std::vector<Cable700> b{{jk700::vco2_saw, jk700::mult2_1, "blue"}, {jk700::mult1_2, jk700::vcf2_in, "green"}};
    proc->setCables(a);
    juce::MemoryBlock stateA;
    proc->getStateInformation(stateA);

    AudioThread audio(*proc);
    std::atomic<bool> hostDone{false};
    std::thread host([&] {
        for (int i = 0; i < 200; ++i)
            proc->setStateInformation(stateA.getData(), int(stateA.getSize()));
        hostDone.store(true);
    });
    while (!hostDone.load())
        proc->setCables(b);
    host.join();

    // The last word goes to the editor; the audio thread must play exactly that patch.
    proc->setCables(b);
    waitBlocks(audio, 2);
    audio.stop();
    EXPECT_EQ(proc->cablesSnapshot().size(), b.size());
    EXPECT_EQ(ProcessorProbe::engine(*proc).route(jk700::mult2_1), jk700::vco2_saw);
    EXPECT_EQ(ProcessorProbe::engine(*proc).route(jk700::vcf2_in), jk700::mult1_2);
    EXPECT_EQ(ProcessorProbe::engine(*proc).route(jk700::mult1_1), -1);
    EXPECT_TRUE(audio.allFinite());
}

// A host restores the state on a thread of its own while the editor patches and reads the patch
// and the name back (drawing the cables, showing the name, saving). Every round both write at
// once; afterwards the routes the audio thread plays are those of the list the editor draws.
TEST_F(Concurrency, StateRestoredOnAHostThreadWhileTheEditorReadsThePatch)
{
    const std::vector<Cable700> a{{jk700::vco1_saw, jk700::mult1_1, "red"}, {jk700::lfo1_out, jk700::vco1_pwm, "white"}};
    const std::vector<Cable700> b{{jk700::vco2_saw, jk700::mult2_1, "blue"}, {jk700::mult1_2, jk700::vcf2_in, "green"}};
    const std::vector<Cable700> c{{jk700::noise_pink, jk700::vcf1_in, "yellow"}};
    std::vector<juce::MemoryBlock> states(2);
    proc->setCables(a);
    proc->loadPresetData(proc->currentAsPreset("State A", {}));
    proc->getStateInformation(states[0]);
    proc->setCables(b);
    proc->loadPresetData(proc->currentAsPreset("State B", {}));
    proc->getStateInformation(states[1]);

    AudioThread audio(*proc);
    std::atomic<int> go{0}, finished{0};
    constexpr int kRounds = 150;
    std::thread host([&] {
        for (int round = 1; round <= kRounds; ++round)
        {
            while (go.load() < round)
                std::this_thread::yield();
            const auto& block = states[size_t(round % 2)];
            proc->setStateInformation(block.getData(), int(block.getSize()));
            finished.store(round);
        }
    });

    for (int round = 1; round <= kRounds; ++round)
    {
        go.store(round);
        // The editor patches and reads back for as long as the restore runs, so its writes land
        // before, inside and after the host's.
        do
        {
            proc->setCables(round % 3 == 0 ? a : c);
            const auto drawn = proc->cablesSnapshot();
            const auto shown = proc->presetName();
            ASSERT_TRUE(drawn.size() == a.size() || drawn.size() == c.size()) << drawn.size();
            ASSERT_TRUE(shown == "State A" || shown == "State B") << shown;
        } while (finished.load() < round);
        ASSERT_NO_FATAL_FAILURE(expectRoutesOfTheDrawnPatch(("round " + std::to_string(round)).c_str()));
    }
    host.join();
    waitBlocks(audio, 2);
    audio.stop();
    EXPECT_TRUE(audio.allFinite());
}

TEST_F(Concurrency, StateSavedOnAHostThreadWhilePresetsLoad)
{
    AudioThread audio(*proc);
    std::atomic<bool> done{false};
    std::atomic<bool> programsInRange{true};
    std::atomic<int> saves{0};
    std::thread host([&] {
        while (!done.load())
        {
            juce::MemoryBlock block;
            proc->getStateInformation(block);
            const int program = proc->getCurrentProgram();
            if (program < 0 || program >= proc->getNumPrograms())
                programsInRange.store(false);
            if (block.getSize() > 9)
                saves.fetch_add(1);
        }
    });
    for (int i = 0; i < 120; ++i)
    {
        proc->loadPreset(i % 32);
        proc->setCables({{jk700::vco1_saw, jk700::mult1_1, "red"}});
        proc->sendCommand(Command700::seqStart, 0);
        proc->setExtValue("vcf1_cutoff", float(i % 10) / 10.0f);
    }
    done.store(true);
    host.join();
    audio.stop();
    EXPECT_TRUE(programsInRange.load());
    EXPECT_GT(saves.load(), 0);
    EXPECT_TRUE(audio.allFinite());
}

TEST_F(Concurrency, CommandsParametersAndGateWhileTheAudioRenders)
{
    AudioThread audio(*proc);
    for (int i = 0; i < 600; ++i)
    {
        proc->sendCommand(static_cast<Command700>(1 + i % 8), i % 128);
        proc->setExtValue("vcf1_res", float(i % 100) / 100.0f);
        proc->setExtValue("voices", float(i % 5));
        proc->holdManualGate(i % 2 == 0);
        if (i % 50 == 0)
            waitBlocks(audio, 1);
    }
    proc->sendCommand(Command700::keyUp, 0);
    proc->setExtValue("vcf1_res", 0.5f);
    waitBlocks(audio, 2);
    audio.stop();
    EXPECT_FLOAT_EQ(proc->plainValue("vcf1_res"), 0.5f);
    EXPECT_TRUE(audio.allFinite());
}
} // namespace
