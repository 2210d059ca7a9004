// Arrow keys nudge the control under the mouse: a fiftieth of a knob's range, a five-hundredth
// with Shift, a detent of a stepped knob; a burst is one host gesture and one step of the history.
#include "GestureFixture.h"

namespace
{
class Nudge : public Gestures
{
protected:
    // Nudges go to the control found by the latest mouse move, so this must come before any nudge.
    void hoverOver(const char* id) { view->mouseMove(event(control(id).hit.getCentre(), {}, false)); }
    void set(const char* id, float plain)
    {
        // Takes the value in the parameter's own units and converts it. No gesture is opened
        // around it, so it adds none to a counter.
        auto* p = proc->parameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plain));
    }
    void ticks(int n)
    {
        // Drives the view's timer by hand, so the end of a burst does not depend on real time.
        for (int i = 0; i < n; ++i)
            view->timerCallback();
    }
};

TEST_F(Nudge, ABurstIsOneGestureAndOneStep)
{
    set("vco1_pw", 0.5f);
    GestureCounter counter;
    proc->parameter("vco1_pw")->addListener(&counter);
    hoverOver("vco1_pw");
    EXPECT_TRUE(view->nudgeHovered(1, false));
    EXPECT_TRUE(view->nudgeHovered(1, false));
    EXPECT_TRUE(view->nudgeHovered(1, true));
    // Two steps of 0.02 and one of 0.002 with Shift: 0.5 + 0.042.
    EXPECT_NEAR(raw("vco1_pw"), 0.542f, 1e-4f);
    EXPECT_EQ(counter.begins, 1);
    EXPECT_EQ(counter.ends, 0) << "still the same burst";
    // This many ticks without a nudge end the burst and close its gesture.
    ticks(PanelView700::kNudgeTicks);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_FALSE(view->isNudging());
    EXPECT_EQ(proc->history.size(), 1u);
    proc->history.undo();
    EXPECT_FLOAT_EQ(raw("vco1_pw"), 0.5f);

    view->nudgeHovered(-1, false);
    ticks(PanelView700::kNudgeTicks);
    EXPECT_EQ(counter.begins, 3) << "the undo's own gesture, then the new burst";
    proc->parameter("vco1_pw")->removeListener(&counter);
}

TEST_F(Nudge, SteppedControlsMoveOnePositionAndStopAtTheirEnds)
{
    const auto& c = control("vco1_range");
    // A stepped knob keeps its count in steps, other controls in positions.
    const int positions = c.kind == PanelView700::Knob ? c.steps : c.positions;
    ASSERT_GT(positions, 2);
    set("vco1_range", 0.0f);
    hoverOver("vco1_range");
    view->nudgeHovered(1, false);
    EXPECT_FLOAT_EQ(raw("vco1_range"), 1.0f);
    // Shift has no finer step here. The extra nudges run past the end on purpose.
    for (int i = 0; i < positions + 2; ++i)
        view->nudgeHovered(1, true);
    EXPECT_FLOAT_EQ(raw("vco1_range"), float(positions - 1));
    // One nudge back leaves the end at once, so the surplus was not stored up.
    view->nudgeHovered(-1, false);
    EXPECT_FLOAT_EQ(raw("vco1_range"), float(positions - 2));
}

TEST_F(Nudge, WithNothingUnderTheMouseTheKeysAreNotTaken)
{
    view->mouseMove(event(bareSpot(), {}, false));
    // The false result tells the caller that the key was not used.
    EXPECT_FALSE(view->nudgeHovered(1, false));
    EXPECT_EQ(proc->history.size(), 0u);
}
} // namespace
