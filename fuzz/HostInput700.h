// One fuzz input played as a host would: parameter values of any float (NaN, infinities, far
// outside 0..1), sent the way a VST3 host sends them (normalised) or the way an LV2 host does (the
// plain value, normalised by the parameter), then raw MIDI events of any bytes and any length, all
// in one block of 64 samples. Shared by the fuzz_host target and by processor_tests, which replays
// what the fuzzer kept.
//
// Layout: byte 0, low 4 bits: the number of parameter values. Each value: 2 bytes for the parameter
// (its position in paramIds, modulo their count; the top bit of the first byte picks the LV2 way),
// then 4 bytes holding the float's bits, little-endian. The rest: MIDI events, each one byte of
// length (low 3 bits, 0..7) and sample position (the other 5 bits, times 2), then that many bytes.
#pragma once

#include "plugin/KalvexProcessor.h"

#include <cstdint>
#include <cstring>

namespace hostinput700
{
constexpr int kBlock = 64;

// Plays the input into `p` (prepared for blocks of at least kBlock) and leaves the block's audio in
// `buffer` (two channels of kBlock samples).
inline void play(KalvexProcessor& p, const std::uint8_t* data, size_t size, juce::AudioBuffer<float>& buffer)
{
    size_t at = 0;
    const int values = size > 0 ? data[at++] & 15 : 0;
    const auto& params = p.getParameters();
    for (int v = 0; v < values && at + 6 <= size; ++v, at += 6)
    {
        const bool lv2 = (data[at] & 0x80) != 0;
        const int index = ((data[at] & 0x7f) << 8 | data[at + 1]) % params.size();
        std::uint32_t bits = 0;
        for (int b = 3; b >= 0; --b)
            bits = bits << 8 | data[at + 2 + size_t(b)];
        float value;
        std::memcpy(&value, &bits, sizeof value);
        auto* param = params[index];
        if (lv2)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(param))
                value = ranged->convertTo0to1(value);
        param->setValueNotifyingHost(value);
    }

    // The events go into the buffer as they are: MidiBuffer::addEvent would trim them to the length
    // their status byte asks for, which a host's buffer need not have done.
    juce::MidiBuffer midi;
    while (at < size)
    {
        const int length = data[at] & 7;
        const std::int32_t sample = (data[at] >> 3) * 2;
        ++at;
        const auto n = static_cast<std::uint16_t>(size - at < size_t(length) ? size - at : size_t(length));
        std::uint8_t header[sizeof sample + sizeof n];
        std::memcpy(header, &sample, sizeof sample);
        std::memcpy(header + sizeof sample, &n, sizeof n);
        midi.data.addArray(static_cast<const std::uint8_t*>(header), int(sizeof header));
        midi.data.addArray(data + at, n);
        at += n;
    }
    buffer.setSize(2, kBlock, false, false, true);
    buffer.clear();
    p.processBlock(buffer, midi);
}
} // namespace hostinput700
