// The device pixels a paint lands on. When the framework's software renderer paints into an image
// through a clip of whole rectangles, with a transform that scales both axes alike and moves, the
// panel writes those pixels itself, clipped to the rectangles: the photograph as row copies, the
// sprites blended pixel by pixel, the cables from their own rasteriser (RopeRaster700). The
// renderer would build an edge table for every picture and stroke and cut it against the clip,
// which costs several times the pixels themselves. Anything else (another renderer, a rotation, a
// clip by a path) finds no target, and the panel paints through the Graphics as before.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <optional>
#include <vector>

class DevicePixels700
{
public:
    // Takes g's target as it stands now; false (and nothing to draw on) when it has none.
    bool attach(juce::Graphics& g);
    void detach() { data.reset(); }
    bool isAttached() const { return data.has_value(); }

    // A user point in device pixels.
    juce::Point<float> toDevice(juce::Point<float> p) const { return p * scale + origin; }
    float deviceScale() const { return scale; }

    // The clip, device pixels: its bounds, and the spans of whole pixels [x0, x1) on row y.
    struct Span
    {
        int x0 = 0, x1 = 0;
    };
    juce::Rectangle<int> clipBounds() const { return bounds; }
    std::pair<const Span*, const Span*> row(int y) const
    {
        if (y < bounds.getY() || y >= bounds.getBottom())
            return {nullptr, nullptr};
        const auto k = static_cast<size_t>(y - bounds.getY());
        return {spans.data() + rowStart[k], spans.data() + rowStart[k + 1]};
    }

    // A picture whose pixel (0, 0) lies at the user point topLeft, one picture pixel a device
    // pixel, placed on whole pixels as the renderer places it: copied where opaque, blended
    // where it holds transparency. Only the part inside `within` (device pixels) is touched.
    void drawImage(const juce::Image& picture, juce::Point<float> topLeft, juce::Rectangle<int> within);

    juce::Image::BitmapData& pixels() { return *data; }
    // Whether the pixels are RGB in four bytes (the window's own layout), written as one word.
    bool isPackedRGB() const { return data && data->pixelFormat == juce::Image::RGB && data->pixelStride == 4; }

    // A premultiplied colour laid over (or set on) a pixel of four bytes, b g r and one unused, as
    // the framework's PixelRGB blends it, in one word.
    static void blendPacked(juce::uint8* pixel, juce::uint32 argb)
    {
        juce::uint32 v;
        std::memcpy(&v, pixel, 4);
        const juce::uint32 keep = 0x100 - (argb >> 24);
        const juce::uint32 rb = (argb & 0x00ff00ffu) + ((((v & 0x00ff00ffu) * keep) >> 8) & 0x00ff00ffu);
        const juce::uint32 g = ((argb >> 8) & 0xffu) + ((((v >> 8) & 0xffu) * keep) >> 8);
        v = (v & 0xff000000u) | rb | (g << 8);
        std::memcpy(pixel, &v, 4);
    }
    static void setPacked(juce::uint8* pixel, juce::uint32 argb)
    {
        juce::uint32 v;
        std::memcpy(&v, pixel, 4);
        v = (v & 0xff000000u) | (argb & 0x00ffffffu);
        std::memcpy(pixel, &v, 4);
    }

private:
    void buildRows(const juce::RectangleList<int>& clip);

    juce::Image image;
    std::optional<juce::Image::BitmapData> data;
    float scale = 1.0f;
    juce::Point<float> origin;
    juce::Rectangle<int> bounds;
    std::vector<int> rowStart; // spans of row y: spans[rowStart[y - top] .. rowStart[y - top + 1])
    std::vector<Span> spans;
    std::vector<int> next; // where the next span of each row goes, while building
};
