// The fonts of the bars and the settings page. The panel's own typeface titles the settings page
// and the product legend; the bars' buttons and status texts use the framework's default
// sans-serif.
#pragma once

#include "panel/PanelFont700.h"

#include <juce_graphics/juce_graphics.h>

// The panel's typeface at a size in design units.
inline juce::Font panelFont700(float size, bool bold)
{
    return col700::font(size, bold);
}

// The default sans-serif at a size in design units.
inline juce::Font barFont700(float size, bool bold)
{
    return juce::Font(size, bold ? juce::Font::bold : juce::Font::plain);
}
