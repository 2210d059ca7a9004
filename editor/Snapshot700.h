// A picture of a component written to a PNG file: rendered at a scale, written through a temporary
// file that replaces the target only once the whole image is on disk.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct SnapshotResult700
{
    bool written = false;
    juce::File file;     // where it went, or would have gone
    juce::String reason; // why not, when not written
    // One line for a script's log: where the file was written, or why it was not.
    juce::String describe() const;
};

// A relative path is taken from the working directory; a directory is refused.
SnapshotResult700 writeSnapshot700(juce::Component& component, const juce::String& path, float scale);
