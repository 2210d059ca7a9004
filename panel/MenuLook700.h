// Popup menus that belong to one view. Each view that opens menus draws them with a look and
// feel of its own, and when the view goes it dismisses the menus (submenus included) drawn with
// that look: its own, and never those of another editor of the plug-in open in the same process.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Dismisses every open menu window drawn with this look and feel; the menus answer 0. True when
// there was one.
bool dismissMenusDrawnWith700(const juce::LookAndFeel& look);
