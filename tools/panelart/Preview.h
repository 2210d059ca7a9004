#pragma once

#include <juce_graphics/juce_graphics.h>

namespace art700
{
// The panel composed from the files in resourceDir at its defaults: scale 1 is the view
// (1800 x 2159), scale 2 the photograph's resolution.
juce::Image renderPreview(const juce::File& resourceDir, float scale);
} // namespace art700
