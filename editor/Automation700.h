// The automation hooks: environment variables that let a script drive a freshly opened editor of
// the standalone app (load a preset, frame a view, pick a page, hold keys, start the sequencer,
// play the panel's self test, write a snapshot), report jack positions and cables to a script that
// plays the window with the real pointer, and print the panel's repaint statistics. Everything is
// read here, once per editor, and only in the standalone app: a variable left in a host's
// environment must never load a preset over a session, hold notes, patch cables or write files.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <climits>

// Whole numbers are read like atoi (leading white space, an optional sign, the digits up to the
// first other character, 0 without digits), except that a number beyond the range of int is
// clamped to its nearest end instead of overflowing.
inline int parseEnvInt700(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* c = text;
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;
    // Accumulated toward the sign's end of the range so that INT_MIN itself is representable.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
    {
        magnitude = magnitude * 10 + (*c - '0');
        if (magnitude > limit)
        {
            magnitude = limit;
            while (*c >= '0' && *c <= '9')
                ++c;
            break;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// What the environment asks of one editor. All off by default.
struct Automation700
{
    juce::String snapshot;        // KALVEX_SNAPSHOT: the PNG to write; empty: no scripted steps at all
    int preset = -1;              // KALVEX_PRESET: the program to load, negative for none
    int tab = 0;                  // KALVEX_TAB: 0 panel, 1 settings page
    int view = 1;                 // KALVEX_VIEW: 0 sequencer, 1 console, 2 keyboard, 3 all
    bool keys = false;            // KALVEX_KEYS: hold notes 48, 55 and 64
    bool run = false;             // KALVEX_RUN: start the sequencer
    bool selftest = false;        // KALVEX_SELFTEST: play the panel's self test and print it
    juce::StringArray jacks;      // KALVEX_JACKS: jack ids whose positions are reported
    bool paintStatistics = false; // KALVEX_DEBUGPAINT: exactly "1" prints the repaint statistics

    // The variables, read once. The scripted steps are read only when a snapshot is asked for. In
    // anything but the standalone app (a VST3 or LV2 inside a host, or a processor made without a
    // wrapper) nothing is read and everything stays off.
    static Automation700 fromEnvironment(juce::AudioProcessor::WrapperType wrapper);

    // The one reader of the environment: the variable's text, and whether it is set at all.
    static bool isSet(const char* name);
    static juce::String text(const char* name);
    // The variable's value as a whole number, or the fallback when it is not set (set but empty
    // reads as 0).
    static int number(const char* name, int fallback);
};
