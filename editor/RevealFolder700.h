// Shows a folder in the system's file browser without a shell: on Linux the opener program
// ("xdg-open") is started directly with the folder's path as its one argument, so no character
// of the path is ever interpreted; elsewhere the framework's own reveal does the same.
#pragma once

#include <juce_core/juce_core.h>

// Starts the opener on the folder and returns at once: nothing waits for the opener to finish,
// so a host may unload the plug-in while the file browser opens. False when the opener could not
// be found or started.
bool revealFolder700(const juce::File& folder, const char* opener = "xdg-open");
