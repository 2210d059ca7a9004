// The editor as a host opens it (needs an X display: the tests run under xvfb-run): opened in a
// window and closed again twenty times, the first time cold, while another thread renders audio,
// resized beyond both ends of what it allows, and a preset saved in it with the real X pointer
// and keyboard (xdotool). Only the AudioProcessorEditor interface is used.
#include "ValidatorFixture.h"
#include "../processor/MessagePump.h"

#include <atomic>
#include <cstdlib>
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

// A home folder of the test's own for as long as it lives, so the user presets saved go there.
struct TemporaryHome
{
    TemporaryHome()
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("kalvex_home_" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        folder.createDirectory();
        previous = juce::SystemStats::getEnvironmentVariable("HOME", {});
        setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryHome()
    {
        setenv("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }
    juce::File folder;
    juce::String previous;
};

// Runs an xdotool command line; true when it succeeded.
bool xdotool(const juce::String& arguments)
{
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").toRawUTF8()) == 0;
}

// Pumps the message thread until an X window with exactly this name shows, for up to limitMs.
bool waitForWindow(const juce::String& name, juce::uint32 limitMs = 10000)
{
    bool found = false;
    runMessagesUntil([&] { return found = xdotool("search --onlyvisible --name '^" + name + "$'"); }, limitMs);
    return found;
}

// Saved in the editor during the session: the sound is what was saved (no program the host
// echoes loads over it), and a later session lists the preset, selects it by name and plays it
// with the saved values, which the host then shows.
TEST_P(Validator, APresetSavedInTheEditorIsKeptAndSelectableLater)
{
    if (!haveDisplay() || !juce::File("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs a display and xdotool";
    TemporaryHome home;
    juce::String cutoffText;
    {
        auto plugin = load();
        ASSERT_NE(plugin, nullptr);
        const int brass = programNamed(*plugin, "Varnel Brass");
        ASSERT_GE(brass, 0);
        plugin->setCurrentProgram(brass);
        render(*plugin, 512, 512);
        auto* cutoff = parameter(*plugin, "VCF1 Cutoff");
        ASSERT_NE(cutoff, nullptr);
        cutoff->setValueNotifyingHost(0.21f);
        render(*plugin, 1024, 512);
        cutoffText = cutoff->getCurrentValueAsText();

        OpenEditor open(*plugin);
        ASSERT_NE(open.editor, nullptr);
        ASSERT_TRUE(waitForWindow(plugin->getName()) || open.editor->isShowing());
        runMessagesUntil([] { return false; }, 1500); // the plug-in's own window maps and paints
        // SAVE sits at (633, 23) of the editor's 1800-unit-wide design, scaled to the window.
        const auto origin = open.editor->getScreenPosition();
        const float scale = float(open.editor->getWidth()) / 1800.0f;
        const auto save = origin + juce::Point<int>(juce::roundToInt(633 * scale), juce::roundToInt(23 * scale));
        // The plug-in's window may still be on its way to the screen on a busy machine: pressed
        // again until the dialog shows.
        bool dialog = false;
        for (int attempt = 0; attempt < 5 && !dialog; ++attempt)
        {
            ASSERT_TRUE(xdotool("mousemove " + juce::String(save.x) + " " + juce::String(save.y) + " click 1"));
            dialog = waitForWindow("Save preset", 3000);
        }
        ASSERT_TRUE(dialog) << "the save dialog never showed";
        // A click into the name field gives the dialog the keyboard (there is no window manager).
        ASSERT_TRUE(xdotool("search --onlyvisible --name '^Save preset$' mousemove --window %1 213 103 click 1"));
        runMessagesUntil([] { return false; }, 300);
        ASSERT_TRUE(xdotool("key --clearmodifiers ctrl+a"));
        ASSERT_TRUE(xdotool("type --delay 20 'Session Pad'"));
        ASSERT_TRUE(xdotool("key Return"));
        const auto file = home.folder.getChildFile(".config/Application Support/Velmora/Kalvex/Presets/Session Pad.json");
        runMessagesUntil([&] { return file.existsAsFile(); }, 10000);
        ASSERT_TRUE(file.existsAsFile()) << "nothing was saved";
        for (int i = 0; i < 8; ++i) // the host's answers to what the save told it
        {
            runMessagesUntil([] { return false; }, 50);
            render(*plugin, 512, 512);
            // Told that the program changed, a host selects the program it now shows.
            if (const int shown = plugin->getCurrentProgram(); shown != brass)
                plugin->setCurrentProgram(shown);
        }
        EXPECT_EQ(cutoff->getCurrentValueAsText(), cutoffText) << "a program loaded over the saved sound";
        EXPECT_EQ(plugin->getProgramName(plugin->getCurrentProgram()), "Varnel Brass")
            << "the host's list ends before the new preset, so its program stays the one it knows";
    }

    // An LV2 host lists the presets of the bundle only (the ones it saves are its own), so the
    // player finds a preset saved in the editor in the editor's own menu there.
    if (GetParam() == host700::Format::lv2)
        return;
    auto later = load();
    ASSERT_NE(later, nullptr);
    const int saved = programNamed(*later, "Session Pad");
    ASSERT_GE(saved, 0) << "a new session lists the saved preset";
    later->setCurrentProgram(saved);
    for (int i = 0; i < 4; ++i)
    {
        render(*later, 512, 512);
        state(*later); // hands what the blocks reported to the edit controller
        runMessagesUntil([] { return false; }, 50);
    }
    EXPECT_EQ(later->getProgramName(later->getCurrentProgram()), "Session Pad");
    EXPECT_EQ(parameter(*later, "VCF1 Cutoff")->getCurrentValueAsText(), cutoffText);
    const auto sound = render(*later, 4096, 512, chordAt(0, true));
    EXPECT_TRUE(sound.clean());
    EXPECT_GT(sound.peak, 0.0f);
}
} // namespace
