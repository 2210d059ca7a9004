// The panel's one typeface, for its readouts and the bars' labels.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace col700
{
// The panel's typeface at a size: "Helvetica Neue", or the closest installed sans serif.
juce::Font font(float size, bool bold);
} // namespace col700
