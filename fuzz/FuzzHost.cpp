// What a host sends while the instrument plays: parameter values of any float and raw MIDI of any
// bytes, one block per input. The block must come out finite and under full scale, and a block of
// well-formed notes after it too.
#include "fuzz/FuzzCommon.h"
#include "fuzz/HostInput700.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& p = fuzz700::processor();
    juce::AudioBuffer<float> buffer(2, hostinput700::kBlock);
    hostinput700::play(p, data, size, buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < buffer.getNumSamples(); ++s)
            if (!(std::abs(buffer.getSample(ch, s)) <= 1.0f))
                fuzz700::fail("audio not finite or above full scale after host input", "");
    hostinput700::play(p, nullptr, 0, buffer);
    juce::MidiBuffer midi;
    for (int note : {48, 60, 67})
        midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
    p.processBlock(buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < buffer.getNumSamples(); ++s)
            if (!(std::abs(buffer.getSample(ch, s)) <= 1.0f))
                fuzz700::fail("audio not finite or above full scale after host input", "");
    return 0;
}
