// The hit areas the panel view derives from each record, and the checks that keep every control
// reachable: no two controls share a spot, none covers a jack, and each sits in its own module.
#include "Camera.h"
#include "PanelLayout.h"

#include "engine/Jacks700.h"

namespace art700
{
namespace
{
// Equals the horizontal scale of cam::view, 4 photo pixels halved. Vertical distances come out at
// about 1.98.
constexpr float kS = 2.0f; // view pixels per millimetre

// Corner a must lie above and left of b, or the size turns negative.
juce::Rectangle<float> between(juce::Point<float> a, juce::Point<float> b)
{
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// Clamping the centre gives the rectangle's nearest point. A centre inside yields distance 0 and
// so meets it; a circle that just touches an edge does not.
bool circleMeetsRect(juce::Point<float> c, float r, juce::Rectangle<float> rect)
{
    const float nx = juce::jlimit(rect.getX(), rect.getRight(), c.x);
    const float ny = juce::jlimit(rect.getY(), rect.getBottom(), c.y);
    return c.getDistanceFrom({nx, ny}) < r;
}

bool isFineOnPitch(const Control& a, const Control& b)
{
    const auto pitchOf = [](const Control& f) { return f.id.replace("_fine", "_pitch"); };
    return (a.size == "KF" && b.id == pitchOf(a)) || (b.size == "KF" && a.id == pitchOf(b));
}
} // namespace

// The result is in view pixels. Sliders, switches and levers project their upper edge at a raised
// height and their lower edge at height 0, so the box spans both the raised body and its foot.
juce::Rectangle<float> hitBox700(const Control& c)
{
    using cam::view;
    switch (c.kind)
    {
        case Kind::Knob:
        {
            // A 20 mm knob gets 46 pixels, a margin of 3 on each side; size KF gets 42, a margin
            // of 1.
            const float side = c.d * kS + 2.0f * (c.size == "KF" ? 1.0f : 3.0f);
            return juce::Rectangle<float>(side, side).withCentre(view(c.x, c.y, 6));
        }
        case Kind::Slider:
            if (c.horiz)
                return between(view(c.x0 - 5, c.y - 4, 6), view(c.x1 + 5, c.y + 4, 0));
            return between(view(c.x - 4.6f, c.y0 - 4, 6), view(c.x + 4.6f, c.y1 + 4, 0));
        case Kind::Switch:
        {
            const float along = c.length * 0.5f + 1.5f, across = 3.4f;
            const float dx = c.vertical ? across : along, dy = c.vertical ? along : across;
            return between(view(c.x - dx, c.y - dy, 3), view(c.x + dx, c.y + dy, 0));
        }
        case Kind::Lever:
            return between(view(c.x - 3.6f, c.y0 - 4, 6), view(c.x + 3.6f, c.y1 + 4, 0));
        case Kind::Toggle:
            return juce::Rectangle<float>(8 * kS, 9 * kS).withCentre(view(c.x, c.y, 4));
        case Kind::Button:
            return juce::Rectangle<float>((c.w + 2) * kS, (c.h + 2) * kS).withCentre(view(c.x, c.y, 3));
    }
    return {};
}

juce::StringArray checkLayout700(const Layout& l)
{
    juce::StringArray problems;
    // The raised edge counts too: a vertical slider with y0 = 4 has its top at about -1.67 pixels
    // and is reported.
    const juce::Rectangle<float> panel(0, 0, kPanelW * kS, cam::view(0, kPanelH, 0).y);
    for (size_t i = 0; i < l.controls.size(); ++i)
    {
        const Control& a = l.controls[i];
        const auto ha = hitBox700(a);
        if (!panel.contains(ha))
            problems.add(a.id + " reaches off the panel");
        // Starting at i + 1 tests each pair once and never a control against itself.
        for (size_t k = i + 1; k < l.controls.size(); ++k)
        {
            const Control& b = l.controls[k];
            if (ha.intersects(hitBox700(b)) && !isFineOnPitch(a, b))
                problems.add(a.id + " overlaps " + b.id);
        }
        for (int j = 0; j < jk700::kNumJacks; ++j)
        {
            const auto& jack = jk700::jacks[j];
            // The second circle, at 26.5 mm, appears about 6.5 view pixels higher than the first,
            // so a control above the jack can fail on that one alone.
            if (circleMeetsRect(cam::view(jack.x, jack.y, 3), 5.4f * kS, ha)
                || circleMeetsRect(cam::view(jack.x, jack.y, 26.5f), 3.0f * kS, ha))
                problems.add(a.id + " covers jack " + jack.id);
        }
        // Sliders and levers are judged by the middle of their travel, in flat panel millimetres
        // without the tilt.
        const float cx = a.kind == Kind::Slider && a.horiz ? (a.x0 + a.x1) * 0.5f : a.x;
        const float cy = (a.kind == Kind::Slider && !a.horiz) || a.kind == Kind::Lever ? (a.y0 + a.y1) * 0.5f : a.y;
        bool inside = false;
        for (const auto& m : l.modules)
            if (m.key == a.module && m.box.contains(cx, cy))
                inside = true;
        if (!inside)
            problems.add(a.id + " lies outside its module " + a.module);
        if (a.param < 0 && a.kind != Kind::Button)
            problems.add(a.id + " is not a panel parameter");
    }
    // Only the lamp's centre point is tested, not its outline.
    for (const auto& led : l.leds)
        for (const auto& c : l.controls)
            if (hitBox700(c).contains(cam::view(led.x, led.y, 1.4f)))
                problems.add("lamp " + led.id + " lies under " + c.id);
    return problems;
}
} // namespace art700
