// MIDI learn: a controller caught while learning is committed at the next block; a parameter has
// at most one controller and the newest mapping wins; mapped controllers drive their parameter.
#include "MessagePump.h"
#include "ProcessorFixture.h"

namespace
{
class MidiLearn : public ProcessorFixture
{
protected:
    void learn(const char* id, int cc)
    {
        proc->armLearn(juce::String(id));
        controller(cc, 0);
        block(); // caught during this block
        block(); // committed at the start of the next
    }
    int position(const char* id) const { return proc->parameterIds().indexOf(id); }
    // The host hears a learned controller from the message thread, a moment after the sound.
    void untilTheHostHas(const char* id, float v)
    {
        runMessagesUntil([&] { return value(id) == v; });
    }
};

TEST_F(MidiLearn, CaughtControllerIsCommittedAtTheNextBlock)
{
    proc->armLearn(juce::String("vcf1_cutoff"));
    EXPECT_EQ(proc->learnTarget(), position("vcf1_cutoff"));
    controller(20, 5);
    block();
    EXPECT_FALSE(proc->isLearning());
    EXPECT_EQ(proc->parameterOfController(20), -1);
    EXPECT_NEAR(value("vcf1_cutoff"), 0.62f, 1e-6f) << "the learning message itself moves nothing";
    block();
    EXPECT_EQ(proc->parameterOfController(20), position("vcf1_cutoff"));

    controller(20, 127);
    block();
    untilTheHostHas("vcf1_cutoff", 1.0f);
    EXPECT_FLOAT_EQ(value("vcf1_cutoff"), 1.0f);
    controller(20, 0);
    block();
    untilTheHostHas("vcf1_cutoff", 0.0f);
    EXPECT_FLOAT_EQ(value("vcf1_cutoff"), 0.0f);
}

TEST_F(MidiLearn, SecondControllerForTheSameParameterReplacesTheFirst)
{
    learn("vcf1_res", 21);
    learn("vcf1_res", 22);
    EXPECT_EQ(proc->parameterOfController(21), -1);
    EXPECT_EQ(proc->parameterOfController(22), position("vcf1_res"));
}

TEST_F(MidiLearn, LearningAControllerInUseMovesIt)
{
    learn("vcf1_res", 21);
    learn("lfo1_freq", 21);
    EXPECT_EQ(proc->parameterOfController(21), position("lfo1_freq"));
    for (int cc = 0; cc < 128; ++cc)
        EXPECT_NE(proc->parameterOfController(cc), position("vcf1_res"));
}

TEST_F(MidiLearn, SettingsCanBeLearnedAndSnapLikeAnyParameter)
{
    learn("voices", 30);
    controller(30, 127);
    block();
    untilTheHostHas("voices", 4.0f);
    EXPECT_EQ(value("voices"), 4.0f);
}

TEST_F(MidiLearn, UnknownTargetChangesNothing)
{
    learn("no_such_param", 25);
    for (int cc = 0; cc < 128; ++cc)
        EXPECT_EQ(proc->parameterOfController(cc), -1);
}

TEST_F(MidiLearn, ModWheelOnlyWhileNoParameterIsLearnedOnIt)
{
    controller(1, 127);
    block();
    EXPECT_FLOAT_EQ(inside(engine()).keyboard.modWheel, 1.0f);

    learn("vco1_pw", 1);
    controller(1, 0);
    block();
    untilTheHostHas("vco1_pw", 0.0f);
    EXPECT_FLOAT_EQ(inside(engine()).keyboard.modWheel, 1.0f) << "the wheel now moves the parameter";
    EXPECT_FLOAT_EQ(value("vco1_pw"), 0.0f);
}

TEST_F(MidiLearn, ChannelModeControllersAreNeverLearned)
{
    // Hosts send all-notes-off and friends on stop: a learn left armed must not catch them.
    proc->armLearn(juce::String("vcf1_cutoff"));
    for (int cc = 120; cc < 128; ++cc)
        controller(cc, 0);
    block();
    block();
    EXPECT_EQ(proc->learnTarget(), position("vcf1_cutoff")) << "still waiting";
    for (int cc = 120; cc < 128; ++cc)
        EXPECT_EQ(proc->parameterOfController(cc), -1) << cc;
    controller(119, 0);
    block();
    block();
    EXPECT_EQ(proc->parameterOfController(119), position("vcf1_cutoff"));
}

TEST_F(MidiLearn, MappedAllNotesOffControllerGoesToItsParameter)
{
    // Such a mapping can only come from a state saved before they were refused for learning.
    mapControllers(*proc, "123=vco2_pw");
    noteOn(60, 0);
    block();
    controller(123, 127);
    block();
    untilTheHostHas("vco2_pw", 1.0f);
    EXPECT_TRUE(inside(engine()).keyboard.slots[0].gate);
    EXPECT_FLOAT_EQ(value("vco2_pw"), 1.0f);
}

TEST_F(MidiLearn, MapEntriesOutsideTheParameterListAreIgnored)
{
    mapControllers(*proc, "40=no_such_param");
    controller(40, 127);
    block();
    for (int i = 0; i < kNumPanelParams700; ++i)
        ASSERT_EQ(proc->panelValues()[size_t(i)]->load(), startValue(i));
}
} // namespace
