// Learned controllers set as a saved state sets them, "cc=id" pieces joined by commas (an empty
// text unmaps all); the rest of the instrument is restored as it was.
#pragma once

#include "plugin/KalvexProcessor.h"

inline void mapControllers(KalvexProcessor& p, const juce::String& map)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
    if (xml == nullptr)
        return;
    xml->setAttribute("midiMap", map);
    block.reset();
    juce::AudioProcessor::copyXmlToBinary(*xml, block);
    p.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}
