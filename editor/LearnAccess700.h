// The editor's one way into the processor's MIDI learn hand-over: arming a learn for a parameter,
// asking whether one is armed, the controller a parameter answers to, and clearing it.
#pragma once

#include <juce_core/juce_core.h>

class KalvexProcessor;

// The next controller that arrives is assigned to the parameter with this identifier.
void armMidiLearn700(KalvexProcessor& processor, const juce::String& id);

// True while a learn waits for its controller.
bool midiLearnArmed700(const KalvexProcessor& processor);

// The lowest controller number mapped to the parameter at this position among the learnable ids
// (processor.paramIds), or -1; also -1 for position -1.
int midiControllerAt700(const KalvexProcessor& processor, int position);

// Removes every controller mapped to the parameter, not only the lowest.
void clearMidiControllers700(KalvexProcessor& processor, const juce::String& id);
