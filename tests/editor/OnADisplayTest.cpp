// The editor's own windows on a real display: with two editors of the plug-in in one process, as a
// host shows two instances, closing one dismisses the menus it opened and leaves the other's open;
// and the save dialog closes with its editor. These windows need a display: CTest runs these
// cases under xvfb-run (editor_on_a_display).
#include "editor/KalvexEditor.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty(); }

// Menu windows open on the screen drawn with this look.
int openMenus(const juce::LookAndFeel& look)
{
    auto& desktop = juce::Desktop::getInstance();
    int n = 0;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->isVisible() && &c->getLookAndFeel() == &look)
            ++n;
    return n;
}

std::unique_ptr<KalvexEditor> editorOf(KalvexProcessor& p)
{
    return std::unique_ptr<KalvexEditor>(dynamic_cast<KalvexEditor*>(p.createEditorIfNeeded()));
}

TEST(OnADisplay, ClosingOneEditorLeavesAnotherEditorsMenusOpen)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";
    KalvexProcessor first, second;
    auto a = editorOf(first);
    auto b = editorOf(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    a->bar().showPresetMenu();
    b->bar().showPresetMenu();
    b->panel().learnMenu("vcf1_cutoff");
    ASSERT_EQ(openMenus(a->bar().lookAndFeel), 1);
    ASSERT_EQ(openMenus(b->bar().lookAndFeel), 1);
    ASSERT_EQ(openMenus(b->panel().menuLook), 1);

    b.reset(); // the second instance's editor closes
    EXPECT_EQ(openMenus(a->bar().lookAndFeel), 1) << "the first editor's preset menu stays open";
    int stillShown = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->isVisible() && c->getName() == "menu")
            ++stillShown;
    EXPECT_EQ(stillShown, 1) << "the second editor's two menus are gone";

    a.reset();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->getName() == "menu")
            EXPECT_FALSE(c->isVisible());
}
int visibleSaveDialogs()
{
    auto& desktop = juce::Desktop::getInstance();
    int n = 0;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* w = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)); w != nullptr && w->isVisible()
                                                                                && w->getName() == "Save preset")
            ++n;
    return n;
}

// A save dialog left open when the editor closes would take a name and then save nothing: it
// closes with the editor.
TEST(OnADisplay, TheSaveDialogClosesWithItsEditor)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";
    KalvexProcessor p;
    auto e = editorOf(p);
    ASSERT_NE(e, nullptr);
    e->bar().save();
    ASSERT_EQ(visibleSaveDialogs(), 1);
    e.reset();
    EXPECT_EQ(visibleSaveDialogs(), 0);
}
} // namespace
