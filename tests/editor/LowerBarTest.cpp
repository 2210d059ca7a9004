// The lower bar: the MIDI lamp's countdown, a poll that repaints only on change, and a strip that
// draws its lamp, labels and values legibly.
#include "EditorTestSupport.h"
#include "../processor/ProcessorProbe.h"
#include "ProcessorFixture.h"
#include "editor/LowerBar700.h"

namespace
{
// Each test changes the processor, by playing a block, setting a value or writing its published
// state through ProcessorProbe, then calls poll() by hand in place of a timer, and last looks at
// the strip's pixels or a count of its repaints. That order matters, since the bar takes up a
// change when it is polled. The bar is 1800 by 30, and the fixed pixel positions below hold for
// that size.
class Lower : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        bar = std::make_unique<LowerBar700>(*proc);
        bar->setBounds(0, 0, 1800, 30);
    }
    // The bar was built on *proc, so it goes here, before the base fixture's members are
    // destroyed.
    void TearDown() override { bar.reset(); }

    // The lamp's centre pixel, as drawn now.
    juce::Colour lamp()
    {
        // At scale 1, pixel (8, 4) of this cut-out is the bar's own pixel (236, 15).
        return bar->createComponentSnapshot({228, 11, 16, 8}, true, 1.0f).getPixelAt(8, 4);
    }

    std::unique_ptr<LowerBar700> bar;
};

TEST_F(Lower, MidiLightsTheLampForThreeTicksAfterTheLastBlockThatCarriedIt)
{
    const juce::Colour lit(0xffff5a3c), dark(0xff3a3a3e);
    EXPECT_EQ(lamp(), dark);
    noteOn(60, 0);
    block();
    // Emptied so that the next block() carries no MIDI and the countdown is not started afresh.
    midi.clear();
    bar->poll();
    EXPECT_EQ(lamp(), lit);
    block(); // a block without MIDI
    // Ticks one and two after the poll that saw the MIDI: still lit. The poll after them is the
    // third.
    bar->poll();
    bar->poll();
    EXPECT_EQ(lamp(), lit);
    bar->poll();
    EXPECT_EQ(lamp(), dark) << "dark on the third tick after the last MIDI";
}

TEST_F(Lower, APollRepaintsOnlyWhenSomethingShownChanged)
{
    int repaints = 0;
    editortest::countRepaints(*bar, repaints);
    bar->poll();
    EXPECT_EQ(repaints, 1) << "the first poll draws";
    for (int i = 0; i < 5; ++i)
        bar->poll();
    EXPECT_EQ(repaints, 1) << "an idle instrument draws nothing";

    struct Change
    {
        const char* what;
        std::function<void()> make;
    };
    // The order counts: cancelling needs the learn armed just before it, and MIDI comes last
    // because its lamp, going dark later, would add a repaint to another entry's count.
    const Change changes[] = {
        {"voice mode", [this] { proc->setExtValue("voices", 4.0f); }},
        {"clock", [this] { proc->setExtValue("seq_clock", 1.0f); }},
        {"filter model", [this] { proc->setExtValue("vcf1_model", 1.0f); }},
        {"step", [this] { ProcessorProbe::published(*proc).currentStep.store(4); }},
        {"running", [this] { ProcessorProbe::published(*proc).running.store(1); }},
        {"load", [this] { ProcessorProbe::published(*proc).processingLoad.store(0.125f); }},
        {"learn armed", [this] { proc->armLearn(juce::String("vcf1_cutoff")); }},
        {"learn cancelled", [this] { proc->cancelLearn(); }},
        {"midi", [this] { ProcessorProbe::midiActivity(*proc).store(true); }},
    };
    for (const auto& c : changes)
    {
        const int before = repaints;
        c.make();
        bar->poll();
        EXPECT_EQ(repaints, before + 1) << c.what;
    }
    proc->setExtValue("vcf1_cutoff", 0.2f);
    // The stored number does change, so a poll that compared raw loads instead of the shown text
    // would repaint here.
    ProcessorProbe::published(*proc).processingLoad.store(0.12501f); // the same at one decimal
    const int before = repaints;
    bar->poll();
    bar->poll();
    EXPECT_EQ(repaints, before) << "a panel control, and a load that shows the same, draw nothing";
    // The MIDI entry's own poll lit the lamp and the two polls above were ticks one and two, so
    // this one puts it out.
    bar->poll();
    EXPECT_EQ(repaints, before + 1) << "the lamp goes dark on the third tick";
}

TEST_F(Lower, TheStripDrawsItsLabelsAndValues)
{
    proc->setExtValue("voices", 2.0f);
    ProcessorProbe::published(*proc).running.store(1);
    ProcessorProbe::published(*proc).currentStep.store(4);
    bar->poll();
    const auto image = editortest::snapshot(*bar, "lower_bar");
    ASSERT_EQ(image.getWidth(), 1800);
    // Gives the brightest pixel in columns x0 up to but not including x1, leaving out the top and
    // bottom two rows. It tells that something is drawn there, not which words.
    auto inkIn = [&image](int x0, int x1) {
        float best = 0;
        for (int y = 2; y < 28; ++y)
            for (int x = x0; x < x1; ++x)
                best = std::max(best, image.getPixelAt(x, y).getBrightness());
        return best;
    };
    EXPECT_GT(inkIn(14, 60), 0.45f) << "VOICES";
    EXPECT_GT(inkIn(70, 200), 0.75f) << "the voice mode";
    EXPECT_GT(inkIn(418, 600), 0.75f) << "the sequencer";
    EXPECT_GT(inkIn(708, 900), 0.75f) << "the filter model";
    EXPECT_GT(inkIn(1500, 1580), 0.45f) << "CPU";
    EXPECT_GT(inkIn(1700, 1786), 0.45f) << "the legend, right-aligned";
    // The empty stretch has to stay dark, or a bright background could pass the minimums above.
    EXPECT_LT(inkIn(1000, 1400), 0.15f) << "nothing between";
}

TEST_F(Lower, WhileALearnWaitsTheStripNamesTheControlAndHowToStop)
{
    // Polled before the picture is taken, so that the two pictures differ by the armed learn and
    // not by a first poll.
    bar->poll();
    const auto idle = editortest::snapshot(*bar, "lower_bar_idle");
    proc->armLearn(juce::String("vcf1_cutoff"));
    bar->poll();
    const auto message = bar->learnMessage(proc->learnTarget());
    const auto* cutoff = proc->parameter("vcf1_cutoff");
    ASSERT_NE(cutoff, nullptr);
    EXPECT_TRUE(message.startsWith(cutoff->getName(60))) << message;
    EXPECT_TRUE(message.contains("Esc")) << message;
    EXPECT_TRUE(message.contains("Cancel")) << message;
    EXPECT_TRUE(bar->learnMessage(-1).isEmpty());

    const auto armed = editortest::snapshot(*bar, "lower_bar_learning");
    int changed = 0;
    // The area starts right of the lamp and is 970 by 26, or 25220 pixels, so 2000 is about 8 % of
    // it.
    for (int y = 2; y < 28; ++y)
        for (int x = 330; x < 1300; ++x)
            changed += armed.getPixelAt(x, y) != idle.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(changed, 2000) << "the armed learn is plain to see";
}
} // namespace
