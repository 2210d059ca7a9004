// The patch cables as drawn: a copy of the processor's cable list, each cable a rope of 22 points
// hanging between the tops of its two plugs, drawn as a smooth curve with a shadow, a body and a
// highlight, and the plug sprites standing in both jacks.
#include "panel/PanelView700.h"

#include "engine/Jacks700.h"
#include "state/CableColours700.h"
#include "plugin/KalvexProcessor.h"

#include <algorithm>

namespace
{
juce::Colour cableColour(const juce::String& name)
{
    return juce::Colour(cable700::colourNamed(name.toRawUTF8()).rope);
}

bool validJack(int j)
{
    return j >= 0 && j < jk700::kNumJacks;
}
} // namespace

void PanelView700::rebuildCables()
{
    std::vector<CableView> next;
    for (const auto& cable : proc.cablesSnapshot())
    {
        if (!validJack(cable.src) || !validJack(cable.dst))
            continue;
        CableView view;
        view.src = cable.src;
        view.dst = cable.dst;
        view.color = cable.color;
        const auto same = std::find_if(cableViews.begin(), cableViews.end(), [&cable](const CableView& c) {
            return c.src == cable.src && c.dst == cable.dst;
        });
        if (same != cableViews.end())
            view.rope = same->rope;
        else
        {
            const auto a = jacks[size_t(cable.src)].plugTop, b = jacks[size_t(cable.dst)].plugTop;
            view.rope = Rope::hanging(a, b, Rope::pluggedLength(a, b));
        }
        view.curve = view.rope.curve(curveTolerance());
        next.push_back(view);
    }
    cableViews = std::move(next);
    repaint();
}

void PanelView700::drawCable(juce::Graphics& g, const juce::Path& path, const juce::String& colour,
                             bool shadow) const
{
    if (g.getClipBounds().isEmpty() || path.isEmpty())
        return;
    const float w = 2.6f * mm();
    const auto base = cableColour(colour);
    const juce::Colour dark(static_cast<juce::uint8>(base.getRed() * 5 / 9), static_cast<juce::uint8>(base.getGreen() * 5 / 9),
                            static_cast<juce::uint8>(base.getBlue() * 5 / 9));
    const auto shine = juce::Colours::white.withAlpha(static_cast<juce::uint8>(colour == "white" ? 0x80 : 0x47));
    // The shadow lies 6 px right and 11 px below the body, the highlight 1 px left and 1.4 px above.
    const juce::Point<float> shadowAt(6, 11), shineAt(-1.0f, -1.4f);
    if (devicePixels.isAttached())
    {
        using Stroke = RopeRaster700::Stroke;
        if (shadow)
        {
            const Stroke strokes[] = {{1.2f * w, juce::Colour(0x1f000000)}, {0.65f * w, juce::Colour(0x38000000)}};
            ropeRaster.draw(devicePixels, path, shadowAt, strokes, 2);
            return;
        }
        const Stroke body[] = {{0.625f * w, dark}, {0.5f * w, base}};
        ropeRaster.draw(devicePixels, path, {}, body, 2);
        const Stroke highlight[] = {{0.15f * w, shine}};
        ropeRaster.draw(devicePixels, path, shineAt, highlight, 1);
        return;
    }
    // Only the part of the clip the rope can touch: the renderer then builds its edge tables for
    // that part alone.
    const auto reach = cableReach(path.getBounds());
    if (!g.clipRegionIntersects(reach))
        return;
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(reach);
    auto stroke = [&g](const juce::Path& p, float width) {
        g.strokePath(p, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    if (shadow)
    {
        juce::Path offset(path);
        offset.applyTransform(juce::AffineTransform::translation(shadowAt.x, shadowAt.y));
        g.setColour(juce::Colour(0x1f000000));
        stroke(offset, 2.4f * w);
        g.setColour(juce::Colour(0x38000000));
        stroke(offset, 1.3f * w);
        return;
    }
    g.setColour(dark);
    stroke(path, 1.25f * w);
    g.setColour(base);
    stroke(path, w);
    juce::Path highlight(path);
    highlight.applyTransform(juce::AffineTransform::translation(shineAt.x, shineAt.y));
    g.setColour(shine);
    stroke(highlight, 0.3f * w);
}

juce::Rectangle<int> PanelView700::cableReach(juce::Rectangle<float> curveBounds) const
{
    // The shadow, 2.4 w wide, lies 6 px right and 11 px below the body (1.25 w wide); the
    // highlight lies 1 px left and 1.4 px above it.
    const float w = 2.6f * mm(), shadow = 1.2f * w, body = 0.625f * w, spare = 2.0f;
    const float left = std::max({body, 1.0f + 0.15f * w, shadow - 6.0f}) + spare;
    const float up = std::max({body, 1.4f + 0.15f * w, shadow - 11.0f}) + spare;
    const float right = std::max(body, shadow + 6.0f) + spare;
    const float down = std::max(body, shadow + 11.0f) + spare;
    return juce::Rectangle<float>(curveBounds.getX() - left, curveBounds.getY() - up,
                                  curveBounds.getWidth() + left + right, curveBounds.getHeight() + up + down)
        .getSmallestIntegerContainer();
}

void PanelView700::markRopeArea(const Rope& before, const Rope& after)
{
    const auto was = before.pieces(), now = after.pieces();
    for (size_t k = 0; k < was.size(); ++k)
        ropeTiles.mark(cableReach(was[k].getUnion(now[k])));
}

void PanelView700::drawPlug(juce::Graphics& g, int jack, const juce::String& colour) const
{
    const auto sprite = assets.plugs.find(colour);
    if (!validJack(jack) || sprite == assets.plugs.end())
        return;
    // The plug's anchor is its foot, on the panel surface.
    drawSprite(g, sprite->second, P(jk700::jacks[jack].x, jk700::jacks[jack].y, 0), 0);
}

void PanelView700::paintCables(juce::Graphics& g, juce::Rectangle<float> cull) const
{
    // Shadows under everything, then the plugs, then the cable bodies over the plugs' tops; the
    // carried cable over the plugged ones at each layer, its loose plug last of all.
    for (const auto& c : cableViews)
        drawCable(g, c.curve, c.color, true);
    paintCarried(g, 0);
    for (const auto& c : cableViews)
        for (const int j : {c.src, c.dst})
            if (cull.contains(jacks[size_t(j)].socket))
                drawPlug(g, j, c.color);
    paintCarried(g, 1);
    for (const auto& c : cableViews)
        drawCable(g, c.curve, c.color, false);
    paintCarried(g, 2);
}

void PanelView700::paintCarried(juce::Graphics& g, int layer) const
{
    if (!dragging)
        return;
    if (layer == 0)
        drawCable(g, dragCurve, dragColour, true);
    else if (layer == 1)
        drawPlug(g, dragFrom, dragColour);
    else
    {
        drawCable(g, dragCurve, dragColour, false);
        const auto sprite = assets.plugs.find(dragColour);
        if (sprite != assets.plugs.end())
            drawSprite(g, sprite->second, carriedPlugFoot(dragRope), 0, kCarriedPlugScale);
    }
}

juce::Point<float> PanelView700::carriedPlugFoot(const Rope& rope) const
{
    // The loose plug hangs on the end of its rope, its top where the rope ends: the mouse, as of
    // the last tick. Drawn there rather than at the mouse itself, the plug and its rope never part,
    // and a tick knows exactly where the plug was and is.
    return rope.points.back() + juce::Point<float>(0, assets.topZ * mm() * assets.sinT);
}

juce::Rectangle<int> PanelView700::carriedPlugArea(const Rope& rope) const
{
    const auto sprite = assets.plugs.find(dragColour);
    return sprite == assets.plugs.end() ? juce::Rectangle<int>()
                                        : Assets700::area(sprite->second, carriedPlugFoot(rope), kCarriedPlugScale)
                                              .expanded(1); // drawn on the cache's whole pixels
}
