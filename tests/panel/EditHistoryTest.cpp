// The history of the player's edits, made by hand on the panel: a drag is one step however many
// moves it makes, the wheel's notches on one control join, cables made, moved and removed come and
// go with undo and redo, a preset load comes back with its name and program, and nothing the host
// changes is in the history or undone with a step.
#include "GestureFixture.h"

namespace
{
class History : public Gestures
{
protected:
    void SetUp() override
    {
        Gestures::SetUp();
        proc->history.clock = [this] { return now; };
    }

    juce::Point<float> centre(const char* id) const { return control(id).hit.getCentre(); }
    void set(const char* id, float plain)
    {
        auto* p = proc->parameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plain));
    }
    juce::String cables() const
    {
        juce::StringArray out;
        for (const auto& c : proc->cablesSnapshot())
            out.add(juce::String(jk700::jacks[c.src].id) + ">" + jk700::jacks[c.dst].id);
        return out.joinIntoString(" ");
    }

    double now = 0.0;
};

TEST_F(History, AKnobDragOfManyMovesIsOneStep)
{
    set("vco1_pw", 0.2f);
    drag(centre("vco1_pw"), centre("vco1_pw") - juce::Point<float>(0, 66), 12);
    EXPECT_NEAR(raw("vco1_pw"), 0.5f, 1e-3f);
    ASSERT_EQ(proc->history.size(), 1u);
    EXPECT_TRUE(proc->history.undo());
    EXPECT_FLOAT_EQ(raw("vco1_pw"), 0.2f);
    EXPECT_FALSE(proc->history.canUndo());
    EXPECT_TRUE(proc->history.redo());
    EXPECT_NEAR(raw("vco1_pw"), 0.5f, 1e-3f);

    // A press that changes nothing (bare panel, a knob only touched) leaves no step.
    press(bareSpot());
    release(bareSpot());
    press(centre("vco1_pw"));
    release(centre("vco1_pw"));
    EXPECT_EQ(proc->history.size(), 1u);
}

TEST_F(History, SwitchesAndDoubleClicksAreOneStepEach)
{
    const float before = raw("vcf2_mode");
    const auto& c = control("vcf2_mode");
    const int other = before < 0.5f ? c.positions - 1 : 0;
    press(view->positionPoint(c, other));
    release(view->positionPoint(c, other));
    ASSERT_NE(raw("vcf2_mode"), before);
    set("vco1_pw", 0.9f);
    const auto knob = centre("vco1_pw");
    press(knob);
    release(knob);
    press(knob);
    view->mouseDoubleClick(event(knob, juce::ModifierKeys::leftButtonModifier, false));
    release(knob);
    EXPECT_FLOAT_EQ(raw("vco1_pw"), panelParam700(findPanelParam700("vco1_pw")).def);
    EXPECT_EQ(proc->history.size(), 2u);
    proc->history.undo();
    EXPECT_FLOAT_EQ(raw("vco1_pw"), 0.9f);
    proc->history.undo();
    EXPECT_FLOAT_EQ(raw("vcf2_mode"), before);
}

TEST_F(History, TheWheelsNotchesOnOneControlJoinIntoOneStep)
{
    set("vco1_pw", 0.5f);
    for (int i = 0; i < 4; ++i)
    {
        wheel(centre("vco1_pw"), 0.2f);
        now += 100.0;
    }
    EXPECT_EQ(proc->history.size(), 1u);
    wheel(centre("vcf1_cutoff"), 0.2f);
    EXPECT_EQ(proc->history.size(), 2u) << "another control, another step";
    now += 5000.0;
    wheel(centre("vcf1_cutoff"), 0.2f);
    EXPECT_EQ(proc->history.size(), 3u) << "a later turn, another step";
    proc->history.undo();
    proc->history.undo();
    proc->history.undo();
    EXPECT_FLOAT_EQ(raw("vco1_pw"), 0.5f);
}

TEST_F(History, CablesMadeMovedAndRemovedComeAndGo)
{
    drag(socket("vco1_saw"), socket("vcf1_in"), 6);
    EXPECT_EQ(cables(), "vco1_saw>vcf1_in");
    // Moved: the plug in the filter's input is carried to the VCA's input.
    drag(socket("vcf1_in"), socket("vca1_in"), 6);
    const auto moved = cables();
    EXPECT_NE(moved, "vco1_saw>vcf1_in");
    // Removed: a right-click on the jack clears it.
    press(socket("vco1_saw"), juce::ModifierKeys::rightButtonModifier);
    release(socket("vco1_saw"), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(cables(), "");
    ASSERT_EQ(proc->history.size(), 3u);

    proc->history.undo();
    EXPECT_EQ(cables(), moved);
    EXPECT_EQ(view->cableList().size(), 1u) << "the panel draws what came back";
    proc->history.undo();
    EXPECT_EQ(cables(), "vco1_saw>vcf1_in");
    proc->history.undo();
    EXPECT_EQ(cables(), "");
    EXPECT_TRUE(view->cableList().empty());
    proc->history.redo();
    EXPECT_EQ(cables(), "vco1_saw>vcf1_in");

    // A new edit after an undo drops what could have been redone.
    set("vco1_pw", 0.3f);
    drag(centre("vco1_pw"), centre("vco1_pw") - juce::Point<float>(0, 22), 3);
    EXPECT_FALSE(proc->history.canRedo());
}

TEST_F(History, APresetLoadComesBackWithItsNameAndProgram)
{
    ASSERT_GT(proc->presetList().size(), 2u);
    set("vco1_pw", 0.123f);
    drag(centre("vco1_pw"), centre("vco1_pw") - juce::Point<float>(0, 22), 3);
    const float edited = raw("vco1_pw");
    const auto name = proc->presetName();
    const int program = proc->getCurrentProgram();

    proc->history.begin();
    proc->loadPreset(2);
    proc->history.end();
    ASSERT_EQ(proc->presetName(), proc->presetList()[2].name);

    proc->history.undo();
    EXPECT_EQ(proc->presetName(), name);
    EXPECT_EQ(proc->getCurrentProgram(), program);
    EXPECT_FLOAT_EQ(raw("vco1_pw"), edited) << "the edited sound, not the preset as stored";
    proc->history.redo();
    EXPECT_EQ(proc->presetName(), proc->presetList()[2].name);
    EXPECT_EQ(proc->getCurrentProgram(), 2);
}

TEST_F(History, TheHostsChangesAreNotInTheHistoryNorUndoneWithAStep)
{
    set("vcf1_cutoff", 0.3f); // the host automates the filter
    EXPECT_EQ(proc->history.size(), 0u);
    set("vco1_pw", 0.2f);
    drag(centre("vco1_pw"), centre("vco1_pw") - juce::Point<float>(0, 44), 6);
    proc->loadPreset(1);      // a program change from the host
    set("vcf1_cutoff", 0.8f); // and goes on automating the filter
    EXPECT_EQ(proc->history.size(), 1u);
    set("vco1_pw", 0.6f);
    proc->history.undo();
    EXPECT_FLOAT_EQ(raw("vco1_pw"), 0.2f);
    EXPECT_FLOAT_EQ(raw("vcf1_cutoff"), 0.8f) << "the player's step leaves the host's value alone";
}

TEST_F(History, TheHistoryKeepsItsLastStepsOnly)
{
    for (size_t i = 0; i < EditHistory700::kLimit + 30; ++i)
    {
        proc->history.begin();
        set("vco1_pw", (i % 2) ? 0.25f : 0.75f);
        proc->history.end();
    }
    EXPECT_EQ(proc->history.size(), EditHistory700::kLimit);
    int undone = 0;
    while (proc->history.undo())
        ++undone;
    EXPECT_EQ(undone, static_cast<int>(EditHistory700::kLimit));
}
} // namespace
