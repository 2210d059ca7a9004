/*
 * Resizes images by a separable Lanczos filter, where scale is output pixels per source pixel. The
 * checks and the exact copy at scale 1 come first; otherwise one table of weights per axis is
 * built, rows are filtered across, then blended down into the output's top-left corner. A stop
 * callback can abandon the work midway, and the allocating form then hands back a null image
 * instead of a half-written one. A separate pass, run on a finished ARGB result, clears output
 * pixels that have no visible source beneath them.
 */
#include "panel/Resample700.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace resample700
{
namespace
{
constexpr double kLobes = 3.0;

double sinc(double x)
{
    // At zero the quotient would be 0/0; its limit there is 1.
    if (std::abs(x) < 1e-9)
        return 1.0;
    const double px = juce::MathConstants<double>::pi * x;
    return std::sin(px) / px;
}

// The wider sinc fades the narrower one to zero at three lobes, so cutting off there leaves no
// step. The weight is negative between 1 and 2, which is why results can overshoot the byte range.
double lanczos(double x)
{
    return std::abs(x) < kLobes ? sinc(x) * sinc(x / kLobes) : 0.0;
}

// The taps of one axis: for each output pixel a run of neighbouring source pixels (clamped into
// the source, repeated edges merged) and their weights, which sum to 1.
struct Taps
{
    std::vector<int> first, count;
    std::vector<float> weights; // maxCount per output pixel
    int maxCount = 0;
};

// Both sizes must be at least 1 and scale above 0. Positions are relative to the area's corner,
// not the image's.
Taps taps(int sourceSize, int outputSize, double scale)
{
    Taps t;
    const double stretch = std::min(1.0, scale); // shrinking widens the kernel
    const double reach = kLobes / stretch;
    // Room for the widest run: at scale 0.5 the reach is 6, giving 14 slots, or fewer if the
    // source itself is smaller.
    t.maxCount = std::min(sourceSize, static_cast<int>(std::ceil(2.0 * reach)) + 2);
    t.first.resize(size_t(outputSize));
    t.count.resize(size_t(outputSize));
    t.weights.assign(size_t(outputSize) * size_t(t.maxCount), 0.0f);
    std::vector<double> w(size_t(t.maxCount));
    for (int i = 0; i < outputSize; ++i)
    {
        // Pixel centres lie at half positions, hence both halves. At scale 0.5, output pixel 0 is
        // centred at 0.5, between source pixels 0 and 1, and takes lo = -5 to hi = 6; positions
        // exactly at the reach weigh nothing and are left out.
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = static_cast<int>(std::floor(centre - reach)) + 1;
        const int hi = static_cast<int>(std::ceil(centre + reach)) - 1;
        const int a = juce::jlimit(0, sourceSize - 1, lo), b = juce::jlimit(0, sourceSize - 1, hi);
        const int n = std::min(b - a + 1, t.maxCount);
        std::fill(w.begin(), w.end(), 0.0);
        double sum = 0.0;
        for (int k = lo; k <= hi; ++k)
        {
            const double v = lanczos((k - centre) * stretch);
            // Taps past an edge add to the edge pixel's weight. In the example above a is 0, so
            // positions -5 to 0 all land in slot 0.
            const int at = juce::jlimit(0, n - 1, juce::jlimit(0, sourceSize - 1, k) - a);
            w[size_t(at)] += v;
            sum += v;
        }
        t.first[size_t(i)] = a;
        t.count[size_t(i)] = n;
        // Dividing by the sum keeps a flat colour flat. Should the weights cancel to zero, the
        // first pixel is taken alone.
        for (int k = 0; k < n; ++k)
            t.weights[size_t(i) * size_t(t.maxCount) + size_t(k)] = static_cast<float>(sum != 0.0 ? w[size_t(k)] / sum : (k == 0 ? 1.0 : 0.0));
    }
    return t;
}

// Source pixels must be packed Ch bytes apart, as p advances by Ch. The result stays in float, so
// rounding happens once, after the vertical pass.
template <size_t Ch>
void horizontal(const juce::uint8* src, const Taps& t, int outputWidth, float* out)
{
    for (int x = 0; x < outputWidth; ++x)
    {
        const float* w = t.weights.data() + size_t(x) * size_t(t.maxCount);
        const juce::uint8* p = src + size_t(t.first[size_t(x)]) * Ch;
        float acc[Ch] = {};
        for (int k = 0, n = t.count[size_t(x)]; k < n; ++k, p += Ch)
            for (size_t c = 0; c < Ch; ++c)
                acc[c] += w[k] * static_cast<float>(p[c]);
        for (size_t c = 0; c < Ch; ++c)
            out[size_t(x) * Ch + c] = acc[c];
    }
}

juce::uint8 toByte(float v)
{
    return static_cast<juce::uint8>(juce::jlimit(0, 255, static_cast<int>(std::lround(v))));
}

template <size_t Ch>
bool run(const juce::Image::BitmapData& in, juce::Rectangle<int> area, double scale, juce::Image::BitmapData& out,
         bool premultiplied, const std::function<bool()>& stop)
{
    const int ow = out.width, oh = out.height;
    const Taps tx = taps(area.getWidth(), ow, scale), ty = taps(area.getHeight(), oh, scale);
    // The rows the vertical pass needs, filtered horizontally once each and kept in a ring.
    const int ringSize = ty.maxCount + 1;
    // A run has at most maxCount consecutive rows, fewer than the ring's slots, so no two rows of
    // one run share a slot. With 9 slots, row 10 replaces row 1.
    std::vector<float> ring(size_t(ringSize) * size_t(ow) * Ch);
    // -1 matches no row, so every slot is filled before its first use.
    std::vector<int> rowIn(size_t(ringSize), -1);
    std::vector<float> acc(size_t(ow) * Ch);
    for (int y = 0; y < oh; ++y)
    {
        // Polled every 16 rows to keep the call cheap; on a stop the rows already written remain
        // in the output.
        if (stop && (y & 15) == 0 && stop())
            return false;
        const int first = ty.first[size_t(y)], n = ty.count[size_t(y)];
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int k = 0; k < n; ++k)
        {
            const int row = first + k, slot = row % ringSize;
            float* line = ring.data() + size_t(slot) * size_t(ow) * Ch;
            // Neighbouring output rows share most of their source rows, so usually few need
            // filtering here.
            if (rowIn[size_t(slot)] != row)
            {
                horizontal<Ch>(in.getPixelPointer(area.getX(), area.getY() + row), tx, ow, line);
                rowIn[size_t(slot)] = row;
            }
            const float w = ty.weights[size_t(y) * size_t(ty.maxCount) + size_t(k)];
            for (size_t i = 0; i < acc.size(); ++i)
                acc[i] += w * line[i];
        }
        juce::uint8* dst = out.getLinePointer(y);
        for (int x = 0; x < ow; ++x)
        {
            const float* a = acc.data() + size_t(x) * Ch;
            juce::uint8* d = dst + size_t(x) * size_t(out.pixelStride);
            for (size_t c = 0; c < Ch; ++c)
                d[c] = toByte(a[c]);
            // Premultiplied: the ringing of the kernel may not leave a colour brighter than its alpha.
            if (Ch == 4 && premultiplied)
            {
                // With alpha 200, a colour that rang up to 207 is cut to 200.
                const auto alpha = d[juce::PixelARGB::indexA];
                for (size_t c = 0; c < 4; ++c)
                    if (c != juce::PixelARGB::indexA)
                        d[c] = std::min(d[c], alpha);
            }
        }
    }
    return true;
}
} // namespace

// Rounds up so a partly covered last pixel is kept, and never returns 0. The small subtraction
// absorbs floating-point error: 100 * 1.1 comes out just above 110 and would otherwise give 111.
int scaledSize(int size, double scale)
{
    return std::max(1, static_cast<int>(std::ceil(size * scale - 1e-6)));
}

bool resampleInto(const juce::Image& source, juce::Rectangle<int> area, double scale, juce::Image& out,
                  const std::function<bool()>& stop)
{
    area = area.getIntersection(source.getBounds());
    const auto format = out.getFormat();
    if (!source.isValid() || !out.isValid() || area.isEmpty() || !(scale > 0.0)
        || (format != juce::Image::RGB && format != juce::Image::ARGB))
        return false;
    // The filter reads bytes of the format it writes.
    const juce::Image in = source.getFormat() == format ? source : source.convertedToFormat(format);
    const juce::Image::BitmapData from(in, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(out, juce::Image::BitmapData::writeOnly);
    // A smaller output crops the picture and a larger one keeps its old pixels beyond w x h;
    // neither changes the scale.
    const int w = std::min(out.getWidth(), scaledSize(area.getWidth(), scale));
    const int h = std::min(out.getHeight(), scaledSize(area.getHeight(), scale));
    // Only an exact 1 takes the copy, so callers snap nearly equal scales first, as makeBackground
    // does.
    if (scale == 1.0)
    {
        const size_t bytes = format == juce::Image::RGB ? 3 : 4;
        for (int y = 0; y < h; ++y)
        {
            const juce::uint8* a = from.getPixelPointer(area.getX(), area.getY() + y);
            juce::uint8* b = to.getLinePointer(y);
            if (from.pixelStride == to.pixelStride)
                std::copy_n(a, size_t(w) * size_t(to.pixelStride), b);
            else
                for (int x = 0; x < w; ++x, a += from.pixelStride, b += to.pixelStride)
                    std::copy_n(a, bytes, b);
        }
        return true;
    }
    // The filter takes its output size from this view, which confines it to w x h.
    juce::Image::BitmapData part(out, 0, 0, w, h, juce::Image::BitmapData::writeOnly);
    const bool premultiplied = format == juce::Image::ARGB;
    return from.pixelStride == 4 ? run<4>(from, area, scale, part, premultiplied, stop)
                                 : run<3>(from, area, scale, part, premultiplied, stop);
}

// The kernel reaches several source pixels beyond a shape and leaves faint alpha there. Each
// output pixel's own source rectangle is tested through a summed table, so the cost per pixel
// doesn't grow with shrinking. Images that aren't ARGB are left unchanged.
void keepFootprint(const juce::Image& source, juce::Rectangle<int> area, double scale, juce::Image& out)
{
    area = area.getIntersection(source.getBounds());
    if (!source.isValid() || !out.isValid() || area.isEmpty() || !(scale > 0.0) || source.getFormat() != juce::Image::ARGB
        || out.getFormat() != juce::Image::ARGB)
        return;
    // Counts of visible source pixels, summed over every rectangle from the area's corner.
    const int sw = area.getWidth(), sh = area.getHeight();
    // The extra zero row and column let rectangles touching the top or left edge be looked up
    // without a special case.
    std::vector<int> sum(size_t(sw + 1) * size_t(sh + 1), 0);
    auto at = [sw](int x, int y) { return size_t(y) * size_t(sw + 1) + size_t(x); };
    {
        const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
            {
                const int seen = from.getPixelPointer(area.getX() + x, area.getY() + y)[juce::PixelARGB::indexA] != 0 ? 1 : 0;
                sum[at(x + 1, y + 1)] = seen + sum[at(x, y + 1)] + sum[at(x + 1, y)] - sum[at(x, y)];
            }
    }
    juce::Image::BitmapData to(out, juce::Image::BitmapData::readWrite);
    auto span = [scale](int i, int size) {
        // Half-open range of source pixels under output pixel i, at least one wide: i = 3 gives 6
        // to 8 at scale 0.5, and 1 to 2 at scale 2.
        const int a = juce::jlimit(0, size - 1, static_cast<int>(std::floor(i / scale)));
        const int b = juce::jlimit(a + 1, size, static_cast<int>(std::ceil((i + 1) / scale)));
        return std::make_pair(a, b);
    };
    for (int j = 0; j < out.getHeight(); ++j)
    {
        const auto [y0, y1] = span(j, sh);
        for (int i = 0; i < out.getWidth(); ++i)
        {
            const auto [x0, x1] = span(i, sw);
            // Four corner lookups give the visible count. A single visible source pixel is enough
            // to keep the filtered value.
            if (sum[at(x1, y1)] - sum[at(x0, y1)] - sum[at(x1, y0)] + sum[at(x0, y0)] == 0)
                std::fill_n(to.getPixelPointer(i, j), 4, juce::uint8(0));
        }
    }
}

juce::Image resample(const juce::Image& source, juce::Rectangle<int> area, double scale, juce::Image::PixelFormat format,
                     const std::function<bool()>& stop)
{
    area = area.getIntersection(source.getBounds());
    if (!source.isValid() || area.isEmpty() || !(scale > 0.0))
        return {};
    // Left uncleared because a successful resampleInto writes every pixel of an image this size.
    juce::Image out(format, scaledSize(area.getWidth(), scale), scaledSize(area.getHeight(), scale), false,
                    juce::SoftwareImageType());
    return resampleInto(source, area, scale, out, stop) ? out : juce::Image();
}

juce::Image resample(const juce::Image& source, double scale, juce::Image::PixelFormat format,
                     const std::function<bool()>& stop)
{
    return resample(source, source.getBounds(), scale, format, stop);
}
} // namespace resample700
