// What the offline renderer plays: note-on and note-off events at times in seconds, from a
// factory preset's "demoNotes" text or from a standard MIDI file.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

struct ScoreEvent700
{
    double seconds = 0.0;
    juce::MidiMessage message;
};

struct Score700
{
    std::vector<ScoreEvent700> events; // in time order; at equal times note-offs come first
    double length = 0.0;               // seconds until the last event
};

// The longest score the renderer plays: a demo or a MIDI file longer than this is cut here, so a
// typing slip ("60:50000") cannot keep the renderer busy for hours.
constexpr double kMaxScoreSeconds700 = 600.0;

// "53+60+65:1.5,55+62+67:1.5": events played one after another, each chord held for its duration
// and released when the next one starts. Pieces that do not parse are skipped; the score stops at
// kMaxScoreSeconds700, the chord sounding then released there.
Score700 parseDemoNotes700(const juce::String& text, int velocity);

// Every channel message of every track of a standard MIDI file up to kMaxScoreSeconds700, with
// every note still held then released there; an empty score when it cannot be read.
Score700 readMidiFile700(const juce::File& file);
