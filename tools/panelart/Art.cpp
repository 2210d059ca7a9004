/*
 * Turns shapes and text given in panel millimetres at a height into pixels of one image. Strokes
 * and text become filled paths, so both end in fill, which projects them through at(z). Gradients
 * arrive with their points already in pixels, made by linear or radial. Shadows take another
 * route: the projected outline is painted into a small mask, blurred by blurAlpha and stamped in
 * colour. Each call paints over what is already there, so callers draw from back to front.
 */
#include "Art.h"

#include <vector>

namespace art700
{
namespace
{
const char* const kFontDir = "/usr/share/fonts/opentype/urw-base35/";

juce::Typeface::Ptr loadFace(const char* file)
{
    juce::MemoryBlock data;
    if (!juce::File(juce::String(kFontDir) + file).loadFileAsData(data) || data.getSize() == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}
} // namespace

juce::Font panelFont(float heightMm, Face face)
{
    // Loaded once, on the first call. The order must match the enumerators of Face, since the
    // face's number is the index; a null entry leads to the fallback below.
    static const juce::Typeface::Ptr faces[4] = {loadFace("NimbusSans-Regular.otf"), loadFace("NimbusSans-Bold.otf"),
                                                 loadFace("NimbusSansNarrow-Regular.otf"),
                                                 loadFace("NimbusSansNarrow-Bold.otf")};
    const auto& tf = faces[static_cast<int>(face)];
    if (tf != nullptr)
        return juce::Font(tf).withHeight(heightMm);
    const bool bold = face == Face::Bold || face == Face::NarrowBold;
    juce::Font f(juce::Font::getDefaultSansSerifFontName(), heightMm, bold ? juce::Font::bold : juce::Font::plain);
    // The fallback is asked for only as plain or bold, so the narrow faces are imitated by
    // squeezing it to 82 % of its width.
    if (face == Face::Narrow || face == Face::NarrowBold)
        f.setHorizontalScale(0.82f);
    return f;
}

Canvas::Canvas(juce::Image& im, juce::Point<float> o) : g(im), image(im), origin(o)
{
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
}

void Canvas::fill(const juce::Path& mm, float z, juce::Colour c)
{
    g.setColour(c);
    g.fillPath(mm, at(z));
}

void Canvas::fill(const juce::Path& mm, float z, const juce::ColourGradient& grad)
{
    g.setGradientFill(grad);
    g.fillPath(mm, at(z));
}

void Canvas::stroke(const juce::Path& mm, float z, juce::Colour c, float widthMm,
                    juce::PathStrokeType::EndCapStyle cap)
{
    juce::Path out;
    // The outline is built in millimetres and projected afterwards, so widthMm scales with the
    // panel like any other shape.
    juce::PathStrokeType(widthMm, juce::PathStrokeType::curved, cap).createStrokedPath(out, mm);
    fill(out, z, c);
}

void Canvas::shadow(const juce::Path& mm, float z, juce::Colour c, float blurMm, float castFrom, float onto)
{
    // The silhouette at height castFrom falls onto the surface at height onto, displaced away
    // from the light by the height difference.
    const float h = (castFrom < 0 ? z : castFrom) - onto;
    const auto t = juce::AffineTransform::translation(kShadowDx * h, kShadowDy * h).followedBy(at(onto));
    juce::Path p(mm);
    p.applyTransform(t);
    const int r = juce::jmax(1, juce::roundToInt(blurMm * cam::kPxmm));
    // Each of the three blur passes spreads the edge by r pixels, so the mask needs 3r of margin
    // or the shadow would end in a hard edge. Clipping to the image keeps the mask small.
    const auto area = p.getBounds().getSmallestIntegerContainer().expanded(3 * r + 2).getIntersection(image.getBounds());
    if (area.getWidth() < 2 || area.getHeight() < 2)
        return;
    juce::Image mask(juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        // The inner scope ends this Graphics before blurAlpha touches the mask's pixels.
        juce::Graphics m(mask);
        m.setColour(juce::Colours::white);
        m.fillPath(p, juce::AffineTransform::translation(static_cast<float>(-area.getX()), static_cast<float>(-area.getY())));
    }
    blurAlpha(mask, r);
    g.setColour(c);
    // The last argument makes the mask a stencil for the colour set above.
    g.drawImageAt(mask, area.getX(), area.getY(), true);
}

void Canvas::text(const juce::String& s, const juce::Font& f, float x, float y, float z, juce::Colour c,
                  juce::Justification j)
{
    if (s.isEmpty())
        return;
    juce::GlyphArrangement ga;
    ga.addLineOfText(f, s, 0, 0);
    juce::GlyphArrangement cap;
    cap.addLineOfText(f, "H", 0, 0);
    // Vertical centring uses the height of a capital H, not of the text itself, so labels at the
    // same y share a baseline whatever letters they hold.
    const float capH = cap.getBoundingBox(0, -1, true).getHeight();
    const float w = ga.getBoundingBox(0, -1, false).getWidth();
    float left = x - w * 0.5f;
    if (j.testFlags(juce::Justification::left))
        left = x;
    else if (j.testFlags(juce::Justification::right))
        left = x - w;
    juce::Path p;
    ga.createPath(p);
    p.applyTransform(juce::AffineTransform::translation(left, y + capH * 0.5f));
    fill(p, z, c);
}

float Canvas::textWidth(const juce::String& s, const juce::Font& f) const
{
    juce::GlyphArrangement ga;
    ga.addLineOfText(f, s, 0, 0);
    return ga.getBoundingBox(0, -1, false).getWidth();
}

juce::ColourGradient Canvas::linear(juce::Colour c1, float x1, float y1, juce::Colour c2, float x2, float y2,
                                    float z) const
{
    return juce::ColourGradient(c1, px(x1, y1, z), c2, px(x2, y2, z), false);
}

juce::ColourGradient Canvas::radial(juce::Colour c1, float x1, float y1, juce::Colour c2, float r, float z) const
{
    return juce::ColourGradient(c1, px(x1, y1, z), c2, px(x1 + r, y1, z), true);
}

void blurAlpha(juce::Image& image, int radius)
{
    const int w = image.getWidth(), h = image.getHeight();
    juce::Image::BitmapData bd(image, juce::Image::BitmapData::readWrite);
    std::vector<float> line(static_cast<size_t>(juce::jmax(w, h))), out(line.size());
    // Filters the first n values of line; n must be at least 1 for the clamping. With radius 1,
    // the values 0, 0, 255, 0, 0 become 0, 85, 85, 85, 0. The swap leaves the result in line,
    // ready for the next pass.
    const auto pass = [&](int n) {
        // Running box sum of width 2r+1 with clamped edges.
        float acc = 0;
        for (int i = -radius; i <= radius; ++i)
            acc += line[static_cast<size_t>(juce::jlimit(0, n - 1, i))];
        const float norm = 1.0f / static_cast<float>(2 * radius + 1);
        for (int i = 0; i < n; ++i)
        {
            out[static_cast<size_t>(i)] = acc * norm;
            acc += line[static_cast<size_t>(juce::jlimit(0, n - 1, i + radius + 1))]
                   - line[static_cast<size_t>(juce::jlimit(0, n - 1, i - radius))];
        }
        std::swap(line, out);
    };
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
            line[static_cast<size_t>(x)] = *bd.getPixelPointer(x, y);
        for (int k = 0; k < 3; ++k)
            pass(w);
        for (int x = 0; x < w; ++x)
            *bd.getPixelPointer(x, y) = static_cast<juce::uint8>(juce::jlimit(0.0f, 255.0f, line[static_cast<size_t>(x)] + 0.5f));
    }
    for (int x = 0; x < w; ++x)
    {
        for (int y = 0; y < h; ++y)
            line[static_cast<size_t>(y)] = *bd.getPixelPointer(x, y);
        for (int k = 0; k < 3; ++k)
            pass(h);
        for (int y = 0; y < h; ++y)
            *bd.getPixelPointer(x, y) = static_cast<juce::uint8>(juce::jlimit(0.0f, 255.0f, line[static_cast<size_t>(y)] + 0.5f));
    }
}
} // namespace art700
