#include "editor/LearnAccess700.h"

#include "state/KalvexProcessor.h"

void armMidiLearn700(KalvexProcessor& processor, const juce::String& id)
{
    // Resolved to the parameter's position here, on the message thread: the audio thread only ever
    // sees one atomic number.
    processor.armLearn(id);
}

bool midiLearnArmed700(const KalvexProcessor& processor)
{
    return processor.isLearning();
}

int midiControllerAt700(const KalvexProcessor& processor, int position)
{
    if (position < 0)
        return -1;
    for (int cc = 0; cc < 128; ++cc)
        if (processor.midiMap[cc].load() == position)
            return cc;
    return -1;
}

void clearMidiControllers700(KalvexProcessor& processor, const juce::String& id)
{
    const int position = processor.paramIds.indexOf(id);
    if (position < 0)
        return;
    for (auto& slot : processor.midiMap)
        if (slot.load() == position)
            slot.store(-1);
}
