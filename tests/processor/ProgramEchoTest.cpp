// A session saved over a preset: the host restores the state into a fresh instance and then
// selects the saved program again. The changes the user made over the preset must survive that
// echo, which needs the program in the state and a selection of the current program that does
// nothing.
#include "ProcessorFixture.h"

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
    static float plain(KalvexProcessor& p, const char* id) { return p.apvts.getRawParameterValue(id)->load(); }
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
} // namespace
