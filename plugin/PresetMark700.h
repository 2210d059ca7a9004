// Whether the sound still is the preset its name stands for: every panel value, every setting
// that travels with a sound and the cables against the preset as loaded (the stored preset, Init,
// or for RANDOM and other sounds without a stored preset, the sound as it was when it got its
// name). Asked often, it only compares numbers; the stored preset is read again only when the
// name or program changes, the cables only when they are said to have changed.
#pragma once

#include "state/Cable700.h"
#include "state/Params700.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

class KalvexProcessor;

class PresetMark700
{
public:
    explicit PresetMark700(KalvexProcessor& processor);

    bool isModified();
    // The processor's cables changed: compared again at the next question.
    void cablesChanged() { cablesKnown = false; }
    // A sound was loaded (a preset, Init, a restored state): the next question looks again at what
    // its name stands for, even when the name and program are the same as before.
    void presetChanged() { valid = false; }
    // The sound now is what its name stands for (after RANDOM, or when saved under its name).
    void rebase();

private:
    void refer();
    // The comparison itself: values now, the cables when they were said to change.
    bool differs();
    void takeSound(const std::array<float, kNumPanelParams700>& panelValues, const std::vector<Cable700>& list,
                   const juce::NamedValueSet* presetSettings);
    static std::vector<Cable700> sorted(std::vector<Cable700> list);

    KalvexProcessor& kalvex;
    std::array<float, kNumPanelParams700> panel{};
    std::array<float, kNumExtParams700> settings{};
    std::vector<Cable700> cables; // sorted
    juce::String name;
    int program = -1;
    bool valid = false;
    bool cablesKnown = false;
    bool cablesDiffer = false;
};
