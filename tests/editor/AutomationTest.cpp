// The automation hooks act in the standalone app only: a variable left in a host's environment
// never loads a preset over the session, holds notes, patches cables or writes a file. Read once,
// by one reader, with the exact-"1" rule of the repaint statistics.
#include "editor/Automation700.h"
#include "editor/KalvexEditor.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace juce
{
// The framework's own message pump, the one its run loop calls.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
const char* const kVariables[] = {"KALVEX_SNAPSHOT", "KALVEX_PRESET", "KALVEX_TAB",  "KALVEX_VIEW",  "KALVEX_KEYS",
                                  "KALVEX_RUN",      "KALVEX_SELFTEST", "KALVEX_JACKS", "KALVEX_DEBUGPAINT"};

// Every variable set as a script would set it, and all unset again afterwards.
struct ScriptEnvironment
{
    explicit ScriptEnvironment(const juce::String& snapshot)
    {
        setenv("KALVEX_SNAPSHOT", snapshot.toRawUTF8(), 1);
        setenv("KALVEX_PRESET", "4", 1);
        setenv("KALVEX_TAB", "1", 1);
        setenv("KALVEX_VIEW", "3", 1);
        setenv("KALVEX_KEYS", "1", 1);
        setenv("KALVEX_RUN", "1", 1);
        setenv("KALVEX_SELFTEST", "0", 1);
        setenv("KALVEX_JACKS", "vco1_saw,vcf1_in", 1);
        setenv("KALVEX_DEBUGPAINT", "1", 1);
    }
    ~ScriptEnvironment()
    {
        for (const auto* name : kVariables)
            unsetenv(name);
    }
};

// A processor made as the given wrapper makes it.
std::unique_ptr<KalvexProcessor> processorAs(juce::AudioProcessor::WrapperType wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin(wrapper);
    auto p = std::make_unique<KalvexProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    return p;
}

void deliverMessagesFor(double ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(5);
}

struct WrapperCase
{
    juce::AudioProcessor::WrapperType wrapper;
    const char* name;
    bool honoured;
};

class AutomationIn : public ::testing::TestWithParam<WrapperCase> {};

// The variables as each kind of editor reads them: all of them in the standalone app, none in a
// plug-in inside a host (nor in a processor no wrapper made).
TEST_P(AutomationIn, TheStandaloneAppAlone)
{
    const auto& c = GetParam();
    ScriptEnvironment env("/tmp/kalvex-never.png");
    const auto a = Automation700::fromEnvironment(c.wrapper);
    if (c.honoured)
    {
        EXPECT_EQ(a.snapshot, "/tmp/kalvex-never.png");
        EXPECT_EQ(a.preset, 4);
        EXPECT_EQ(a.tab, 1);
        EXPECT_EQ(a.view, 3);
        EXPECT_TRUE(a.keys && a.run && !a.selftest);
        EXPECT_EQ(a.jacks, juce::StringArray({"vco1_saw", "vcf1_in"}));
        EXPECT_TRUE(a.paintStatistics);
        return;
    }
    EXPECT_TRUE(a.snapshot.isEmpty());
    EXPECT_EQ(a.preset, -1);
    EXPECT_FALSE(a.keys || a.run || a.selftest || a.paintStatistics);
    EXPECT_TRUE(a.jacks.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Wrappers, AutomationIn, ::testing::Values(
    WrapperCase{juce::AudioProcessor::wrapperType_Standalone, "Standalone", true},
    WrapperCase{juce::AudioProcessor::wrapperType_VST3, "VST3", false},
    WrapperCase{juce::AudioProcessor::wrapperType_LV2, "LV2", false},
    WrapperCase{juce::AudioProcessor::wrapperType_Undefined, "Undefined", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Without a snapshot nothing else is scripted; the jack report and the statistics stand alone.
TEST(AutomationEnvironment, WithoutASnapshotNoStepIsRead)
{
    ScriptEnvironment env("");
    const auto a = Automation700::fromEnvironment(juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE(a.snapshot.isEmpty());
    EXPECT_EQ(a.preset, -1);
    EXPECT_EQ(a.view, 1);
    EXPECT_FALSE(a.keys || a.run);
    EXPECT_EQ(a.jacks.size(), 2);
    EXPECT_TRUE(a.paintStatistics);
}

// Only the text "1" switches the repaint statistics on.
TEST(AutomationEnvironment, OnlyTheValueOneSwitchesPaintStatisticsOn)
{
    struct Case
    {
        const char* value; // nullptr: unset
        bool on;
    };
    for (const auto& c : {Case{nullptr, false}, Case{"0", false}, Case{"true", false}, Case{"", false},
                          Case{" 1", false}, Case{"1", true}})
    {
        if (c.value != nullptr)
            setenv("KALVEX_DEBUGPAINT", c.value, 1);
        else
            unsetenv("KALVEX_DEBUGPAINT");
        EXPECT_EQ(Automation700::fromEnvironment(juce::AudioProcessor::wrapperType_Standalone).paintStatistics, c.on)
            << (c.value != nullptr ? c.value : "unset");
    }
    unsetenv("KALVEX_DEBUGPAINT");
}

// A whole editor in a host with the script's variables in its environment: past the moment the
// scripted steps would run, the session's program, its panel and its cables are untouched. The
// same editor of the standalone app does load the program, which shows the steps were due.
TEST(AutomationEditor, InAPlugInTheScriptLoadsNothing)
{
    for (const auto& c : {WrapperCase{juce::AudioProcessor::wrapperType_VST3, "VST3", false},
                          WrapperCase{juce::AudioProcessor::wrapperType_LV2, "LV2", false},
                          WrapperCase{juce::AudioProcessor::wrapperType_Standalone, "Standalone", true}})
    {
        SCOPED_TRACE(c.name);
        // A snapshot path in a folder that does not exist: even a step that ran writes nothing.
        ScriptEnvironment env("/nonexistent-kalvex-folder/shot.png");
        auto proc = processorAs(c.wrapper);
        proc->setExtValue("vcf1_cutoff", 0.3f);
        std::unique_ptr<juce::AudioProcessorEditor> editor(proc->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        deliverMessagesFor(1200.0); // the scripted steps are due after 800 ms
        if (c.honoured)
        {
            EXPECT_EQ(proc->getCurrentProgram(), 4);
        }
        else
        {
            EXPECT_EQ(proc->getCurrentProgram(), 0);
            EXPECT_EQ(proc->presetName(), "Init");
            EXPECT_NEAR(proc->plainValue("vcf1_cutoff"), 0.3f, 1e-6f);
        }
        proc->editorBeingDeleted(editor.get());
        editor.reset();
        deliverMessagesFor(20.0);
    }
}
} // namespace
