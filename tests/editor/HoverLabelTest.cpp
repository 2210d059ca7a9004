// The labels over the panel in window pixels: a jack names itself and what it is patched to, a
// control the mouse rests on its name and value (switches too), a readout shows at once while a
// knob turns; every label sits inside the window with text at least 12 pixels high. The editor at
// its opening size with a label is written to snapshots/ to be looked at.
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "editor/KalvexEditor.h"
#include "engine/Jacks700.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

namespace
{
class Labels : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_EQ(editor->getWidth(), 1116);
    }

    PanelView700& panel() { return editor->panel(); }
    void hoverAt(juce::Point<float> p)
    {
        panel().mouseMove(editortest::mouseEvent(panel(), p, {}, p));
    }
    void polls(int n)
    {
        for (int i = 0; i < n; ++i)
            editor->labels().poll();
    }
    const PanelView700::Ctl& control(const char* id)
    {
        for (const auto& c : panel().controls())
            if (c.id == id)
                return c;
        throw std::runtime_error(id);
    }
    // The label must be seen whole, in the window, beside what it names.
    void expectInWindow()
    {
        const auto a = editor->labels().shownArea();
        EXPECT_FALSE(a.isEmpty());
        EXPECT_TRUE(editor->getLocalBounds().contains(a)) << a.toString();
    }
};

TEST_F(Labels, AJackNamesItselfAndWhatItIsPatchedTo)
{
    const auto socket = panel().jackList()[size_t(jk700::find("vco1_saw"))].socket;
    hoverAt(socket);
    polls(3);
    EXPECT_EQ(editor->labels().shownName(), "VCO1 SAW");
    EXPECT_EQ(editor->labels().shownValue(), "not patched");
    expectInWindow();

    proc->setCables({{jk700::find("vco1_saw"), jk700::find("vcf1_in"), "red"}, {jk700::find("vco1_saw"), jk700::find("vca1_in"), "blue"}});
    polls(1);
    EXPECT_TRUE(editor->labels().shownValue().contains("VCF1 IN")) << editor->labels().shownValue();
    EXPECT_TRUE(editor->labels().shownValue().contains("VCA1 IN")) << editor->labels().shownValue();

    const auto at = socket.translated(0, 0);
    panel().mouseExit(editortest::mouseEvent(panel(), at, {}, at));
    polls(1);
    EXPECT_TRUE(editor->labels().shownArea().isEmpty());
}

TEST_F(Labels, AControlTheMouseRestsOnShowsItsNameAndValue)
{
    for (const char* id : {"vcf1_cutoff", "vco1_range", "vco1_wave"})
    {
        SCOPED_TRACE(id);
        const auto& c = control(id);
        hoverAt(c.hit.getCentre());
        polls(HoverLabel700::kRestPolls - 1);
        EXPECT_TRUE(editor->labels().shownArea().isEmpty()) << "not before the mouse has rested";
        polls(2);
        EXPECT_EQ(editor->labels().shownName(), panel().readoutName(c));
        EXPECT_EQ(editor->labels().shownValue(), panel().readoutValue(c));
        EXPECT_FALSE(editor->labels().shownValue().isEmpty());
        expectInWindow();
    }
}

TEST_F(Labels, AReadoutShowsAtOnceInWindowPixelsAtEveryViewAndSize)
{
    EXPECT_GE(HoverLabel700::kNameSize, 12.0f);
    EXPECT_GE(HoverLabel700::kValueSize, 12.0f);
    for (const int width : {600, 1116, 2340})
        for (int view = 0; view < 4; ++view)
        {
            SCOPED_TRACE(juce::String(width) + " view " + juce::String(view));
            editor->setSize(width, width * 1156 / 1800);
            editor->showView(view, false);
            // A control in view, turned by the wheel.
            const PanelView700::Ctl* seen = nullptr;
            const auto window = editor->getLocalBounds().toFloat();
            for (const auto& c : panel().controls())
                if (c.param >= 0 && c.kind == PanelView700::Knob
                    && window.contains(editor->getLocalArea(&panel(), c.hit)))
                {
                    seen = &c;
                    break;
                }
            ASSERT_NE(seen, nullptr);
            panel().holdReadout(seen, 25);
            polls(1);
            EXPECT_EQ(editor->labels().shownName(), panel().readoutName(*seen));
            expectInWindow();
            // The label is as big in the window whatever the scale: the same box at every size.
            EXPECT_EQ(editor->labels().shownArea().getHeight(), 46);
            panel().holdReadout(nullptr, 0);
            polls(1);
        }
}

TEST_F(Labels, TheOpeningSizeWithALabelIsWrittenToBeLookedAt)
{
    proc->setCables({{jk700::find("vco1_saw"), jk700::find("vcf1_in"), "red"}});
    const auto& cutoff = control("vcf1_cutoff");
    panel().holdReadout(&cutoff, 25);
    polls(1);
    auto readout = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    editortest::writePng(readout, "editor_readout_1116");

    panel().holdReadout(nullptr, 0);
    hoverAt(panel().jackList()[size_t(jk700::find("vcf1_in"))].socket);
    polls(3);
    auto hover = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    editortest::writePng(hover, "editor_hover_jack_1116");
    ASSERT_EQ(hover.getWidth(), 1116);
    // The label's box is drawn: its pixels differ from the readout's picture there.
    const auto a = editor->labels().shownArea();
    int differing = 0;
    for (int y = a.getY(); y < a.getBottom(); ++y)
        for (int x = a.getX(); x < a.getRight(); ++x)
            differing += hover.getPixelAt(x, y) != readout.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, a.getWidth() * a.getHeight() / 4);
}
} // namespace
