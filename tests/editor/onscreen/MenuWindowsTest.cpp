// Windows that an editor opens on the desktop and that must go with it: the popup menus of each
// view (learn menus, the preset menu, the settings' menus), drawn with the view's own look, and
// the save dialog. A host may keep several editors of the plug-in open in one process; closing
// one takes its own windows and leaves the others' alone. These need a real display (CTest runs
// them under Xvfb, with the other on-screen cases); without one they are skipped.
#include "BarFixture.h"
#include "MessagePump.h"
#include "panel/MenuLook700.h"

namespace
{
bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty(); }

// The desktop windows drawn with a look, showing now.
int windowsDrawnWith(const juce::LookAndFeel& look)
{
    auto& desktop = juce::Desktop::getInstance();
    int n = 0;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->isVisible() && &c->getLookAndFeel() == &look)
            ++n;
    return n;
}

// A menu of two items and a submenu, shown at a point of the screen with the given look; the
// answer lands in *result (-1 until it comes).
void showMenu(juce::LookAndFeel& look, int x, int* result)
{
    juce::PopupMenu sub;
    sub.addItem(10, "deeper");
    juce::PopupMenu menu;
    menu.setLookAndFeel(&look);
    menu.addItem(1, "one");
    menu.addItem(2, "two");
    menu.addSubMenu("more", sub);
    *result = -1;
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({x, 100, 1, 1}),
                       [result](int chosen) { *result = chosen; });
}

TEST(MenuWindows, DismissingOneViewsMenusLeavesAnotherViewsOpen)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";
    juce::LookAndFeel_V4 first, second;
    int firstAnswer = -1, secondAnswer = -1;
    showMenu(first, 100, &firstAnswer);
    showMenu(second, 400, &secondAnswer);
    runPendingMessages();
    ASSERT_EQ(windowsDrawnWith(first), 1);
    ASSERT_EQ(windowsDrawnWith(second), 1);

    EXPECT_TRUE(dismissMenusDrawnWith700(first));
    runMessagesUntil([&] { return firstAnswer != -1; });
    EXPECT_EQ(firstAnswer, 0) << "a dismissed menu answers nothing chosen";
    EXPECT_EQ(windowsDrawnWith(first), 0);
    EXPECT_EQ(windowsDrawnWith(second), 1) << "the other view's menu stays open";
    EXPECT_EQ(secondAnswer, -1);
    EXPECT_FALSE(dismissMenusDrawnWith700(first)) << "nothing of the first view is left";

    EXPECT_TRUE(dismissMenusDrawnWith700(second));
    runMessagesUntil([&] { return secondAnswer != -1; });
    EXPECT_EQ(secondAnswer, 0);
    EXPECT_EQ(windowsDrawnWith(second), 0);
}

using SaveDialogWindow = BarFixture;

TEST_F(SaveDialogWindow, ClosesWithTheBarAndSavesNothingAfterIt)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";
    bar->save();
    runPendingMessages();
    ASSERT_NE(bar->saveDialog, nullptr);
    auto* dialog = bar->saveDialog.get();
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    bar->save();
    EXPECT_EQ(bar->saveDialog.get(), dialog) << "a second SAVE brings the open dialog forward";

    // The editor closes with the dialog open: the dialog goes with it and nothing is written.
    dialog->getTextEditor("name")->setText("Left Behind");
    bar.reset();
    runMessagesUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        EXPECT_EQ(dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)), nullptr);
    EXPECT_FALSE(folder.getChildFile("Left Behind.json").exists());
}
} // namespace
