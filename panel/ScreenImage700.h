// An opaque image laid out as a window's pixels usually are: RGB in four bytes a pixel (the fourth
// unused), the layout of a 24-bit X11 window and of 32-bit bitmaps. Between two images of this
// layout the renderer copies whole rows with memcpy; between three- and four-byte pixels it
// converts pixel by pixel. The panel's pictures are kept in it so a repaint is a row copy. On
// other systems, whose windows are drawn from images of their own, it is an opaque ARGB image.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace screenimage700
{
// A new image of this layout, cleared to black unless asked not to.
juce::Image make(int width, int height, bool clear = true);
} // namespace screenimage700
