// A session saved over a preset: the host restores the state into a fresh instance and then
// selects the saved program again. The changes the user made over the preset must survive that
// echo, which needs the program in the state and a selection of the current program that does
// nothing. And a host's answer to a program change it is told of: a user preset saved during the
// session lies beyond the host's program list, and no answer may load another program over it.
#include "UserFolderFixture.h"

#include <utility>

namespace
{
class ProgramEcho : public ProcessorFixture
{
protected:
    juce::MemoryBlock save(KalvexProcessor& p) const
    {
        juce::MemoryBlock block;
        p.getStateInformation(block);
        return block;
    }
    static float plain(KalvexProcessor& p, const char* id) { return p.plainValue(id); }
};

TEST_F(ProgramEcho, ChangesOverAPresetSurviveTheHostSelectingItAgain)
{
    const int brass = 2; // "Varnel Brass"
    ASSERT_EQ(proc->getProgramName(brass), "Varnel Brass");
    proc->setCurrentProgram(brass);
    proc->setExtValue("vcf1_cutoff", 0.91f);
    proc->setExtValue("voices", 0.0f);
    const auto block = save(*proc);

    KalvexProcessor fresh;
    fresh.setStateInformation(block.getData(), int(block.getSize()));
    EXPECT_EQ(fresh.getCurrentProgram(), brass);
    fresh.setCurrentProgram(fresh.getCurrentProgram()); // the host's echo
    EXPECT_NEAR(plain(fresh, "vcf1_cutoff"), 0.91f, 1e-6f);
    EXPECT_EQ(plain(fresh, "voices"), 0.0f);
    EXPECT_EQ(save(fresh), block);

    fresh.setCurrentProgram(brass + 1); // another program still loads
    EXPECT_EQ(fresh.getCurrentProgram(), brass + 1);
    EXPECT_EQ(fresh.presetName(), fresh.getProgramName(brass + 1));
}

TEST_F(ProgramEcho, AProgramTheStateCannotNameLeavesTheCurrentOne)
{
    proc->setCurrentProgram(5);
    const auto xml = [&](const juce::String& program) {
        juce::MemoryBlock block = save(*proc);
        auto text = juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8, int(block.getSize()) - 9);
        text = text.replace("program=\"5\"", program);
        juce::MemoryBlock out;
        juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(text), out);
        return out;
    };
    for (const char* program : {"", "program=\"-1\"", "program=\"999\"", "program=\"2.5\"", "program=\"x\"",
                                "program=\"99999999999\""})
    {
        SCOPED_TRACE(program);
        KalvexProcessor fresh;
        fresh.setCurrentProgram(7);
        const auto block = xml(program);
        fresh.setStateInformation(block.getData(), int(block.getSize()));
        EXPECT_EQ(fresh.getCurrentProgram(), 7);
    }
}

// A host's program parameter as the framework's VST3 wrapper keeps it: sized once, from the
// count of programs when the host attached, so a program beyond it reads as the last one. Told of
// a program change, the host answers with the program its parameter names: the one it was told,
// clamped, at once or with its next block (the wrapper off the message thread), or, a slower host,
// the one it named before.
enum class Answer
{
    named,
    namedNextBlock,
    former
};

class ProgramParameterHost : public juce::AudioProcessorListener
{
public:
    ProgramParameterHost(KalvexProcessor& p, Answer a)
        : proc(p), steps(p.getNumPrograms() - 1), answer(a), named(p.getCurrentProgram())
    {
        proc.addListener(this);
    }
    ~ProgramParameterHost() override { proc.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (!details.programChanged)
            return;
        const double normalised = juce::jlimit(0.0, 1.0, double(proc.getCurrentProgram()) / steps);
        const int before = named;
        named = std::min(steps, int(normalised * (steps + 1)));
        if (answer == Answer::namedNextBlock)
            pending = named;
        else
            proc.setCurrentProgram(answer == Answer::former ? before : named);
    }

    // The host's next block: an answer it holds back arrives now.
    void nextBlock()
    {
        if (pending >= 0)
            proc.setCurrentProgram(std::exchange(pending, -1));
    }

private:
    KalvexProcessor& proc;
    const int steps;
    const Answer answer;
    int named;
    int pending = -1;
};

class SavedProgramEcho : public UserFolderFixture, public ::testing::WithParamInterface<Answer>
{
};

TEST_P(SavedProgramEcho, APresetSavedDuringTheSessionLoadsWhenSelected)
{
    ProgramParameterHost host(*proc, GetParam());
    const int known = proc->getNumPrograms();

    proc->loadPreset(2);
    host.nextBlock();
    proc->setExtValue("vcf1_cutoff", 0.123f);
    ASSERT_TRUE(proc->saveUserPreset("Mine"));
    const int mine = indexOf("Mine");
    ASSERT_GE(mine, known) << "the saved preset lies beyond the host's list";

    for (const int program : {5, mine, 7, mine})
    {
        SCOPED_TRACE(program);
        proc->loadPreset(program); // chosen in the editor's menu
        host.nextBlock();
        EXPECT_EQ(proc->getCurrentProgram(), program);
        EXPECT_EQ(proc->presetName(), proc->getProgramName(program));
    }
    EXPECT_NEAR(value("vcf1_cutoff"), 0.123f, 1e-6f);

    proc->setCurrentProgram(3); // the host still selects the programs it lists
    host.nextBlock();
    EXPECT_EQ(proc->getCurrentProgram(), 3);
    EXPECT_EQ(proc->presetName(), proc->getProgramName(3));
}

INSTANTIATE_TEST_SUITE_P(HostAnswers, SavedProgramEcho,
                         ::testing::Values(Answer::named, Answer::namedNextBlock, Answer::former),
                         [](const auto& info) {
                             return info.param == Answer::named           ? "AtOnce"
                                    : info.param == Answer::namedNextBlock ? "WithItsNextBlock"
                                                                           : "WithItsFormerProgram";
                         });
} // namespace
