// The editor as a host opens it (needs an X display: the tests run under xvfb-run): opened in a
// window and closed again twenty times, the first time cold, while another thread renders audio,
// and resized beyond both ends of what it allows. Only the AudioProcessorEditor interface is used.
#include "ValidatorFixture.h"

#include <atomic>
#include <thread>

namespace
{
using host700::chordAt;
using host700::render;

bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty(); }

// The editor on the desktop in a window of its own, as a host shows it.
struct OpenEditor
{
    explicit OpenEditor(juce::AudioPluginInstance& plugin) : editor(plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
    }
    ~OpenEditor()
    {
        if (editor != nullptr)
            editor->removeFromDesktop(); // then deleted, which tells the processor
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST_P(Validator, EditorOpensAndClosesWhileTheAudioRenders)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";
    auto plugin = load(48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->hasEditor());

    std::atomic<bool> stop{false};
    std::atomic<bool> clean{true};
    std::thread audio([&] {
        for (int round = 0; !stop.load(); ++round)
            if (!render(*plugin, 2048, 256, chordAt(0, round % 2 == 0)).clean())
                clean.store(false);
    });
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i == 0 ? "cold" : "warm");
        OpenEditor open(*plugin);
        ASSERT_NE(open.editor, nullptr);
        EXPECT_GT(open.editor->getWidth(), 0);
        EXPECT_GT(open.editor->getHeight(), 0);
    }
    stop.store(true);
    audio.join();
    EXPECT_TRUE(clean.load());
}

TEST_P(Validator, EditorResizedAcrossItsLimits)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    OpenEditor open(*plugin);
    ASSERT_NE(open.editor, nullptr);
    auto& e = *open.editor;
    for (const auto& size : {juce::Point<int>(10, 10), juce::Point<int>(8000, 6000), juce::Point<int>(900, 578),
                             juce::Point<int>(0, 0), juce::Point<int>(1800, 1156)})
    {
        SCOPED_TRACE(size.toString());
        e.setBoundsConstrained({e.getX(), e.getY(), size.x, size.y}); // as a window's resizer does
        EXPECT_GT(e.getWidth(), 0);
        EXPECT_GT(e.getHeight(), 0);
        if (auto* limits = e.getConstrainer())
        {
            EXPECT_GE(e.getWidth(), limits->getMinimumWidth());
            EXPECT_LE(e.getWidth(), limits->getMaximumWidth());
            EXPECT_GE(e.getHeight(), limits->getMinimumHeight());
            EXPECT_LE(e.getHeight(), limits->getMaximumHeight());
        }
    }
    EXPECT_TRUE(render(*plugin, 2048, 512, chordAt(0, true)).clean());
}
} // namespace
