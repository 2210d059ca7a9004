// Opening and closing the editor fifty times while the audio thread renders: every editor paints,
// ticks and goes without a crash, and (built with AddressSanitizer's leak checker) leaves nothing
// behind.
#include "editor/KalvexEditor.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST(EditorLifecycle, FiftyOpeningsWhileTheAudioRenders)
{
    KalvexProcessor proc;
    proc.prepareToPlay(48000.0, 256);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        int n = 0;
        while (!stop.load())
        {
            midi.clear();
            // n counts blocks, so a note starts every 40 blocks and is released 20 blocks later;
            // the pitch climbs a semitone each time from 48 to 71, then wraps (n = 80 gives 50).
            if (n % 40 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 48 + n / 40 % 24, juce::uint8(100)), 0);
            if (n % 40 == 20)
                midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
            proc.processBlock(buffer, midi);
            blocks.fetch_add(1);
            ++n;
        }
    });

    for (int i = 0; i < 50; ++i)
    {
        // createEditorIfNeeded hands back the active editor if there is one, so each round must
        // destroy its own before the next can get a new one.
        std::unique_ptr<juce::AudioProcessorEditor> editor(proc.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        auto* kalvex = dynamic_cast<KalvexEditor*>(editor.get());
        ASSERT_NE(kalvex, nullptr);
        kalvex->showView(i % 4, i % 2 == 0);
        // No message loop runs here, so the tick is called by hand.
        kalvex->panel().timerCallback();
        proc.setCables({{2, 10, "red"}, {53, 79, i % 2 ? "blue" : "green"}});
        const auto image = kalvex->createComponentSnapshot(kalvex->getLocalBounds());
        EXPECT_TRUE(image.isValid());
        kalvex->panel().timerCallback();
        EXPECT_EQ(proc.getActiveEditor(), editor.get());
        // Deleting the editor makes the processor forget it, which the next check relies on.
        editor.reset();
        EXPECT_EQ(proc.getActiveEditor(), nullptr);
        proc.setCables({});
    }
    stop.store(true);
    // The thread uses proc and the atomics by reference, so it must end before they go out of
    // scope.
    audio.join();
    EXPECT_GT(blocks.load(), 50);
}
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Must outlive RUN_ALL_TESTS, since components need JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
