#include "panel/RopeRaster700.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>


namespace
{
// Narrows [x0, x1] to the centres X where low <= a * X + b <= high, given inverse = 1 / a (0 for
// an a too small to divide by); false when nothing is left.
bool narrow(float a, float inverse, float b, float low, float high, float& x0, float& x1)
{
    if (inverse == 0.0f)
        return b >= low && b <= high;
    float p = (low - b) * inverse, q = (high - b) * inverse;
    if (a < 0.0f)
        std::swap(p, q);
    x0 = std::max(x0, p);
    x1 = std::min(x1, q);
    return x0 <= x1;
}

float inverseOf(float a)
{
    return std::abs(a) < 1.0e-6f ? 0.0f : 1.0f / a;
}

juce::Point<float> unit(juce::Point<float> d)
{
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0.0f ? d / length : juce::Point<float>();
}

constexpr float kFar = std::numeric_limits<float>::max();
constexpr float kHuge = 1.0e30f; // a bound that never binds

// A row's pixel centres lie between from + slope * dy and to + slope * dy.
struct Bounds
{
    float from, to, slope;
};

// Whole parts without a library call, for values well inside the range of an int.
int floorOf(float v)
{
    const float c = std::clamp(v, -1.0e9f, 1.0e9f);
    const int i = static_cast<int>(c);
    return static_cast<float>(i) > c ? i - 1 : i;
}

int ceilOf(float v)
{
    const float c = std::clamp(v, -1.0e9f, 1.0e9f);
    const int i = static_cast<int>(c);
    return static_cast<float>(i) < c ? i + 1 : i;
}
} // namespace

const RopeRaster700::Table& RopeRaster700::tableFor(const Stroke* strokes, int count, float scale)
{
    for (const auto& t : tables)
        if (t.count == count && t.scale == scale
            && std::equal(strokes, strokes + count, t.strokes.begin(), [](const Stroke& a, const Stroke& b) {
                   return a.radius == b.radius && a.colour == b.colour;
               }))
            return t;
    if (tables.size() >= 24)
        tables.clear(); // a handful of colours in use at one scale; an old set is dropped whole
    Table t;
    std::copy(strokes, strokes + count, t.strokes.begin());
    t.count = count;
    t.scale = scale;
    // Each entry: the strokes laid one over another at that distance from the line, as one
    // premultiplied colour; a stroke covers a pixel fully up to half a pixel inside its edge and
    // not at all half a pixel outside it.
    const int entries = static_cast<int>(std::ceil(reach * kSteps)) + 2; // the last one transparent
    t.colours.resize(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
    {
        const float d = (static_cast<float>(i) + 0.5f) / kSteps;
        float a = 0, r = 0, g = 0, b = 0;
        for (int k = 0; k < count; ++k)
        {
            const auto& c = strokes[k].colour;
            const float cover = std::clamp(strokes[k].radius * scale + 0.5f - d, 0.0f, 1.0f) * c.getFloatAlpha();
            r = c.getFloatRed() * cover + r * (1.0f - cover);
            g = c.getFloatGreen() * cover + g * (1.0f - cover);
            b = c.getFloatBlue() * cover + b * (1.0f - cover);
            a = cover + a * (1.0f - cover);
        }
        auto byte = [](float v) { return static_cast<juce::uint8>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); };
        t.colours[static_cast<size_t>(i)] = juce::PixelARGB(byte(a), byte(r), byte(g), byte(b));
    }
    tables.push_back(std::move(t));
    return tables.back();
}

namespace
{
// A gap of more pixels than this between two spans of a row is kept open; a narrower one is
// cleared and the two spans joined, as a second span costs more than its few pixels.
constexpr int kGap = 8;

// Widens the span [l, h) to take [f, e): the pixels it joins that [f, e) does not cover are
// cleared, and so are those of [f, e) it did not hold unless none of them held anything (true).
[[gnu::always_inline]] inline bool extend(int& l, int& h, float* row, int left, int f, int e)
{
    if (e <= l)
    {
        std::fill(row + (e - left), row + (l - left), kFar);
        l = f;
        return true;
    }
    if (f >= h)
    {
        std::fill(row + (h - left), row + (f - left), kFar);
        h = e;
        return true;
    }
    if (f < l)
        std::fill(row + (f - left), row + (l - left), kFar), l = f;
    if (e > h)
        std::fill(row + (h - left), row + (e - left), kFar), h = e;
    return false;
}
} // namespace

[[gnu::always_inline]] inline bool RopeRaster700::claim(Spans& s, float* row, int left, int first, int end)
{
    if (s.l0 >= s.h0)
    {
        s.l0 = first, s.h0 = end;
        return true;
    }
    if (s.l1 >= s.h1)
    {
        if (end + kGap < s.l0)
        {
            s.l1 = s.l0, s.h1 = s.h0, s.l0 = first, s.h0 = end;
            return true;
        }
        if (first > s.h0 + kGap)
        {
            s.l1 = first, s.h1 = end;
            return true;
        }
        return extend(s.l0, s.h0, row, left, first, end);
    }
    if (first <= s.h0 && end >= s.l1)
    {
        // It reaches both spans: they become one.
        std::fill(row + (s.h0 - left), row + (s.l1 - left), kFar);
        s.h0 = s.h1;
        s.l1 = 0, s.h1 = 0;
        return extend(s.l0, s.h0, row, left, first, end);
    }
    if (end < s.l1)
        return extend(s.l0, s.h0, row, left, first, end);
    return extend(s.l1, s.h1, row, left, first, end);
}

template <class Distance>
void RopeRaster700::lower(int y, int x0, int x1, Distance at)
{
    x0 = std::max(x0, area.getX());
    x1 = std::min(x1, area.getRight());
    if (x0 >= x1 || y < area.getY() || y >= area.getBottom())
        return;
    const auto k = static_cast<size_t>(y - area.getY());
    float* row = distance.data() + k * static_cast<size_t>(area.getWidth());
    const int left = area.getX();
    if (claim(spans[k], row, left, x0, x1))
        for (int x = x0; x < x1; ++x)
            row[x - left] = at(x);
    else
        for (int x = x0; x < x1; ++x)
            row[x - left] = std::min(row[x - left], at(x));
}

inline void RopeRaster700::lowerLinear(int y, int first, int end, float base, float step)
{
    // The slab's pixels on row y, [first, end), already lie inside the area.
    const auto k = static_cast<size_t>(y - area.getY());
    float* line = distance.data() + k * static_cast<size_t>(area.getWidth());
    float* row = line + (first - area.getX());
    const int n = end - first;
    int i = 0;
#if defined(__SSE2__)
    const __m128 sign = _mm_set1_ps(-0.0f), b = _mm_set1_ps(base), s = _mm_set1_ps(step), four = _mm_set1_ps(4.0f);
    __m128 at = _mm_setr_ps(0, 1, 2, 3);
#endif
    if (claim(spans[k], line, area.getX(), first, end))
    {
        // Nothing lay there yet: the distances are written, not lowered.
#if defined(__SSE2__)
        for (; i + 4 <= n; i += 4, at = _mm_add_ps(at, four))
            _mm_storeu_ps(row + i, _mm_andnot_ps(sign, _mm_add_ps(b, _mm_mul_ps(s, at))));
#endif
        for (; i < n; ++i)
            row[i] = std::abs(base + step * static_cast<float>(i));
        return;
    }
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4, at = _mm_add_ps(at, four))
        _mm_storeu_ps(row + i, _mm_min_ps(_mm_loadu_ps(row + i), _mm_andnot_ps(sign, _mm_add_ps(b, _mm_mul_ps(s, at)))));
#endif
    for (; i < n; ++i)
        row[i] = std::min(row[i], std::abs(base + step * static_cast<float>(i)));
}

namespace
{
#if defined(__SSE2__)
// Four pixels of the window's layout at once, with the distances at `dist`: each takes its table
// colour (transparent beyond the strokes) laid over it as PixelRGB::blend lays it.
inline void blendFour(juce::uint8* d, __m128 dist, const juce::PixelARGB* colours, __m128 limit)
{
    const __m128i index = _mm_cvttps_epi32(_mm_min_ps(dist, limit));
    alignas(16) int at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    const __m128i src = _mm_setr_epi32(static_cast<int>(colours[at[0]].getNativeARGB()),
                                       static_cast<int>(colours[at[1]].getNativeARGB()),
                                       static_cast<int>(colours[at[2]].getNativeARGB()),
                                       static_cast<int>(colours[at[3]].getNativeARGB()));
    DevicePixels700::blendPackedFour(d, src);
}
#endif
} // namespace

template <class Pixel>
void RopeRaster700::paintRows(DevicePixels700& target, const Table& table)
{
    auto& bits = target.pixels();
    const int stride = bits.pixelStride, left = area.getX(), width = area.getWidth();
    const auto* colours = table.colours.data();
    // Every distance (in table steps) from `limit` on reads the last entry, which lies beyond
    // every stroke.
    const float limit = static_cast<float>(table.colours.size() - 1);
    for (int k = 0; k < area.getHeight(); ++k)
    {
        const auto& spansOfRow = spans[static_cast<size_t>(k)];
        if (spansOfRow.l0 >= spansOfRow.h0)
            continue;
        const int y = area.getY() + k;
        const float* row = distance.data() + static_cast<size_t>(k) * static_cast<size_t>(width);
        auto paint = [&](int x0, int x1) {
            auto* d = bits.getPixelPointer(x0, y);
            int x = x0;
#if defined(__SSE2__)
            if constexpr (std::is_same_v<Pixel, juce::uint32>)
            {
                const __m128 top = _mm_set1_ps(limit);
                for (; x + 4 <= x1; x += 4, d += 16)
                {
                    // Inside a span too, whole quads may lie beyond every stroke.
                    const __m128 dist = _mm_loadu_ps(row + (x - left));
                    if (_mm_movemask_ps(_mm_cmplt_ps(dist, top)) != 0)
                        blendFour(d, dist, colours, top);
                }
            }
#endif
            for (; x < x1; ++x, d += stride)
            {
                const float dist = row[x - left];
                if (!(dist < limit))
                    continue;
                const auto& c = colours[static_cast<int>(dist)];
                if constexpr (std::is_same_v<Pixel, juce::uint32>)
                {
                    const auto argb = c.getNativeARGB();
                    if (argb >= 0xff000000u)
                        DevicePixels700::setPacked(d, argb);
                    else if (argb >= 0x01000000u)
                        DevicePixels700::blendPacked(d, argb);
                }
                else
                {
                    const auto alpha = c.getAlpha();
                    if (alpha == 0xff)
                        reinterpret_cast<Pixel*>(d)->set(c);
                    else if (alpha != 0)
                        reinterpret_cast<Pixel*>(d)->blend(c);
                }
            }
        };
        for (auto [s, end] = target.row(y); s != end; ++s)
        {
            const int a0 = std::max(s->x0, spansOfRow.l0), a1 = std::min(s->x1, spansOfRow.h0);
            if (a0 < a1)
                paint(a0, a1);
            const int b0 = std::max(s->x0, spansOfRow.l1), b1 = std::min(s->x1, spansOfRow.h1);
            if (b0 < b1)
                paint(b0, b1);
        }
    }
}

void RopeRaster700::draw(DevicePixels700& target, const juce::Path& line, juce::Point<float> offset,
                         const Stroke* strokes, int count)
{
    count = std::min(count, kMaxStrokes);
    if (!target.isAttached() || count <= 0)
        return;
    const float scale = target.deviceScale();
    points.clear();
    for (juce::PathFlatteningIterator it(line); it.next();)
    {
        if (points.empty())
            points.push_back(target.toDevice({it.x1 + offset.x, it.y1 + offset.y}));
        const auto p = target.toDevice({it.x2 + offset.x, it.y2 + offset.y});
        if (p.getDistanceSquaredFrom(points.back()) > 1.0e-6f)
            points.push_back(p);
    }
    if (points.empty())
        return;
    float widest = 0.0f;
    for (int k = 0; k < count; ++k)
        widest = std::max(widest, strokes[k].radius);
    reach = widest * scale + 0.5f;
    area = juce::Rectangle<float>::findAreaContainingPoints(points.data(), static_cast<int>(points.size()))
               .expanded(reach)
               .getSmallestIntegerContainer()
               .getIntersection(target.clipBounds());
    if (area.isEmpty())
        return;
    const auto rows = static_cast<size_t>(area.getHeight());
    distance.resize(std::max(distance.size(), rows * static_cast<size_t>(area.getWidth())));
    spans.assign(rows, Spans{INT_MAX, INT_MIN, INT_MAX, INT_MIN});

    const float ax = static_cast<float>(area.getX()) + 0.5f, bx = static_cast<float>(area.getRight()) - 0.5f;
    auto rowsAround = [this](float top, float bottom, int& y0, int& y1) {
        y0 = std::max(area.getY(), static_cast<int>(std::ceil(top - reach - 0.5f)));
        y1 = std::min(area.getBottom() - 1, static_cast<int>(std::floor(bottom + reach - 0.5f)));
    };
    auto pixels = [](float x0, float x1, int& first, int& end) {
        first = static_cast<int>(std::ceil(x0 - 0.5f));
        end = static_cast<int>(std::floor(x1 - 0.5f)) + 1;
        return first < end;
    };

    // At a gentle bend the two slabs, each stretched past the corner by reach * tan(turn / 2),
    // cover its outer side with the perpendicular distance, which falls short of the distance to
    // the corner by less than a tenth of a pixel up to a turn of 20 degrees; a sharper bend is
    // filled with the corner's own distance below.
    const int n = static_cast<int>(points.size());
    constexpr float kGentle = 0.94f; // cos 20 degrees
    bends.assign(static_cast<size_t>(n), -1.0f);
    for (int i = 1; i + 1 < n; ++i)
    {
        const auto uIn = unit(points[static_cast<size_t>(i)] - points[static_cast<size_t>(i - 1)]);
        const auto uOut = unit(points[static_cast<size_t>(i + 1)] - points[static_cast<size_t>(i)]);
        const float c = uIn.getDotProduct(uOut);
        if (c > kGentle)
            bends[static_cast<size_t>(i)] = reach * std::sqrt((1.0f - c) / (1.0f + c)) + 0.01f; // tan(turn / 2)
    }

    // Each segment's slab: the perpendicular distance, a constant step from pixel to pixel. Its
    // pixels on a row lie between two bounds from the slab's ends and two from the band's sides,
    // each moving by a constant step from row to row.
    for (int i = 0; i + 1 < n; ++i)
    {
        const auto p = points[static_cast<size_t>(i)], q = points[static_cast<size_t>(i + 1)];
        const float length = p.getDistanceFrom(q);
        const float before = std::max(0.0f, bends[static_cast<size_t>(i)]);
        const float after = std::max(0.0f, bends[static_cast<size_t>(i + 1)]);
        const auto u = (q - p) / length;
        const juce::Point<float> normal(-u.y, u.x);
        const auto steps = normal * static_cast<float>(kSteps); // the distance's growth in table steps
        int y0 = 0, y1 = -1;
        rowsAround(std::min(p.y, q.y), std::max(p.y, q.y), y0, y1);
        // low <= a (X - p.x) + c dy <= high: X between from + slope dy and to + slope dy, or, for
        // an a too small to divide by, rows whose dy keeps c dy in range.
        float dyLow = -kHuge, dyHigh = kHuge;
        auto bound = [&p, &dyLow, &dyHigh](float a, float c, float low, float high) {
            if (std::abs(a) >= 1.0e-6f)
            {
                const float inverse = 1.0f / a;
                float from = p.x + low * inverse, to = p.x + high * inverse;
                if (a < 0.0f)
                    std::swap(from, to);
                return Bounds{from, to, -c * inverse};
            }
            float m = low / c, big = high / c;
            if (c < 0.0f)
                std::swap(m, big);
            dyLow = std::max(dyLow, m);
            dyHigh = std::min(dyHigh, big);
            return Bounds{-kHuge, kHuge, 0.0f};
        };
        const auto along = bound(u.x, u.y, -before, length + after);
        const auto across = bound(normal.x, normal.y, -reach, reach);
        y0 = std::max(y0, ceilOf(dyLow + p.y - 0.5f));
        y1 = std::min(y1, floorOf(dyHigh + p.y - 0.5f));
        for (int y = y0; y <= y1; ++y)
        {
            const float dy = static_cast<float>(y) + 0.5f - p.y;
            const float x0 = std::max({ax, along.from + along.slope * dy, across.from + across.slope * dy});
            const float x1 = std::min({bx, along.to + along.slope * dy, across.to + across.slope * dy});
            if (!(x0 <= x1))
                continue;
            // Both lie inside the area, whose pixels are never left of 0: a whole part is a
            // truncation.
            const float from = x0 - 0.5f;
            const int whole = static_cast<int>(from);
            const int first = whole + (static_cast<float>(whole) < from ? 1 : 0);
            const int end = static_cast<int>(x1 - 0.5f) + 1;
            if (first >= end)
                continue;
            lowerLinear(y, first, end, steps.x * (static_cast<float>(first) + 0.5f - p.x) + steps.y * dy, steps.x);
        }
    }

    // Beyond the slabs: the outer side of each bend, and the round caps at both ends.
    for (int i = 0; i < n; ++i)
    {
        const auto v = points[static_cast<size_t>(i)];
        const bool in = i > 0, out = i + 1 < n;
        const auto uIn = in ? unit(v - points[static_cast<size_t>(i - 1)]) : juce::Point<float>();
        const auto uOut = out ? unit(points[static_cast<size_t>(i + 1)] - v) : juce::Point<float>();
        if (bends[static_cast<size_t>(i)] >= 0.0f)
            continue; // a gentle bend, covered by the stretched slabs
        int y0 = 0, y1 = -1;
        rowsAround(v.y, v.y, y0, y1);
        for (int y = y0; y <= y1; ++y)
        {
            const float dy = static_cast<float>(y) + 0.5f - v.y;
            const float half2 = reach * reach - dy * dy;
            if (half2 <= 0.0f)
                continue;
            const float half = std::sqrt(half2);
            float x0 = std::max(ax, v.x - half), x1 = std::min(bx, v.x + half);
            if (x0 > x1)
                continue;
            if (in && !narrow(uIn.x, inverseOf(uIn.x), uIn.y * dy - uIn.x * v.x, 0.0f, kFar, x0, x1))
                continue;
            if (out && !narrow(uOut.x, inverseOf(uOut.x), uOut.y * dy - uOut.x * v.x, -kFar, 0.0f, x0, x1))
                continue;
            int first = 0, end = 0;
            if (!pixels(x0, x1, first, end))
                continue;
            lower(y, first, end, [&v, dy](int x) {
                const float dx = static_cast<float>(x) + 0.5f - v.x;
                return std::sqrt(dx * dx + dy * dy) * static_cast<float>(kSteps);
            });
        }
    }

    const auto& table = tableFor(strokes, count, scale);
    if (target.isPackedRGB())
        paintRows<juce::uint32>(target, table); // the window's own layout, a word at a time
    else if (target.pixels().pixelFormat == juce::Image::ARGB)
        paintRows<juce::PixelARGB>(target, table);
    else
        paintRows<juce::PixelRGB>(target, table);
}
