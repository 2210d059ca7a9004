// An open editor at rest costs almost nothing: on screen, its polls ride on the window's refresh
// instead of timers of their own, nothing is repainted, and yet a knob the host moves is repainted
// within a tick; learned controllers still reach the host while the editor is open and after it
// closes. Run under xvfb-run; without a display the on-screen cases are skipped.
#include "EditorFixture.h"
#include "../EditorTestSupport.h"
#include "MessagePump.h"
#include "editor/KalvexEditor.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

namespace
{
bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty();
}

class EditorAtRest : public EditorFixture
{
protected:
    // In a window of its own, as a host shows it, and left alone long enough to settle.
    void openOnScreen()
    {
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        rest(400);
    }
    static void rest(juce::uint32 ms)
    {
        runMessagesUntil([] { return false; }, ms);
    }
    float hostValue(const char* id) const { return proc->parameter(id)->getValue(); }
};

TEST_F(EditorAtRest, OnScreenThePanelRepaintsNothingAndRunsNoTimerOfItsOwn)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";
    openOnScreen();
    int repaints = 0;
    editortest::countRepaints(editor->panel(), repaints);
    rest(500);
    EXPECT_EQ(repaints, 0);
    EXPECT_FALSE(editor->panel().isTimerRunning()) << "the panel's tick rides on the window's refresh";
    EXPECT_TRUE(proc->hostHandOver().isDrivenElsewhere()) << "the open editor hands values to the host";
}

TEST_F(EditorAtRest, AKnobTheHostMovesWhileTheEditorRestsIsRepaintedWithinATick)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";
    openOnScreen();
    int repaints = 0;
    editortest::countRepaints(editor->panel(), repaints);
    for (const float v : {0.9f, 0.1f, 0.7f})
    {
        rest(300); // at rest between the moves
        repaints = 0;
        proc->parameter("vcf1_res")->setValueNotifyingHost(v);
        const double start = juce::Time::getMillisecondCounterHiRes();
        runMessagesUntil([&] { return repaints > 0; }, 500);
        const double waited = juce::Time::getMillisecondCounterHiRes() - start;
        EXPECT_GT(repaints, 0) << v;
        // A tick is a thirtieth of a second; a busy machine (the suite runs two tests at once on
        // two cores) delays the message thread, so the bound is a few ticks, not one.
        EXPECT_LT(waited, 250.0) << v;
    }
}

// The settings page polls only while it shows: shown, a setting the host changes is repainted at
// once, as on the panel.
TEST_F(EditorAtRest, TheSettingsPageShownRepaintsASettingTheHostChanges)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";
    openOnScreen();
    editor->showPage(1);
    rest(300);
    int repaints = 0;
    editortest::countRepaints(editor->additionalItems(), repaints);
    rest(300);
    EXPECT_EQ(repaints, 0) << "at rest";
    proc->setExtValue("voices", 3.0f);
    runMessagesUntil([&] { return repaints > 0; }, 500);
    EXPECT_GT(repaints, 0);
}

TEST_F(EditorAtRest, TheHostHearsLearnedValuesWhileTheEditorIsOpenAndAfterItCloses)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";
    const int position = proc->parameterIds().indexOf("vcf1_cutoff");
    ASSERT_GE(position, 0);
    openOnScreen();
    proc->hostHandOver().post(position, 0.25f); // as the audio thread does for a learned controller
    runMessagesUntil([&] { return hostValue("vcf1_cutoff") == 0.25f; }, 1000);
    EXPECT_FLOAT_EQ(hostValue("vcf1_cutoff"), 0.25f);

    close();
    EXPECT_FALSE(proc->hostHandOver().isDrivenElsewhere());
    proc->hostHandOver().post(position, 0.75f);
    runMessagesUntil([&] { return hostValue("vcf1_cutoff") == 0.75f; }, 1000);
    EXPECT_FLOAT_EQ(hostValue("vcf1_cutoff"), 0.75f);
}

// An editor that never reaches the screen leaves the hand-over to the processor's own timer.
TEST_F(EditorAtRest, AnEditorOffScreenLeavesTheHandOverToTheProcessor)
{
    EXPECT_FALSE(proc->hostHandOver().isDrivenElsewhere());
    const int position = proc->parameterIds().indexOf("vcf1_res");
    proc->hostHandOver().post(position, 0.5f);
    runMessagesUntil([&] { return hostValue("vcf1_res") == 0.5f; }, 1000);
    EXPECT_FLOAT_EQ(hostValue("vcf1_res"), 0.5f);
}

} // namespace
