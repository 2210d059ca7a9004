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
    fuzz700::checkAudio(buffer, "audio not finite or above full scale after host input");
    hostinput700::play(p, nullptr, 0, buffer);
    fuzz700::playChordAndCheck(p, buffer, "audio not finite or above full scale after host input");
    return 0;
}
