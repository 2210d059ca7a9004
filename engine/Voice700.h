// Everything one voice slot owns: the state of each per-voice module. Polyphony runs the same
// modules over up to eight of these, so nothing here is shared between voices.
#pragma once

struct Voice700
{
    float vca1Out = 0.0f, vca2Out = 0.0f;
};
