// One complete sound of the console: every panel control, the settings that travel with a sound
// and the patch cables. On disk, in the saved state and in the factory set it is a JSON document;
// the reader never fails and keeps only what it can use, the writer emits every panel member.
#pragma once

#include "state/Cable700.h"
#include "state/CableColours700.h"
#include "state/Params700.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

struct Preset700
{
    Preset700();

    juce::String name{"Init"};
    juce::String category;
    std::array<float, kNumPanelParams700> panel{}; // plain values by table index
    juce::NamedValueSet settings;                  // setting id -> value; only notInPreset 0 apply
    std::vector<Cable700> cables;                  // in patching order
};

namespace cable700
{
// A cable the console can carry: both ends in the jack table, the source not an input, the
// destination not an output, and two different jacks.
bool isValid(int src, int dst);

// Leaves at most one cable per destination jack: the last one into it, the one the console hears
// (a jack takes one plug, and a later cable into it replaces the routing of an earlier one). The
// cables kept stay in their order. A list can therefore never hold more cables than the console
// has jacks, whatever a file says.
void keepLastPerInput(std::vector<Cable700>& cables);
} // namespace cable700

// A text member of a document ("name", "category"), or the fallback when it is missing or is no
// string: a number, list or object would otherwise show as its own text ("Object 0x31c90").
juce::String presetText700(const juce::var& document, const juce::Identifier& member, const juce::String& fallback);

// The format of the preset documents written now, their "version" member. A document without
// one (every file written before it, the factory set among them) is read exactly as one of
// version 1; the reader looks at it only when a later format reads differently.
constexpr int kPresetVersion700 = 1;

// Reads a parsed preset document. Anything missing or unusable falls back to the Init patch;
// unknown panel members, values that are not finite numbers and invalid cables are dropped, and
// of several cables into one jack only the last is kept.
Preset700 presetFromJson700(const juce::var& document);

// Writes the document: name, category, all 219 panel values, the settings, the cables, the
// format version.
juce::var presetToJson700(const Preset700& preset);

// Parses a preset or cable-list text. Text nested deeper than any preset could be is refused (as
// void) before the parser sees it: its recursion would run out of stack on a hostile file.
juce::var parsePresetText700(const juce::String& text);
