/*
 * Writes pictures straight into the image that JUCE's software renderer is painting on. attach
 * takes the renderer's current image, scale, offset and clip, and buildRows turns that clip into
 * sorted spans for each row. drawImage then walks those spans and picks a row writer by the pixel
 * formats of picture and target. A later change to the clip or transform of the Graphics is not
 * followed, so it calls for attaching again.
 */
#include "panel/DevicePixels700.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using State = juce::RenderingHelpers::SoftwareRendererSavedState;
using Context = juce::RenderingHelpers::StackBasedLowLevelGraphicsContext<State>;
using RectangleClip = juce::RenderingHelpers::ClipRegions<State>::RectangleListRegion;

// The renderer keeps its state stack to its subclasses; a pointer to that member, named through a
// class derived from it, reads the state as it stands without changing anything.
struct StateOf : Context
{
    static State& of(Context& context) { return *(context.*(&StateOf::stack)); }
};

// Where the renderer puts a picture drawn at a translation: on the nearest whole pixel, from the
// translation in 256ths of a pixel.
int placed(float v)
{
    // Adding 128, half of 256, before the shift rounds to the nearest pixel: 10.5 becomes 2688 +
    // 128 = 2816 and gives 11, while 10.25 becomes 2624 + 128 = 2752 and gives 10.
    return (static_cast<int>(v * 256.0f) + 128) >> 8;
}

// Sprite pixels (premultiplied ARGB) onto the window's own layout, a word at a time.
void putPackedRow(juce::uint8* dest, const juce::uint8* src, int srcStride, int count)
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels are loaded as 16 adjoining bytes, which needs a source stride of 4. The loop
    // below finishes the rest: of 10 pixels, 8 go here and 2 there.
    if (srcStride == 4)
        for (; i + 4 <= count; i += 4, dest += 16, src += 16)
            DevicePixels700::blendPackedFour(dest, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
#endif
    for (; i < count; ++i, dest += 4, src += srcStride)
    {
        const auto argb = reinterpret_cast<const juce::PixelARGB*>(src)->getNativeARGB();
        // Alpha is the top byte, so comparing the whole word sorts pixels into opaque, partly
        // transparent and, below 0x01000000, fully transparent, which are skipped.
        if (argb >= 0xff000000u)
            DevicePixels700::setPacked(dest, argb);
        else if (argb >= 0x01000000u)
            DevicePixels700::blendPacked(dest, argb);
    }
}

template <class Dest, class Source>
void putRow(juce::uint8* dest, int destStride, const juce::uint8* src, int srcStride, int count)
{
    for (int i = 0; i < count; ++i, dest += destStride, src += srcStride)
    {
        const auto& s = *reinterpret_cast<const Source*>(src);
        auto& d = *reinterpret_cast<Dest*>(dest);
        if constexpr (std::is_same_v<Source, juce::PixelARGB>)
        {
            const auto a = s.getAlpha();
            if (a == 0xff)
                d.set(s);
            else if (a != 0)
                d.blend(s);
        }
        else
            d.set(s);
    }
}
} // namespace

bool DevicePixels700::attach(juce::Graphics& g)
{
    // The old pixel access goes before the image it refers to, and a failed attach leaves the
    // object detached.
    data.reset();
    image = {};
    auto* context = dynamic_cast<Context*>(&g.getInternalContext());
    if (context == nullptr)
        return false;
    auto& state = StateOf::of(*context);
    const auto* rectangles = dynamic_cast<const RectangleClip*>(state.clip.get());
    if (rectangles == nullptr || !state.image.isValid())
        return false;
    const auto format = state.image.getFormat();
    if (format != juce::Image::RGB && format != juce::Image::ARGB)
        return false;
    const auto t = state.transform.getTransform();
    // Written as !(mat00 > 0), the test turns away NaN as well as zero and mirrored scales. The
    // two scales may differ by one part in 100,000, which leaves room for float rounding.
    if (t.mat01 != 0.0f || t.mat10 != 0.0f || !(t.mat00 > 0.0f) || std::abs(t.mat00 - t.mat11) > 1.0e-5f * t.mat00)
        return false;
    scale = t.mat00;
    origin = {t.mat02, t.mat12};
    // Copying a JUCE image shares its pixels, so writes land in the renderer's own target. It must
    // be set before buildRows, which reads its bounds.
    image = state.image;
    data.emplace(image, juce::Image::BitmapData::readWrite);
    buildRows(rectangles->clip);
    return true;
}

void DevicePixels700::buildRows(const juce::RectangleList<int>& clip)
{
    bounds = clip.getBounds().getIntersection(image.getBounds());
    const int top = bounds.getY(), rows = bounds.getHeight();
    // Counts go one slot late so that the running sum turns them into starts: counts of 2, 0 and 1
    // become 0, 2, 2, 3, and the middle row is empty because its start equals the next.
    rowStart.assign(static_cast<size_t>(rows) + 1, 0);
    for (const auto& r : clip)
        for (int y = std::max(r.getY(), top); y < std::min(r.getBottom(), bounds.getBottom()); ++y)
            ++rowStart[static_cast<size_t>(y - top + 1)];
    for (size_t y = 1; y < rowStart.size(); ++y)
        rowStart[y] += rowStart[y - 1];
    spans.resize(static_cast<size_t>(rowStart.back()));
    next.assign(rowStart.begin(), rowStart.end() - 1);
    for (const auto& r : clip)
    {
        const int x0 = std::max(r.getX(), bounds.getX()), x1 = std::min(r.getRight(), bounds.getRight());
        if (x0 >= x1)
            continue;
        for (int y = std::max(r.getY(), top); y < std::min(r.getBottom(), bounds.getBottom()); ++y)
            spans[static_cast<size_t>(next[static_cast<size_t>(y - top)]++)] = {x0, x1};
    }
    // Sorted along each row, and joined where they touch or overlap (a clip list may hold
    // overlapping rectangles): every pixel lies in one span only, so nothing is blended twice.
    size_t kept = 0;
    // Joining works in place: kept never overtakes s, since each span read writes at most one.
    // Spans {0, 10}, {8, 20}, {20, 30} and {40, 50} on a row leave {0, 30} and {40, 50}.
    for (size_t y = 0; y + 1 < rowStart.size(); ++y)
    {
        const auto first = spans.begin() + rowStart[y], end = spans.begin() + rowStart[y + 1];
        std::sort(first, end, [](const Span& a, const Span& b) { return a.x0 < b.x0; });
        // The new start may be stored only after first and end are taken from the old ones;
        // rowStart[y + 1] keeps its old value until its own turn.
        rowStart[y] = static_cast<int>(kept);
        for (auto s = first; s != end; ++s)
        {
            // The first test keeps a row from joining onto the last span of the row before.
            if (kept > static_cast<size_t>(rowStart[y]) && s->x0 <= spans[kept - 1].x1)
                spans[kept - 1].x1 = std::max(spans[kept - 1].x1, s->x1);
            else
                spans[kept++] = *s;
        }
    }
    rowStart.back() = static_cast<int>(kept);
}

void DevicePixels700::drawImage(const juce::Image& picture, juce::Point<float> topLeft, juce::Rectangle<int> within)
{
    if (!data || !picture.isValid())
        return;
    const auto at = toDevice(topLeft);
    const int px = placed(at.x), py = placed(at.y);
    const auto area = juce::Rectangle<int>(px, py, picture.getWidth(), picture.getHeight())
                          .getIntersection(within)
                          .getIntersection(bounds);
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData src(picture, juce::Image::BitmapData::readOnly);
    auto& dest = *data;
    // Only RGB rows of equal stride are copied as bytes; an ARGB picture may hold transparency and
    // has to be blended.
    const bool sameRows = src.pixelFormat == dest.pixelFormat && src.pixelStride == dest.pixelStride
                          && src.pixelFormat == juce::Image::RGB;
    const bool argbSource = src.pixelFormat == juce::Image::ARGB;
    const bool argbDest = dest.pixelFormat == juce::Image::ARGB;
    if (src.pixelFormat != juce::Image::RGB && !argbSource)
        return;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (auto [s, end] = row(y); s != end; ++s)
        {
            const int x0 = std::max(s->x0, area.getX()), x1 = std::min(s->x1, area.getRight());
            if (x0 >= x1)
                continue;
            auto* d = dest.getPixelPointer(x0, y);
            // A span starting at 130 over a picture placed at 100 reads from picture column 30.
            const auto* from = src.getPixelPointer(x0 - px, y - py);
            const int n = x1 - x0;
            if (sameRows)
                std::memcpy(d, from, static_cast<size_t>(n) * static_cast<size_t>(dest.pixelStride));
            else if (argbSource && isPackedRGB())
                putPackedRow(d, from, src.pixelStride, n);
            else if (argbSource && argbDest)
                putRow<juce::PixelARGB, juce::PixelARGB>(d, dest.pixelStride, from, src.pixelStride, n);
            else if (argbSource)
                putRow<juce::PixelRGB, juce::PixelARGB>(d, dest.pixelStride, from, src.pixelStride, n);
            else if (argbDest)
                putRow<juce::PixelARGB, juce::PixelRGB>(d, dest.pixelStride, from, src.pixelStride, n);
            else
                putRow<juce::PixelRGB, juce::PixelRGB>(d, dest.pixelStride, from, src.pixelStride, n);
        }
}
