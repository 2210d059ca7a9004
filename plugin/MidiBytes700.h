// Which MIDI events the instrument listens to at all: complete channel messages. A host's buffer
// may hold anything (a note number of 148, an event cut short or running long, the data bytes of a
// running-status message without their status byte, a piece of SysEx), and a note or controller
// number is an index into the key and controller tables, so anything else is dropped before it
// reaches the keyboard, MIDI learn or the controller map. System messages are dropped too: none of
// them plays the instrument.
#pragma once

#include <cstdint>

namespace midi700
{
// The length a channel message with this status byte has: 2 for program change and channel
// pressure, 3 for the others; 0 for a byte that is no channel status (a data or system byte).
constexpr int channelMessageLength(std::uint8_t status)
{
    if (status < 0x80 || status >= 0xf0)
        return 0;
    const int kind = status & 0xf0;
    return kind == 0xc0 || kind == 0xd0 ? 2 : 3;
}

// True for a channel message of exactly its length whose data bytes are all below 0x80.
inline bool isCompleteChannelMessage(const std::uint8_t* data, int numBytes)
{
    if (data == nullptr || numBytes < 1 || numBytes != channelMessageLength(data[0]))
        return false;
    for (int i = 1; i < numBytes; ++i)
        if (data[i] >= 0x80)
            return false;
    return true;
}
} // namespace midi700
