// The learn menu of a panel control, answered through its result handler as the menu would: it
// arms a learn that a controller then completes, offers to clear the lowest controller and clears
// them all, waits while a learn is pending anywhere, and answers nothing once the panel is gone.
#include "../processor/MessagePump.h"
#include "../processor/ControllerMap.h"
#include "GestureFixture.h"

namespace
{
// Holds a copy of one menu entry, because the tests look at the text and state after the menu
// itself has gone.
struct ShownItem
{
    juce::String text;
    bool enabled;
};
} // namespace

class Learn : public Gestures
{
protected:
    void SetUp() override
    {
        Gestures::SetUp();
        // Takes the place of the menu on screen: the entries are copied to shown and the result
        // handler is kept in pending, so a test answers when it likes. The hook belongs to this
        // view object, so a view built later in a test does not have it.
        view->presentMenu = [this](const juce::PopupMenu& menu, std::function<void(int)> answer) {
            shown.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                shown.push_back({it.getItem().text, it.getItem().isEnabled});
            pending = std::move(answer);
        };
    }

    // Right-clicks the control and answers its menu with the item.
    void choose(const char* id, int item)
    {
        rightClick(id);
        ASSERT_TRUE(pending) << "no menu opened on " << id;
        // The handler is taken out before it runs, so a filled pending afterwards can only come
        // from a menu opened later.
        std::exchange(pending, nullptr)(item);
    }

    void rightClick(const char* id)
    {
        const auto p = control(id).hit.getCentre();
        press(p, juce::ModifierKeys::rightButtonModifier);
        release(p, juce::ModifierKeys::rightButtonModifier);
    }

    // A block of audio carrying one controller message.
    void render(KalvexProcessor& p, int cc, int value)
    {
        // A negative cc gives a block without any message; 0 is a real controller number and is
        // sent.
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        if (cc >= 0)
            midi.addEvent(juce::MidiMessage::controllerEvent(1, cc, value), 0);
        p.processBlock(buffer, midi);
    }

    // Learn targets and controller assignments are compared as places in the processor's id list.
    // The id must be spelled exactly, since an unknown one gives -1, which is also the answer for
    // an unassigned controller.
    int position(const char* id) const { return proc->parameterIds().indexOf(id); }

    std::vector<ShownItem> shown;
    std::function<void(int)> pending;
};

TEST_F(Learn, ALearnedControllerMovesItsParameterSurvivesTheStateAndIsCleared)
{
    proc->prepareToPlay(48000.0, 256);
    choose("vcf1_cutoff", 1);
    EXPECT_EQ(proc->learnTarget(), position("vcf1_cutoff"));
    render(*proc, 21, 64); // caught
    // The learn needs this second block: the first only notes the controller, and the assignment
    // is read after the next one.
    render(*proc, -1, 0);  // committed
    EXPECT_EQ(proc->parameterOfController(21), position("vcf1_cutoff"));
    // 127 is the top of a controller's range, so the parameter must land at the top of its own.
    render(*proc, 21, 127);
    runMessagesUntil([&] { return raw("vcf1_cutoff") > 0.999f; }); // the host hears it from the message thread
    EXPECT_NEAR(raw("vcf1_cutoff"), 1.0f, 1e-3f);

    juce::MemoryBlock state;
    proc->getStateInformation(state);
    // A new processor that never saw controller 21 can know it only from the saved state.
    KalvexProcessor restored;
    restored.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(restored.parameterOfController(21), position("vcf1_cutoff"));

    rightClick("vcf1_cutoff");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "Clear MIDI CC 21");
    EXPECT_TRUE(shown[1].enabled);
    // The answers are item numbers: 1 learns, 2 clears, 3 cancels, and 0 is a menu closed without
    // a choice.
    std::exchange(pending, nullptr)(2);
    EXPECT_EQ(proc->parameterOfController(21), -1);
}

TEST_F(Learn, TheMenuOffersTheLowestControllerAndClearsThemAll)
{
    // 74 is listed before 7, so a menu that showed the first entry rather than the lowest would
    // fail here.
    mapControllers(*proc, "74=vco1_pw,7=vco1_pw,9=vco2_pw");
    rightClick("vco1_pw");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "MIDI Learn");
    EXPECT_TRUE(shown[0].enabled);
    EXPECT_EQ(shown[1].text, "Clear MIDI CC 7");
    std::exchange(pending, nullptr)(2);
    EXPECT_EQ(proc->parameterOfController(7), -1);
    EXPECT_EQ(proc->parameterOfController(74), -1);
    EXPECT_EQ(proc->parameterOfController(9), position("vco2_pw")) << "another parameter keeps its controller";

    rightClick("vco1_pw");
    EXPECT_EQ(shown[1].text, "No MIDI CC assigned");
    EXPECT_FALSE(shown[1].enabled);
}

TEST_F(Learn, WhileALearnWaitsEveryMenuSaysSoAndClearStillWorks)
{
    // One of the four controls below gets a controller, so Clear can be tried while another
    // parameter's learn is pending.
    mapControllers(*proc, "30=vco1_wave");
    choose("vcf1_cutoff", 1);
    for (const char* id : {"vco1_pw", "vco1_wave", "vco1_keycv", "vcf2_mode"})
    {
        SCOPED_TRACE(id);
        rightClick(id);
        // The third item exists only while a learn is pending; the menus in the other tests have
        // two.
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].text, "Waiting for a MIDI CC...");
        EXPECT_FALSE(shown[0].enabled);
        EXPECT_EQ(shown[2].text, "Cancel MIDI Learn");
        EXPECT_TRUE(shown[2].enabled);
    }
    rightClick("vco1_wave");
    std::exchange(pending, nullptr)(2);
    EXPECT_EQ(proc->parameterOfController(30), -1);
    EXPECT_EQ(proc->learnTarget(), position("vcf1_cutoff")) << "the pending learn stays armed";

    choose("vco1_pw", 3);
    EXPECT_FALSE(proc->isLearning()) << "Cancel in any control's menu disarms the learn";
    rightClick("vco1_pw");
    EXPECT_EQ(shown.size(), 2u) << "nothing to cancel any more";
    // These are the same two blocks that complete a learn in the first test, so an unassigned
    // controller 20 proves that nothing was still armed.
    render(*proc, 20, 64);
    render(*proc, -1, 0);
    EXPECT_EQ(proc->parameterOfController(20), -1);
}

TEST_F(Learn, ADismissedMenuOrAButtonChangesNothing)
{
    choose("vco1_pw", 0);
    EXPECT_FALSE(proc->isLearning());
    // choose has emptied pending, so it stays empty unless this click opens a menu.
    rightClick("seq_start");
    EXPECT_FALSE(pending) << "a button has no parameter and no menu";
}

TEST_F(Learn, AnAnswerAfterThePanelClosedDoesNothing)
{
    rightClick("vco1_pw");
    ASSERT_TRUE(pending);
    view.reset();
    // Answer 1 would arm a learn if the view were alive; the handler outlives the view and must
    // notice that it is gone.
    pending(1);
    EXPECT_FALSE(proc->isLearning());
    view = std::make_unique<PanelView700>(*proc);
}
