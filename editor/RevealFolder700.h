// Shows a folder in the system's file browser without a shell: on Linux the opener program
// ("xdg-open") is started directly with the folder's path as its one argument, so no character
// of the path is ever interpreted; elsewhere the framework's own reveal does the same.
#pragma once

#include <juce_core/juce_core.h>

// Opens the folder. False when the opener could not be started.
bool revealFolder700(const juce::File& folder, const char* opener = "xdg-open");
