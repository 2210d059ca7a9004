// The patch cables as drawn: a copy of the processor's cable list, each cable a rope of 22 points
// hanging between the tops of its two plugs, drawn as a smooth curve with a shadow, a body and a
// highlight, and the plug sprites standing in both jacks.
#include "panel/PanelView700.h"

#include "engine/Jacks700.h"
#include "state/KalvexProcessor.h"

#include <algorithm>

namespace
{
juce::Colour cableColour(const juce::String& name)
{
    if (name == "red") return juce::Colour(0xffa8201a);
    if (name == "yellow") return juce::Colour(0xffd0a01c);
    if (name == "blue") return juce::Colour(0xff1f4a9e);
    if (name == "green") return juce::Colour(0xff2b8238);
    if (name == "white") return juce::Colour(0xffd2d1cb);
    return juce::Colour(0xff1a1a1c);
}

bool validJack(int j)
{
    return j >= 0 && j < jk700::kNumJacks;
}
} // namespace

PanelView700::Rope PanelView700::initialRope(juce::Point<float> a, juce::Point<float> b, float length)
{
    // A parabola sagging by 0.18 of the rope's length at its middle.
    Rope rope;
    for (int i = 0; i < kRopePoints; ++i)
    {
        const float u = static_cast<float>(i) / (kRopePoints - 1);
        rope.points[size_t(i)] = a + (b - a) * u + juce::Point<float>(0, 4 * u * (1 - u) * length * 0.18f);
    }
    rope.previous = rope.points;
    rope.restLength = length;
    rope.motion = 1.0f;
    return rope;
}

void PanelView700::rebuildCables()
{
    std::vector<CableView> next;
    for (const auto& cable : proc.cables)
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
            view.rope = initialRope(a, b, 1.16f * a.getDistanceFrom(b) + 46.0f);
        }
        view.curve = ropeCurve(view.rope);
        next.push_back(view);
    }
    cableViews = std::move(next);
    repaint();
}

juce::Path PanelView700::ropeCurve(const Rope& rope) const
{
    const auto& p = rope.points;
    juce::Path path;
    path.startNewSubPath(p[0]);
    for (size_t i = 1; i + 1 < p.size(); ++i)
        path.quadraticTo(p[i], (p[i] + p[i + 1]) * 0.5f);
    path.lineTo(p.back());
    return path;
}

void PanelView700::drawCable(juce::Graphics& g, const juce::Path& path, const juce::String& colour,
                             bool shadow) const
{
    if (g.getClipBounds().isEmpty() || path.isEmpty())
        return;
    const float w = 2.6f * mm();
    auto stroke = [&g](const juce::Path& p, float width) {
        g.strokePath(p, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    if (shadow)
    {
        juce::Path offset(path);
        offset.applyTransform(juce::AffineTransform::translation(6, 11));
        g.setColour(juce::Colour(0x1f000000));
        stroke(offset, 2.4f * w);
        g.setColour(juce::Colour(0x38000000));
        stroke(offset, 1.3f * w);
        return;
    }
    const auto base = cableColour(colour);
    g.setColour(juce::Colour(static_cast<juce::uint8>(base.getRed() * 5 / 9),
                             static_cast<juce::uint8>(base.getGreen() * 5 / 9),
                             static_cast<juce::uint8>(base.getBlue() * 5 / 9)));
    stroke(path, 1.25f * w);
    g.setColour(base);
    stroke(path, w);
    juce::Path highlight(path);
    highlight.applyTransform(juce::AffineTransform::translation(-1.0f, -1.4f));
    g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(colour == "white" ? 0x80 : 0x47)));
    stroke(highlight, 0.3f * w);
}

void PanelView700::drawPlug(juce::Graphics& g, int jack, const juce::String& colour) const
{
    const auto sprite = assets.plugs.find(colour);
    if (!validJack(jack) || sprite == assets.plugs.end())
        return;
    // The plug's anchor is its foot, on the panel surface.
    Assets700::draw(g, sprite->second, P(jk700::jacks[jack].x, jk700::jacks[jack].y, 0), 0, 1.0f, 1.0f);
}

void PanelView700::paintCables(juce::Graphics& g, juce::Rectangle<float> cull) const
{
    if (cableViews.empty())
        return;
    // Shadows under everything, then the plugs, then the cable bodies over the plugs' tops.
    for (const auto& c : cableViews)
        drawCable(g, c.curve, c.color, true);
    for (const auto& c : cableViews)
        for (const int j : {c.src, c.dst})
            if (cull.contains(jacks[size_t(j)].socket))
                drawPlug(g, j, c.color);
    for (const auto& c : cableViews)
        drawCable(g, c.curve, c.color, false);
}
