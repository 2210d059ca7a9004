// What the host-input fuzzer kept (fuzz/corpus/host): parameter values of any float and raw MIDI,
// each played as one block into one instrument in turn, as the fuzzer plays them. Every block comes
// out finite and under full scale, and so does a block of well-formed notes after each.
#include "FrameworkAssertions.h"
#include "ProcessorFixture.h"

#include "fuzz/HostInput700.h"

#include <cmath>

namespace
{
void expectFiniteUnderFullScale(const juce::AudioBuffer<float>& buffer, const juce::String& what)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int s = 0; s < buffer.getNumSamples(); ++s)
        {
            const float x = buffer.getSample(ch, s);
            ASSERT_TRUE(std::isfinite(x) && std::abs(x) <= 1.0f) << what << ": " << x;
        }
}

TEST(HostInput, FuzzCorpusReplays)
{
    AllowFrameworkAssertions hostile; // out-of-range and non-finite values the framework asserts on
    KalvexProcessor p;
    p.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(2, hostinput700::kBlock);
    int replayed = 0;
    auto files = juce::File(KALVEX_FUZZ_CORPUS).getChildFile("host").findChildFiles(juce::File::findFiles, false);
    files.sort();
    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        hostinput700::play(p, static_cast<const std::uint8_t*>(bytes.getData()), bytes.getSize(), buffer);
        ASSERT_NO_FATAL_FAILURE(expectFiniteUnderFullScale(buffer, file.getFileName()));
        juce::MidiBuffer midi;
        for (int note : {48, 60, 67})
            midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
        p.processBlock(buffer, midi);
        ASSERT_NO_FATAL_FAILURE(expectFiniteUnderFullScale(buffer, file.getFileName() + ", then notes"));
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}
} // namespace
