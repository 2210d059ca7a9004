// What the editor window remembers: its width (the height follows from its proportions), the view
// it frames and the page it shows. Saved with the plug-in state, so a reopened editor or a
// reloaded session comes back as it was left; the width is also kept in the player's settings file
// beside the user presets, so a new instance opens at the size last chosen.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

struct EditorMemory700
{
    // 0: never set, the editor's own opening size.
    std::atomic<int> width{0};
    std::atomic<int> view{1}; // "console"
    std::atomic<int> page{0}; // the patch panel

    // As root attributes of the saved state; readFrom takes them out of the tree, leaving what it
    // does not name as it was (a state from before they were saved keeps the present ones).
    void writeTo(juce::ValueTree& state) const;
    void readFrom(juce::ValueTree& state);

    // The player's settings file for a user preset folder: "Kalvex.settings" beside it.
    static juce::File settingsFile(const juce::File& userPresetFolder);
    // The width last chosen in any instance, or 0; and storing it.
    static int lastWidth(const juce::File& userPresetFolder);
    static void storeWidth(const juce::File& userPresetFolder, int width);
};
