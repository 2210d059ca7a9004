// A host's state block: restored into the processor, which must stay sound and must save a block
// that restores the same instrument.
#include "fuzz/FuzzCommon.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // KALVEX_STATE_SEEDS=folder writes one state block per factory preset there, a starting corpus.
    auto& p = fuzz700::processor();
    if (const char* seeds = std::getenv("KALVEX_STATE_SEEDS"))
    {
        const juce::File folder(juce::String::fromUTF8(seeds));
        folder.createDirectory();
        for (int i = 0; i < p.getNumPrograms(); ++i)
        {
            p.setCurrentProgram(i);
            p.armLearn(i); // the controller of the same number, caught and committed by two blocks
            juce::AudioBuffer<float> audio(2, 64);
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::controllerEvent(1, i, 0), 0);
            p.processBlock(audio, midi);
            p.processBlock(audio, midi);
            juce::MemoryBlock block;
            p.getStateInformation(block);
            folder.getChildFile("state_" + juce::String(i)).replaceWithData(block.getData(), block.getSize());
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& p = fuzz700::processor();
    if (size > static_cast<size_t>(std::numeric_limits<int>::max()))
        return 0;
    p.setStateInformation(data, int(size));
    fuzz700::checkInstrument(p);

    // Whatever was accepted saves a block that restores the same instrument, and from then on the
    // block stays the same. (The first save may still carry a switch position as the block gave it,
    // say 0.5, which the parameter itself snapped.)
    juce::MemoryBlock first, second, third;
    std::vector<float> values;
    p.getStateInformation(first);
    for (auto* param : p.getParameters())
        values.push_back(param->getValue());
    const auto name = p.presetName();
    const auto cables = p.cablesSnapshot().size();
    p.setStateInformation(first.getData(), int(first.getSize()));
    for (size_t i = 0; i < values.size(); ++i)
        if (p.getParameters()[int(i)]->getValue() != values[i])
            fuzz700::fail("a saved state restores another value of", p.paramIds[int(i)].toRawUTF8());
    if (p.presetName() != name || p.cablesSnapshot().size() != cables)
        fuzz700::fail("a saved state restores another name or other cables", "");
    p.getStateInformation(second);
    p.setStateInformation(second.getData(), int(second.getSize()));
    p.getStateInformation(third);
    if (second != third)
    {
        const auto a = juce::String::fromUTF8(static_cast<const char*>(second.getData()) + 8, int(second.getSize()) - 9);
        const auto b = juce::String::fromUTF8(static_cast<const char*>(third.getData()) + 8, int(third.getSize()) - 9);
        int at = 0;
        while (at < a.length() && at < b.length() && a[at] == b[at])
            ++at;
        std::fprintf(stderr, "before: ...%s\nafter:  ...%s\n", a.substring(at - 80, at + 80).toRawUTF8(),
                     b.substring(at - 80, at + 80).toRawUTF8());
        fuzz700::fail("a saved state does not restore to itself", "");
    }
    return 0;
}
