// The tooltip window looks for the mouse ten times a second while it exists: it is made when the
// mouse enters the top bar, the one part with tips, kept while the mouse moves onto its buttons,
// and dropped when the mouse leaves.
#include "EditorTestSupport.h"
#include "editor/KalvexEditor.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

namespace
{
int tooltipWindows(juce::Component& editor)
{
    int n = 0;
    for (auto* child : editor.getChildren())
        n += dynamic_cast<juce::TooltipWindow*>(child) != nullptr ? 1 : 0;
    return n;
}

TEST(HoverTips, TheTooltipWindowExistsOnlyWhileTheMouseIsOverTheTopBar)
{
    const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("kalvex_tips_" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    KalvexProcessor proc;
    proc.setPresetFolder(root.getChildFile("Presets"));
    std::unique_ptr<KalvexEditor> editor(dynamic_cast<KalvexEditor*>(proc.createEditorIfNeeded()));
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->bar();
    auto& listener = static_cast<juce::MouseListener&>(editor->hoverTips());
    EXPECT_EQ(tooltipWindows(*editor), 0);
    listener.mouseEnter(editortest::mouseEvent(bar, {300.0f, 20.0f}));
    EXPECT_EQ(tooltipWindows(*editor), 1);
    listener.mouseEnter(editortest::mouseEvent(bar.randomButton, {5.0f, 5.0f}));
    EXPECT_EQ(tooltipWindows(*editor), 1);
    // Headless, the mouse is over nothing: it has left the bar.
    listener.mouseExit(editortest::mouseEvent(bar, {300.0f, 60.0f}));
    EXPECT_EQ(tooltipWindows(*editor), 0);
    proc.editorBeingDeleted(editor.get());
    editor.reset();
    root.deleteRecursively();
}
} // namespace
