// The computer keyboard plays the 701A while the editor has the keyboard focus: two rows laid out
// like a piano, A W S E D F T G Y H U J K O L P ; ' from C upward, Z and X an octave down and up.
// A held key sounds once however often the system repeats it, and stops when it is let go; a key
// it plays lights on the panel as a key held by the mouse does.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class KalvexProcessor;

class ComputerKeys700
{
public:
    // numKeys: the 701A's keys, the lowest of which plays note 36 (C2).
    ComputerKeys700(KalvexProcessor& processor, int numKeys);
    ~ComputerKeys700();

    // True when the key is the computer keyboard's: a playing key or Z, X. Keys with Ctrl, Alt or
    // Command are left for others.
    bool keyPressed(const juce::KeyPress& key);
    // After any key went up: every held note whose key is no longer down stops.
    void keysChanged(const std::function<bool(int keyCode)>& isDown);
    // Stops every note the computer keyboard holds (the focus went elsewhere, the editor closes).
    void releaseAll();

    // The note of the row's first key: 36 + 12 x octave.
    int octave() const { return octaveIndex; }
    int lowestNote() const { return 36 + 12 * octaveIndex; }
    int heldCount() const { return numHeld; }
    // How the lower bar names the octave the row starts at: "C3" for note 48.
    juce::String octaveName() const;
    std::function<void()> onOctaveChanged;

    // The semitone above the row's first C that a key plays, or -1 for a key that plays none.
    static int semitoneOf(int keyCode);

private:
    struct Held
    {
        int keyCode = 0;
        int note = -1;
    };

    KalvexProcessor& kalvex;
    int numKeys;
    int octaveIndex = 1;
    std::array<Held, 24> held{};
    int numHeld = 0;
};
