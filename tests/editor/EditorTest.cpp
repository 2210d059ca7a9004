// The editor as a musician opens it: its size and proportions, the console framed, the four views
// placed as they should be, the glide that arrives and stops, scrolling that stops at the edges,
// the two pages, and processor notifications that follow the editor's life.
#include "EditorFixture.h"
#include "../processor/ProcessorProbe.h"
#include "editor/KalvexEditor.h"
#include "plugin/KalvexProcessor.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Drives a live editor through its own calls and reads back geometry, button states and parameter
// values. The fixture opens an editor before each test and closes it afterwards, so a test body
// starts from the opening state. Glides advance when a test calls the port's timerCallback by
// hand, which keeps the results independent of real time. Tests that need a second instance build
// a processor, give it a preset folder, create its editor, and call editorBeingDeleted before that
// editor is destroyed.
class Editor : public EditorFixture
{
protected:
    PanelPort700& port() { return editor->viewport(); }
};

TEST_F(Editor, OpensAtItsSizeOnTheConsole)
{
    EXPECT_EQ(editor->getWidth(), 1116);
    // The height follows from the 1800 x 1156 design: 1116 * 1156 / 1800 is 716.72, cut to 716.
    EXPECT_EQ(editor->getHeight(), 716);
    EXPECT_FLOAT_EQ(editor->designContent().getTransform().mat00, 1116.0f / 1800.0f);
    EXPECT_FLOAT_EQ(port().getZoom(), 1.0f);
    EXPECT_NEAR(port().getOffset().y, -652.3f, 0.2f);
    // The bar's CONSOLE button started a glide that has nowhere to go: it ends on its first tick.
    port().timerCallback();
    EXPECT_FALSE(port().isGliding());
    EXPECT_NEAR(port().getOffset().y, -652.3f, 0.2f);
    EXPECT_EQ(editor->panel().getWidth(), 1800);
    EXPECT_EQ(editor->panel().getHeight(), 2159);
    EXPECT_TRUE(port().isVisible());
    EXPECT_FALSE(editor->additionalItems().isVisible());
}

TEST_F(Editor, KeepsItsProportionsWithinItsLimits)
{
    // The height limits are the width limits times 1156 / 1800 with the fraction cut: 600 gives
    // 385.33, 2340 gives 1502.8.
    auto* c = editor->getConstrainer();
    EXPECT_EQ(c->getMinimumWidth(), 600);
    EXPECT_EQ(c->getMinimumHeight(), 385);
    EXPECT_EQ(c->getMaximumWidth(), 2340);
    EXPECT_EQ(c->getMaximumHeight(), 1502);
    EXPECT_DOUBLE_EQ(c->getFixedAspectRatio(), 1800.0 / 1156.0);
    editor->setSize(1800, 1156);
    EXPECT_FLOAT_EQ(editor->designContent().getTransform().mat00, 1.0f);
}

// One row of the framing table: the number handed to showView, and the zoom and offset the port
// must then hold, in design units.
struct Placement
{
    int view;
    float zoom, x, y;
};

TEST_F(Editor, FramesEachViewWhereItBelongs)
{
    // View 2 rests on the panel's bottom edge: 1080 - 2159 is -1079. View 3 shows the full height:
    // 1080 / 2159 is about 0.5, so the 1800 wide panel covers some 900.5 units, and half of the
    // remaining 899.5 is the x offset, 449.75.
    const Placement cases[] = {{0, 1.0f, 0.0f, 0.0f},
                               {1, 1.0f, 0.0f, -652.3f},
                               {2, 1.0f, 0.0f, -1079.0f},
                               {3, 0.5003f, 449.75f, 0.0f},
                               {7, 0.5003f, 449.75f, 0.0f}}; // beyond the table: the last view
    for (const auto& c : cases)
    {
        editor->showView(c.view, false);
        EXPECT_NEAR(port().getZoom(), c.zoom, 0.0005f) << c.view;
        EXPECT_NEAR(port().getOffset().x, c.x, 0.3f) << c.view;
        EXPECT_NEAR(port().getOffset().y, c.y, 0.3f) << c.view;
        // Shown on the nearest whole pixel of the window (1116 / 1800 of a design pixel).
        const auto shown = port().getShownOffset();
        // The panel is drawn at the rounded offset while getOffset keeps the exact one. Rounding
        // moves it by at most half a window pixel, 0.5 * 1800 / 1116 or about 0.81 design units,
        // which is the tolerance used below.
        EXPECT_EQ(editor->panel().getTransform(),
                  juce::AffineTransform(port().getZoom(), 0, shown.x, 0, port().getZoom(), shown.y));
        EXPECT_NEAR(shown.x, port().getOffset().x, 0.5f * 1800.0f / 1116.0f) << c.view;
        EXPECT_NEAR(shown.y, port().getOffset().y, 0.5f * 1800.0f / 1116.0f) << c.view;
    }
}

TEST_F(Editor, TheGlideArrivesStopsAndCanBeRetargetedWithoutAJump)
{
    editor->showView(3, true);
    ASSERT_TRUE(port().isGliding());
    port().timerCallback();
    port().timerCallback();
    // Two ticks leave the panel between views. This position must survive the new request
    // unchanged, because a glide starts from where the panel is and not from the view it was
    // heading for.
    const auto halfway = port().getOffset();
    editor->showView(0, true); // a second request during the glide
    EXPECT_EQ(port().getOffset(), halfway);
    int ticks = 0;
    while (port().isGliding() && ticks < 500)
    {
        port().timerCallback();
        ++ticks;
    }
    EXPECT_FALSE(port().isGliding());
    EXPECT_LT(ticks, 100);
    EXPECT_FLOAT_EQ(port().getZoom(), 1.0f);
    // Compared exactly: the last tick has to land on the target itself, not merely close to it.
    EXPECT_EQ(port().getOffset(), juce::Point<float>(0, 0));
}

TEST_F(Editor, ScrollingStopsAtTheEdgesOfThePanel)
{
    auto& scroll = editor->panel().onScroll;
    ASSERT_TRUE(scroll != nullptr);
    scroll(5000.0f);
    EXPECT_FLOAT_EQ(port().getOffset().y, 0.0f);
    scroll(-10000.0f);
    EXPECT_FLOAT_EQ(port().getOffset().y, 1080.0f - 2159.0f);
    // The overshoot is not remembered: scrolling back by 30 moves at once, from -1079 to -1049.
    scroll(30.0f);
    EXPECT_FLOAT_EQ(port().getOffset().y, 1080.0f - 2159.0f + 30.0f);
}

TEST_F(Editor, ShowsOnePageAtATime)
{
    editor->showPage(1);
    EXPECT_FALSE(port().isVisible());
    EXPECT_TRUE(editor->additionalItems().isVisible());
    editor->showPage(0);
    EXPECT_TRUE(port().isVisible());
    EXPECT_FALSE(editor->additionalItems().isVisible());
    editor->showPage(2);
    EXPECT_FALSE(port().isVisible());
    EXPECT_FALSE(editor->additionalItems().isVisible());
}

TEST_F(Editor, CablesFollowTheProcessorAndNotificationsEndWithTheEditor)
{
    proc->setCables({{2, 10, "blue"}, {53, 79, "yellow"}});
    ASSERT_EQ(editor->panel().cableList().size(), 2u);
    EXPECT_EQ(editor->panel().cableList()[1].color, "yellow");
    close();
    // An empty callback converts to false. Closing the editor has to clear both, since the
    // processor outlives the editor and could still call them.
    EXPECT_FALSE(proc->onCablesChanged);
    EXPECT_FALSE(proc->onPresetChanged);
    proc->setCables({});
}

TEST_F(Editor, TheWholeDesignRendersAtTwiceItsSize)
{
    // The local bounds ignore the transform that fits the design to the window, so the image is
    // 1800 x 1156 doubled, not 1116 x 716 doubled.
    const auto image = editor->designContent().createComponentSnapshot(editor->designContent().getLocalBounds(),
                                                                        true, 2.0f);
    EXPECT_EQ(image.getWidth(), 3600);
    EXPECT_EQ(image.getHeight(), 2312);
}

TEST_F(Editor, EscapeAndTheUndoKeysWorkFromTheEditor)
{
    proc->armLearn(juce::String("vcf1_cutoff"));
    EXPECT_TRUE(editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(proc->isLearning()) << "Escape cancels a learn whatever part has the focus";

    auto* pw = proc->parameter("vco1_pw");
    // Set outside begin and end, so 0.25 is the value that undoing the one recorded change returns
    // to.
    pw->setValueNotifyingHost(0.25f);
    proc->history.begin();
    pw->setValueNotifyingHost(0.75f);
    proc->history.end();
    EXPECT_TRUE(editor->bar().undoButton.isEnabled());
    EXPECT_FALSE(editor->bar().redoButton.isEnabled());

    const auto ctrl = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;
    struct Key
    {
        juce::KeyPress key;
        float after;
    };
    // The rows run in order, each starting from the value the one before it left: undo, redo with
    // Shift, undo, redo with Y.
    const Key keys[] = {
        {juce::KeyPress('z', ctrl, 0), 0.25f},
        {juce::KeyPress('Z', juce::ModifierKeys(ctrl | shift), 0), 0.75f},
        {juce::KeyPress('z', ctrl, 0), 0.25f},
        {juce::KeyPress('y', ctrl, 0), 0.75f},
    };
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.key.getTextDescription());
        EXPECT_TRUE(editor->keyPressed(k.key));
        EXPECT_FLOAT_EQ(pw->getValue(), k.after);
    }
    EXPECT_TRUE(editor->bar().undoButton.isEnabled());
    EXPECT_FALSE(editor->bar().redoButton.isEnabled());
    editortest::click(editor->bar().undoButton);
    EXPECT_FLOAT_EQ(pw->getValue(), 0.25f);
    EXPECT_TRUE(editor->bar().redoButton.isEnabled());
    editortest::click(editor->bar().redoButton);
    EXPECT_FLOAT_EQ(pw->getValue(), 0.75f);
    EXPECT_FALSE(editor->keyPressed(juce::KeyPress('q')))
        << "a letter that plays nothing is not the editor's";
}

TEST_F(Editor, TheWindowComesBackAtItsSizeViewAndPage)
{
    editor->setSize(1400, 899);
    // The view goes first: choosing a view on the bar leaves page 1, as the last part of this test
    // shows, so the other order would save a different page.
    editor->bar().setView(2);
    editor->bar().setPage(1);
    juce::MemoryBlock saved;
    proc->getStateInformation(saved);

    // Reopened on the same instance.
    close();
    open();
    EXPECT_EQ(editor->getWidth(), 1400);
    EXPECT_TRUE(editor->bar().viewButtons[2].getToggleState());
    EXPECT_TRUE(editor->additionalItems().isVisible());

    // A session reloaded into a fresh instance, its editor opened after.
    close();
    auto other = std::make_unique<KalvexProcessor>();
    other->setPresetFolder(root.getChildFile("Elsewhere"));
    other->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(other->editorMemory.width.load(), 1400);
    EXPECT_EQ(other->editorMemory.view.load(), 2);
    EXPECT_EQ(other->editorMemory.page.load(), 1);
    std::unique_ptr<KalvexEditor> second(dynamic_cast<KalvexEditor*>(other->createEditorIfNeeded()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getWidth(), 1400);
    EXPECT_EQ(second->getHeight(), 899);
    EXPECT_TRUE(second->bar().viewButtons[2].getToggleState());
    EXPECT_TRUE(second->additionalItems().isVisible());
    // JUCE expects the processor to forget its active editor before that editor is destroyed, and
    // the processor must still be alive for both steps.
    other->editorBeingDeleted(second.get());
    second.reset();

    // A session reloaded while the editor is open moves the open window.
    open();
    editor->setSize(1116, 716);
    // The reopened editor comes back on page 1. Moving size, view and page away from the saved
    // ones makes sure the checks below see the reload and not leftovers.
    editor->bar().setView(1);
    EXPECT_FALSE(editor->additionalItems().isVisible());
    proc->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(editor->getWidth(), 1400);
    EXPECT_TRUE(editor->bar().viewButtons[2].getToggleState());
    EXPECT_TRUE(editor->additionalItems().isVisible());
}

TEST_F(Editor, ANewInstanceOpensAtTheSizeLastChosen)
{
    editor->setSize(1300, 835);
    close(); // the width goes to the settings file beside the user presets
    EXPECT_TRUE(EditorMemory700::settingsFile(proc->presetFolder()).existsAsFile());

    auto fresh = std::make_unique<KalvexProcessor>();
    fresh->setPresetFolder(proc->presetFolder());
    std::unique_ptr<KalvexEditor> opened(dynamic_cast<KalvexEditor*>(fresh->createEditorIfNeeded()));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getWidth(), 1300);
    // This editor has to be gone before the file is rewritten below, because closing an editor
    // stores its width there.
    fresh->editorBeingDeleted(opened.get());
    opened.reset();

    // A settings file that holds no usable width leaves the opening size.
    EditorMemory700::settingsFile(proc->presetFolder()).replaceWithText("{\"editorWidth\": \"wide\"}");
    auto another = std::make_unique<KalvexProcessor>();
    another->setPresetFolder(proc->presetFolder());
    std::unique_ptr<KalvexEditor> plain(dynamic_cast<KalvexEditor*>(another->createEditorIfNeeded()));
    EXPECT_EQ(plain->getWidth(), 1116);
    another->editorBeingDeleted(plain.get());
}
} // namespace
