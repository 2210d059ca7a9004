// Resampling an image to another scale with a windowed-sinc filter (Lanczos, three lobes), in two
// separable passes. Shrinking widens the kernel by the reduction, so every source pixel counts
// (an area pre-filter) and fine detail turns to its mean instead of aliasing into moire; enlarging
// interpolates. The image's edges are clamped: no dark border creeps in. A scale of exactly 1 is
// a copy. Works on the bytes of an RGB or premultiplied ARGB image alike; plain code, no state,
// safe to run on any thread.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace resample700
{
// The size an image of `size` source pixels has at `scale`: the whole scaled extent, at least 1.
int scaledSize(int size, double scale);

// `area` of `source` at `scale` (output pixel i has its centre over the source's position
// area.x + (i + 0.5) / scale), in an image of `format` (RGB or ARGB) of scaledSize() pixels each
// way. `stop` is asked now and then; when it answers true the work ends and a null image returns.
juce::Image resample(const juce::Image& source, juce::Rectangle<int> area, double scale,
                     juce::Image::PixelFormat format, const std::function<bool()>& stop = {});

// The same into an image of one's own (RGB or ARGB, of any pixel layout), from its top left corner
// over at most scaledSize() pixels each way; false when there was nothing to do or it was stopped.
bool resampleInto(const juce::Image& source, juce::Rectangle<int> area, double scale, juce::Image& out,
                  const std::function<bool()>& stop = {});

// Makes clear every pixel of `out` (as made by resample from `area` at `scale`) whose own patch of
// the source holds no pixel with any alpha: the filter's reach does not widen a sprite's footprint
// beyond the source pixels each output pixel covers.
void keepFootprint(const juce::Image& source, juce::Rectangle<int> area, double scale, juce::Image& out);

// The whole image.
juce::Image resample(const juce::Image& source, double scale, juce::Image::PixelFormat format,
                     const std::function<bool()>& stop = {});
} // namespace resample700
