// The top bar, the settings page and the lower bar in the editor's regions, as the settings page
// shows them: they meet edge to edge in the console's dark greys.
#include "EditorTestSupport.h"
#include "ProcessorFixture.h"
#include "editor/ExtView700.h"
#include "editor/LowerBar700.h"
#include "editor/TopBar700.h"

namespace
{
using Together = ProcessorFixture;

TEST_F(Together, TheBarsFrameTheSettingsPageEdgeToEdge)
{
    juce::Component content;
    content.setSize(1800, 1156);
    TopBar700 top(*proc);
    ExtView700 page(*proc);
    LowerBar700 lower(*proc);
    for (auto* c : std::initializer_list<juce::Component*>{&top, &page, &lower})
        content.addAndMakeVisible(c);
    top.setBounds(0, 0, 1800, 46);
    page.setBounds(0, 46, 1800, 1080);
    lower.setBounds(0, 1126, 1800, 30);
    proc->loadPreset(3);
    top.refresh(); // the editor does this when the processor reports the new preset
    top.setView(1);
    top.setPage(1);
    lower.poll();

    const auto image = editortest::snapshot(content, "settings_with_bars");
    EXPECT_EQ(top.presetButton.getButtonText(), proc->presetList()[3].category.toUpperCase() + "   " + proc->presetList()[3].name);
    EXPECT_EQ(image.getPixelAt(900, 45), juce::Colour(0xff000000)) << "the top bar's bottom line";
    EXPECT_EQ(image.getPixelAt(900, 47), juce::Colour(0xff0e0e0f)) << "the page's margin right below it";
    EXPECT_EQ(image.getPixelAt(900, 1124), juce::Colour(0xff0e0e0f)) << "the page's margin above the lower bar";
    EXPECT_EQ(image.getPixelAt(900, 1126), juce::Colour(0xff2a2a2e)) << "the lower bar's top line";

    // As the editor opens, at 0.62 of the design size, to judge the smallest texts by eye.
    editortest::writePng(content.createComponentSnapshot(content.getLocalBounds(), true, 0.62f), "settings_with_bars_default_size");
}
} // namespace
