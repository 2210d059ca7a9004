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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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
#if defined(__SSE2__)
    // Four of them at once: four premultiplied colours laid over four pixels, channel by channel
    // as blendPacked lays one (an opaque colour replaces, a transparent one leaves the pixel).
    static void blendPackedFour(juce::uint8* pixels, __m128i argb)
    {
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
        // 256 - alpha, in each 16-bit lane of its pixel.
        const __m128i keep32 = _mm_sub_epi32(_mm_set1_epi32(0x100), _mm_srli_epi32(argb, 24));
        const __m128i keep16 = _mm_or_si128(keep32, _mm_slli_epi32(keep32, 16));
        const __m128i keepLo = _mm_unpacklo_epi32(keep16, keep16), keepHi = _mm_unpackhi_epi32(keep16, keep16);
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dest, zero), keepLo), 8);
        const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dest, zero), keepHi), 8);
        const __m128i mixed = _mm_add_epi8(_mm_packus_epi16(low, high), argb);
        const __m128i unused = _mm_set1_epi32(static_cast<int>(0xff000000u));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels),
                         _mm_or_si128(_mm_and_si128(dest, unused), _mm_andnot_si128(unused, mixed)));
    }
#endif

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
