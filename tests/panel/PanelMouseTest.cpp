// The panel played with the mouse and the wheel: every kind of control moves its parameter as a
// hand expects, knob and fader drags are one host gesture each, buttons and keys reach the audio
// thread as commands, and bare panel scrolls at the speed of the hand.
#include "GestureFixture.h"

#include <cmath>

namespace
{
using Mods = juce::ModifierKeys;
const Mods kLeft = Mods::leftButtonModifier;
// A drag event carries the held button along with the keys, so Shift alone would not describe a
// shifted drag.
const Mods kShift = Mods(Mods::leftButtonModifier | Mods::shiftModifier);
const Mods kRight = Mods::rightButtonModifier;
} // namespace

class Mouse : public Gestures
{
protected:
    juce::Point<float> centre(const char* id) { return control(id).hit.getCentre(); }

    // The fader cap's top as painted, where a press does not move the fader.
    juce::Point<float> cap(const char* id)
    {
        // The value is used directly as a fraction of the travel, which holds for faders ranging
        // from 0 to 1. A vertical fader has its zero at y1, the lower end, so 0.3 lies three
        // tenths of the way up from there.
        const auto& c = control(id);
        const float v = raw(id);
        const auto& a = Assets700::get();
        return c.horiz ? a.panelToView(c.x0 + (c.x1 - c.x0) * v, c.y, 8) : a.panelToView(c.x, c.y1 - (c.y1 - c.y0) * v, 8);
    }

    juce::Point<float> keyCentre(int i)
    {
        for (const auto& k : view->keyList())
            if (k.i == i)
            {
                // Inside what is seen of the key: below the black keys for a white one.
                const auto b = k.box;
                return k.black ? b.getCentre() : juce::Point<float>(b.getCentreX(), b.getBottom() - 4.0f);
            }
        // This failure does not stop the test; the caller goes on with the point (0, 0).
        ADD_FAILURE() << "no key " << i;
        return {};
    }
};

TEST_F(Mouse, AContinuousKnobSweepsItsRangeIn220PixelsAndStopsThere)
{
    set("vco1_pw", 0.0f);
    const auto p = centre("vco1_pw");
    // 110 of 220 pixels is half the range. A drag counts from the value at its press, so the same
    // stroke repeated from the same point adds another half.
    drag(p, p - juce::Point<float>(0, 110), 11);
    EXPECT_NEAR(raw("vco1_pw"), 0.5f, 1e-3f);
    drag(p, p - juce::Point<float>(0, 110), 11);
    EXPECT_NEAR(raw("vco1_pw"), 1.0f, 1e-3f);
    // The knob is already at its top, and 50 more pixels must not push it past 1 or wrap it round.
    drag(p, p - juce::Point<float>(0, 50), 5);
    EXPECT_FLOAT_EQ(raw("vco1_pw"), 1.0f);
    // Sideways motion does not turn it.
    drag(p, p + juce::Point<float>(120, 0), 6);
    EXPECT_FLOAT_EQ(raw("vco1_pw"), 1.0f);
}

TEST_F(Mouse, ShiftMakesKnobsAndFadersFinerFromTheEventItIsHeldOn)
{
    set("vco1_pw", 0.0f);
    const auto p = centre("vco1_pw");
    press(p);
    move(p - juce::Point<float>(0, 22));          // 0.1
    move(p - juce::Point<float>(0, 44), kShift);  // + 0.015
    release(p - juce::Point<float>(0, 44), kShift);
    // Shift scales only the motion made while it is held: 22 / 220 = 0.1, then 0.15 * 22 / 220 =
    // 0.015. Rescaling the whole 44 pixels when Shift arrives would give 0.03 instead and make the
    // knob jump back.
    EXPECT_NEAR(raw("vco1_pw"), 0.115f, 1e-3f);

    set("vco1_pwm", 0.2f);
    const auto& c = control("vco1_pwm");
    const auto& a = Assets700::get();
    // The travel in view pixels: pxmm * 0.5 scales panel lengths to the view, and cosT shortens
    // the vertical ones because the panel is drawn tilted.
    const float travel = (c.y1 - c.y0) * a.pxmm * 0.5f * a.cosT;
    // Both cap positions are worked out before the drag begins, so the moving cap does not shift
    // the end point. Four tenths of the travel at the Shift factor of 0.15 adds 0.06, giving 0.26.
    drag(cap("vco1_pwm"), cap("vco1_pwm") - juce::Point<float>(0, 0.4f * travel), 4, kShift);
    EXPECT_NEAR(raw("vco1_pwm"), 0.2f + 0.15f * 0.4f, 2e-3f);
}

TEST_F(Mouse, AFaderFollowsTheMouseJumpsToAPressOnItsSlotAndStaysOnAPressOnItsCap)
{
    const auto& a = Assets700::get();
    for (const char* id : {"vco1_pwm", "pan_pos1"})
    {
        SCOPED_TRACE(id);
        const auto& c = control(id);
        set(id, 0.3f);
        press(cap(id));
        EXPECT_FLOAT_EQ(raw(id), 0.3f) << "a press on the cap moves nothing";
        release(cap(id));

        // One to one: a quarter of the travel moves it a quarter.
        const float travel = (c.horiz ? (c.x1 - c.x0) : (c.y1 - c.y0) * a.cosT) * a.pxmm * 0.5f;
        // Up is negative y in the view and raises a vertical fader, so both directions add a
        // quarter: 0.3 becomes 0.55.
        const auto along = c.horiz ? juce::Point<float>(0.25f * travel, 0) : juce::Point<float>(0, -0.25f * travel);
        drag(cap(id), cap(id) + along, 5);
        EXPECT_NEAR(raw(id), 0.55f, 2e-3f);

        // A press on the slot far from the cap puts the cap there.
        const auto slot = c.horiz ? a.panelToView(c.x0 + 0.9f * (c.x1 - c.x0), c.y, 0)
                                  : a.panelToView(c.x, c.y1 - 0.1f * (c.y1 - c.y0), 0);
        press(slot);
        EXPECT_NEAR(raw(id), view->faderValueAt(c, slot), 1e-3f);
        // The line above compares with the view's own conversion; this one checks that conversion
        // against the position chosen on the panel, so a mistake shared by press and conversion
        // still shows.
        EXPECT_NEAR(raw(id), c.horiz ? 0.9f : 0.1f, 0.02f);
        release(slot);
    }
}

TEST_F(Mouse, AKnobOrFaderDragIsExactlyOneHostGesture)
{
    // A continuous knob, a stepped knob and a fader, since each turns mouse motion into a value in
    // its own way.
    for (const char* id : {"vco1_pw", "vco1_range", "vco1_pwm"})
    {
        SCOPED_TRACE(id);
        GestureCounter counter;
        auto* p = proc->parameter(id);
        p->addListener(&counter);
        drag(centre(id), centre(id) - juce::Point<float>(0, 60), 6);
        EXPECT_EQ(counter.begins, 1);
        EXPECT_EQ(counter.ends, 1);
        // A second press without the release between them closes the first gesture itself.
        press(centre(id));
        press(centre(id));
        release(centre(id));
        // One pair from the drag and two from the presses: the second press ends the first gesture
        // before beginning its own, and the single release ends that one.
        EXPECT_EQ(counter.begins, 3);
        EXPECT_EQ(counter.ends, 3);
        // The counter lives for one pass of the loop and the parameter for longer, so it must be
        // taken off before it is destroyed.
        p->removeListener(&counter);
    }
}

TEST_F(Mouse, ASteppedKnobMovesOneDetentPerFourteenPixelsAndOnePerFastEvent)
{
    set("vco1_range", 2.0f);
    const auto p = centre("vco1_range");
    drag(p, p - juce::Point<float>(0, 10), 1);
    EXPECT_FLOAT_EQ(raw("vco1_range"), 2.0f) << "10 pixels are not a detent";
    drag(p, p - juce::Point<float>(0, 40), 1);
    // 40 pixels hold more than two detents of 14, yet one event turns the knob by one at most.
    EXPECT_FLOAT_EQ(raw("vco1_range"), 3.0f) << "a fast 40-pixel event is one detent";
    // Two events of 15 pixels each pass a detent, so the knob goes from 3 to 1.
    drag(p, p + juce::Point<float>(0, 30), 2);
    EXPECT_FLOAT_EQ(raw("vco1_range"), 1.0f) << "30 pixels down in two events";
    // 200 pixels would be 14 detents, but only one is left before the end, where the knob stays.
    drag(p, p + juce::Point<float>(0, 200), 20);
    EXPECT_FLOAT_EQ(raw("vco1_range"), 0.0f);
}

TEST_F(Mouse, TheWheelTurnsKnobsAndFadersAndScrollsOverEverythingElse)
{
    float scrolled = 0.0f;
    view->onScroll = [&scrolled](float dy) { scrolled += dy; };

    set("vco1_pw", 0.5f);
    wheel(centre("vco1_pw"), 0.2f);
    // A wheel motion of 0.2 moves the knob by 0.01, a twentieth of the wheel's own figure.
    EXPECT_NEAR(raw("vco1_pw"), 0.51f, 1e-4f);
    set("vco1_range", 2.0f);
    wheel(centre("vco1_range"), 0.005f);
    EXPECT_FLOAT_EQ(raw("vco1_range"), 2.0f) << "a tiny wheel motion is no detent";
    wheel(centre("vco1_range"), -0.3f);
    EXPECT_FLOAT_EQ(raw("vco1_range"), 1.0f);
    // The wheel over a knob is used up there, even when the motion was too small for a detent;
    // otherwise the panel would slide away while a knob is being turned.
    EXPECT_EQ(scrolled, 0.0f);

    // These controls take no wheel motion, so it scrolls the panel at 160 pixels per wheel unit:
    // 0.25 gives 40 and -0.5 gives -80.
    for (const char* id : {"vco1_keycv", "vcf2_mode", "vco1_wave"})
    {
        SCOPED_TRACE(id);
        const float before = raw(id);
        scrolled = 0.0f;
        wheel(centre(id), 0.25f);
        EXPECT_FLOAT_EQ(scrolled, 40.0f) << "wheel up brings back what is above";
        EXPECT_FLOAT_EQ(raw(id), before);
    }
    scrolled = 0.0f;
    wheel(centre("seq_start"), -0.5f);
    EXPECT_FLOAT_EQ(scrolled, -80.0f) << "wheel down moves the content up";
    EXPECT_TRUE(commands().empty()) << "the wheel presses no button";
}

TEST_F(Mouse, SwitchesAndLeversJumpToTheNearestPosition)
{
    for (const char* id : {"vcf2_mode", "std_dest", "lfo1_wave", "vco1_wave"})
    {
        SCOPED_TRACE(id);
        const auto& c = control(id);
        // The parameter's value is the index of the position. Counting down ends at position 0,
        // which is where the drag below starts.
        for (int k = c.positions - 1; k >= 0; --k)
        {
            press(view->positionPoint(c, k));
            release(view->positionPoint(c, k));
            EXPECT_FLOAT_EQ(raw(id), float(k));
        }
        // A drag along the travel follows the mouse.
        drag(view->positionPoint(c, 0), view->positionPoint(c, c.positions - 1), 4);
        EXPECT_FLOAT_EQ(raw(id), float(c.positions - 1));
    }
}

TEST_F(Mouse, APositionRuleWithOnePositionGivesItsOnlyPosition)
{
    // A copy is altered, so the view's own control keeps its positions.
    PanelView700::Ctl one = control("vcf2_mode");
    one.positions = one.steps = 1;
    EXPECT_EQ(view->nearestPosition(one, one.hit.getCentre()), 0.0f);
    // With one position there are no gaps to divide the travel by, and a plain division by
    // positions - 1 would give a point that is not finite.
    EXPECT_TRUE(std::isfinite(view->positionPoint(one, 0).x));
    // No positions at all must also give 0 rather than a negative index.
    one.positions = 0;
    EXPECT_EQ(view->nearestPosition(one, one.hit.getCentre()), 0.0f);
}

TEST_F(Mouse, TogglesFlipOrTakeThePositionClicked)
{
    set("vco1_keycv", 0.0f);
    press(centre("vco1_keycv"));
    release(centre("vco1_keycv"));
    EXPECT_FLOAT_EQ(raw("vco1_keycv"), 1.0f);
    // The second click is at the very same point and turns the switch back, so this toggle goes by
    // its present state and not by where it is hit.
    press(centre("vco1_keycv"));
    release(centre("vco1_keycv"));
    EXPECT_FLOAT_EQ(raw("vco1_keycv"), 0.0f);

    const auto& c = control("adsr1_mode");
    const float yc = Assets700::get().panelToView(c.x, c.y, 4).y;
    struct Case { float dy; float position; };
    // The three-position switch goes by height instead: 3.5 pixels above its middle gives 0, 3.5
    // below gives 2, and 2.5 either way still counts as the middle, 1. The outer positions come
    // first, so the first middle click has to move it.
    for (const auto& k : {Case{-3.5f, 0}, Case{3.5f, 2}, Case{2.5f, 1}, Case{-2.5f, 1}})
    {
        SCOPED_TRACE(k.dy);
        const juce::Point<float> p(c.hit.getCentreX(), yc + k.dy);
        press(p);
        release(p);
        EXPECT_FLOAT_EQ(raw("adsr1_mode"), k.position);
    }
}

TEST_F(Mouse, ButtonsSendTheirCommandsOnThePress)
{
    struct Case { const char* id; int code; int value; };
    // Each case is a button with the code and value it must send. Codes 7 and 8 carry a zero-based
    // index, so step12_manual sends 11 and ser_manual_c sends 2.
    for (const auto& k : {Case{"seq_start", 3, 0}, Case{"seq_continue", 4, 0}, Case{"seq_stop", 5, 0},
                          Case{"seq_end", 6, 0}, Case{"step1_manual", 7, 0}, Case{"step12_manual", 7, 11},
                          Case{"ser_manual_a", 8, 0}, Case{"ser_manual_c", 8, 2}})
    {
        SCOPED_TRACE(k.id);
        press(centre(k.id));
        // Reading the commands also empties the list, so the check after the release sees only
        // what the release added.
        EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{k.code, k.value}}));
        release(centre(k.id));
        EXPECT_TRUE(commands().empty()) << "nothing on the release";
    }
    // A right-click on a button (it has no parameter) presses it too.
    press(centre("seq_stop"), kRight);
    release(centre("seq_stop"), kRight);
    EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{5, 0}}));
}

TEST_F(Mouse, TheManualGateIsHeldWhileItsButtonIs)
{
    // Unlike the buttons above, this one is a state that lasts from press to release, so it is
    // read from the processor rather than from the commands.
    press(centre("adsr_manual"));
    EXPECT_TRUE(proc->manualGateHeld());
    release(centre("adsr_manual"));
    EXPECT_FALSE(proc->manualGateHeld());
}

TEST_F(Mouse, KeysPlayGlideAndReleaseWithTheMouse)
{
    press(keyCentre(5));
    // Code 1 starts a note and code 2 ends it; the note is the key's index plus 36, so key 5 is
    // 41.
    EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{1, 41}}));
    move(keyCentre(7));
    move(keyCentre(7));
    // The old note ends before the new one starts, and the second move, still on the same key,
    // sends nothing.
    EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{2, 41}, {1, 43}}));
    release(keyCentre(7));
    EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{2, 43}}));

    // A press that finds a key still held by the mouse releases it first.
    press(keyCentre(12));
    press(keyCentre(14));
    // The mouse holds one key at most: without the 48 being ended here, no later release would end
    // it and the note would hang.
    EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{1, 48}, {2, 48}, {1, 50}}));
    release(keyCentre(14));
    commands();
}

TEST_F(Mouse, TheBenderSpringsBackToTheCentre)
{
    const auto p = centre("kb_bender");
    drag(p, p + juce::Point<float>(30, -30), 3);
    // The value is read after the release that ends the drag; 0.5 is the middle of the bender's
    // range.
    EXPECT_FLOAT_EQ(raw("kb_bender"), 0.5f);
}

TEST_F(Mouse, ADoubleClickResetsAKnobOrFaderToItsDefault)
{
    const int i = findPanelParam700("vco1_pw");
    set("vco1_pw", 0.93f);
    view->mouseDoubleClick(event(centre("vco1_pw"), kLeft, false));
    EXPECT_FLOAT_EQ(raw("vco1_pw"), panelParam700(i).def);
}

TEST_F(Mouse, APopupClickOpensTheLearnMenuAndChangesNothing)
{
    juce::StringArray opened;
    view->presentMenu = [&opened](const juce::PopupMenu& menu, std::function<void(int)>) {
        // The iterator stands before the first item until next is called. The result handler is
        // dropped, so these menus are never answered.
        juce::PopupMenu::MenuItemIterator it(menu);
        opened.add(it.next() ? it.getItem().text : "");
    };
    set("vco1_pw", 0.4f);
    for (const auto mods : {kRight, Mods(Mods::leftButtonModifier | Mods::ctrlModifier)})
    {
        press(centre("vco1_pw"), mods);
        // As a knob drag these 50 pixels would add about 0.23; a popup click must not begin one.
        move(centre("vco1_pw") - juce::Point<float>(0, 50), mods);
        release(centre("vco1_pw") - juce::Point<float>(0, 50), mods);
    }
    EXPECT_EQ(opened, juce::StringArray({"MIDI Learn", "MIDI Learn"}));
    EXPECT_FLOAT_EQ(raw("vco1_pw"), 0.4f);
}

TEST_F(Mouse, DragScrollingMovesWithTheHandWhileTheViewMovesUnderIt)
{
    // The viewport moves the view as it scrolls; the mouse moves 10 screen pixels per event, down
    // and then up, at the scale of each view the port can show.
    for (const float zoom : {1.0f, 0.5f, 1.6f})
    {
        SCOPED_TRACE(zoom);
        float offset = 0.0f;
        std::vector<float> steps;
        view->setTransform(juce::AffineTransform::scale(zoom));
        // Plays the part of the viewport: every scroll moves the view at once, so the next mouse
        // event already meets the view in its new place.
        view->onScroll = [&](float dy) {
            steps.push_back(dy);
            offset += dy;
            view->setTransform(juce::AffineTransform::scale(zoom).translated(0, offset));
        };
        const auto start = view->localPointToGlobal(bareSpot());
        // The hand's path is kept in screen coordinates and converted at each event through the
        // transform of that moment. Points converted in advance would belong to a view that has
        // since moved.
        auto at = [this](juce::Point<float> screen) { return view->getLocalPoint(nullptr, screen); };
        press(at(start));
        for (int i = 1; i <= 5; ++i)
            move(at(start + juce::Point<float>(0, 10.0f * i)));
        for (int i = 4; i >= 2; --i)
            move(at(start + juce::Point<float>(0, 10.0f * i)));
        release(at(start + juce::Point<float>(0, 20)));
        // Five moves down and three up give a step each; the release is at the last move's point
        // and adds none.
        ASSERT_EQ(steps.size(), 8u);
        // The steps are in screen pixels at every zoom: at 0.5 a move of 10 is 20 in the view's
        // own coordinates but must still scroll by 10.
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_NEAR(steps[i], i < 5 ? 10.0f : -10.0f, 1e-3f) << "the content follows the hand";
        // Five steps of 10 forward and three back leave 20, where the hand ended.
        EXPECT_NEAR(offset, 20.0f, 1e-3f);
    }
}

TEST_F(Mouse, ADragWithoutAPressDoesNothing)
{
    float scrolled = 0.0f;
    view->onScroll = [&scrolled](float dy) { scrolled += dy; };
    set("vco1_pw", 0.4f);
    move(centre("vco1_pw"));
    // After a press these 80 pixels would turn the knob by more than a third of its range.
    move(centre("vco1_pw") - juce::Point<float>(0, 80));
    EXPECT_FLOAT_EQ(raw("vco1_pw"), 0.4f);
    EXPECT_EQ(scrolled, 0.0f);
    EXPECT_TRUE(commands().empty());
}

TEST_F(Mouse, ClosingThePanelMidGestureLeavesNothingHeld)
{
    // A key held by the mouse.
    press(keyCentre(10));
    // Throws away the note start, so the check below sees only what destroying the view sends: the
    // end of note 46, key 10 plus 36.
    commands();
    view.reset();
    EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{2, 46}}));

    // The manual gate.
    view = std::make_unique<PanelView700>(*proc);
    press(centre("adsr_manual"));
    view.reset();
    EXPECT_FALSE(proc->manualGateHeld());

    // An open knob gesture.
    view = std::make_unique<PanelView700>(*proc);
    GestureCounter counter;
    // The listener sits on the processor's parameter, so it still hears the gesture's end while
    // the view is being destroyed. An unfinished gesture would leave the host believing the knob
    // is still held.
    proc->parameter("vco1_pw")->addListener(&counter);
    press(centre("vco1_pw"));
    move(centre("vco1_pw") - juce::Point<float>(0, 20));
    view.reset();
    EXPECT_EQ(counter.begins, 1);
    EXPECT_EQ(counter.ends, 1);
    proc->parameter("vco1_pw")->removeListener(&counter);
    view = std::make_unique<PanelView700>(*proc);
}

TEST_F(Mouse, EscapeCancelsAPendingLearn)
{
    // Armed on the processor without any menu, so Escape must also cancel a learn that this view
    // did not start.
    proc->armLearn(juce::String("vco1_pw"));
    ASSERT_TRUE(proc->isLearning());
    EXPECT_TRUE(view->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(proc->isLearning());
    // A key the view has no use for is reported as not taken, so others can have it.
    EXPECT_FALSE(view->keyPressed(juce::KeyPress('a')));
}
