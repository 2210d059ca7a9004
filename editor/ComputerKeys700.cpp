/*
 * Turns computer key presses into note commands for the processor. A press is mapped to a
 * semitone, shifted by the current octave and remembered with its note; each later key change
 * compares that list with the keys still down and releases the rest.
 */
#include "editor/ComputerKeys700.h"

#include "plugin/KalvexProcessor.h"

namespace
{
// The piano row: white keys on the middle row, black keys above them.
constexpr const char* kRow = "awsedftgyhujkolp;'";
} // namespace

ComputerKeys700::ComputerKeys700(KalvexProcessor& processor, int keys) : kalvex(processor), numKeys(keys) {}

ComputerKeys700::~ComputerKeys700()
{
    // The processor must still be alive here, as held notes get their keyUp through it.
    releaseAll();
}

int ComputerKeys700::semitoneOf(int keyCode)
{
    // Larger codes could wrap onto a letter in the cast to char.
    if (keyCode <= 0 || keyCode > 127)
        return -1;
    const auto c = static_cast<char>(juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(keyCode)));
    // The position in the row is the semitone: a is 0, w is 1, k is 12.
    for (int i = 0; kRow[i] != 0; ++i)
        if (kRow[i] == c)
            return i;
    return -1;
}

juce::String ComputerKeys700::octaveName() const
{
    return "C" + juce::String(2 + octaveIndex);
}

bool ComputerKeys700::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    const int code = key.getKeyCode();
    const auto lower = code > 0 && code < 128 ? juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(code)) : 0;
    if (lower == 'z' || lower == 'x')
    {
        // The highest octave whose C is still a key: 49 keys give 48 / 12 = 4.
        const int top = juce::jmax(0, (numKeys - 1) / 12);
        const int next = juce::jlimit(0, top, octaveIndex + (lower == 'z' ? -1 : 1));
        if (next != octaveIndex)
        {
            octaveIndex = next;
            if (onOctaveChanged)
                onOctaveChanged();
        }
        return true;
    }
    const int semitone = semitoneOf(code);
    if (semitone < 0)
        return false;
    for (int i = 0; i < numHeld; ++i)
        if (held[static_cast<size_t>(i)].keyCode == code)
            return true; // the system's repeat of a key already sounding
    const int note = lowestNote() + semitone;
    if (note < 36 || note >= 36 + numKeys || numHeld >= static_cast<int>(held.size()))
        return true; // beyond the 701A's keys: silent, and still the keyboard's
    // The note is stored because the octave may change before release, and keyUp must name the
    // note that started.
    held[static_cast<size_t>(numHeld++)] = {code, note};
    kalvex.sendCommand(Command700::keyDown, note);
    return true;
}

void ComputerKeys700::keysChanged(const std::function<bool(int)>& isDown)
{
    // Runs backwards so that the last entry, moved into the freed slot, has already been checked.
    for (int i = numHeld; --i >= 0;)
    {
        const auto h = held[static_cast<size_t>(i)];
        if (isDown(h.keyCode))
            continue;
        kalvex.sendCommand(Command700::keyUp, h.note);
        held[static_cast<size_t>(i)] = held[static_cast<size_t>(--numHeld)];
    }
}

void ComputerKeys700::releaseAll()
{
    keysChanged([](int) { return false; });
}
