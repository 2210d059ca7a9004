// Undo and redo of what the player does: every edit made by hand (a knob turned, a switch moved, a
// cable made, moved or removed, a preset loaded, Init, RANDOM, a setting changed) is one step,
// holding the sound as it was before and after. The hand's paths open an edit and close it; what
// changes between is the step, so a whole drag is one step however many moves it made. Nothing the
// host does (automation, program changes, a restored state) passes through here, so none of it is
// undone. One history per instance, on the message thread, bounded to its last kLimit steps.
#pragma once

#include "state/Cable700.h"
#include "state/Params700.h"

#include <juce_core/juce_core.h>

#include <array>
#include <deque>
#include <functional>
#include <vector>

class KalvexProcessor;

// The sound the player can edit, as the history compares and restores it.
struct EditState700
{
    std::array<float, kNumPanelParams700> panel{};
    std::array<float, kNumExtParams700> settings{};
    std::vector<Cable700> cables;
    juce::String presetName;
    int program = 0;

    bool sameCables(const EditState700& other) const;
    bool operator==(const EditState700& other) const;
};

class EditHistory700
{
public:
    static constexpr size_t kLimit = 200;
    // Edits with the same key closed within this many milliseconds of each other join one step
    // (the notches of one turn of the wheel, a burst of arrow keys).
    static constexpr double kJoinMs = 1000.0;

    explicit EditHistory700(KalvexProcessor& processor);

    // Opens an edit: the sound now is its "before". An edit already open stays the one open.
    void begin();
    // Closes the open edit: when the sound changed, a step (or the last step extended, for the
    // same non-null key within kJoinMs). Without an open edit, nothing.
    void end(const void* joinKey = nullptr);
    bool isOpen() const { return open; }

    bool canUndo() const { return !undoSteps.empty(); }
    bool canRedo() const { return !redoSteps.empty(); }
    // Puts the sound back as it was before the last step (or after the last undone one).
    bool undo();
    bool redo();
    size_t size() const { return undoSteps.size(); }

    EditState700 capture() const;
    // Takes a step from one of its sides to the other, touching only what the step changed: its
    // values and its cables, so whatever the host moved meanwhile stays. A step that changed the
    // preset's name or program (a load, Init, RANDOM) is restored as a whole preset.
    void apply(const EditState700& from, const EditState700& to);

    // Told after every change of the history (a step, an undo, a redo).
    std::function<void()> onChange;
    // Milliseconds; a test sets its own clock.
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

private:
    struct Step
    {
        EditState700 before, after;
        const void* key = nullptr;
        double time = 0.0;
    };

    KalvexProcessor& kalvex;
    std::deque<Step> undoSteps, redoSteps;
    EditState700 opened;
    bool open = false;
};

