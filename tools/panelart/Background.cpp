// The photograph: the three cabinets in their walnut cases against a dark studio wall, every
// module's plate with its frame, title and printing, and everything that does not move (sockets,
// unlit lamps, meter faces, buttons at rest, slots and bushings, the keys).
#include "Art.h"

#include "engine/Jacks700.h"

#include <cmath>

namespace art700
{
namespace
{
using juce::Colour;
constexpr float kPi = juce::MathConstants<float>::pi;

const Colour kInk(0xffece8dc);      // white panel print
const Colour kInkDim(0xffb9b5aa);   // scales and ticks
const Colour kPlate(0xff17181b);    // black anodised plate
const Colour kWood(0xff4a2c1a);     // walnut

// Gives the shift up the panel, in plate millimetres, that stands for a height dz. Small raised
// parts are drawn at height 0 with this shift taken from y, so their sides and tops can be built
// from plain shapes in one plane.
float lift(float dz)
{
    return static_cast<float>(dz * cam::sinT / cam::cosT);
}

juce::Path circle(float x, float y, float r)
{
    juce::Path p;
    p.addEllipse(x - r, y - r, 2 * r, 2 * r);
    return p;
}

juce::Path rounded(juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle(r, corner);
    return p;
}

juce::Path line(float x0, float y0, float x1, float y1)
{
    juce::Path p;
    p.startNewSubPath(x0, y0);
    p.lineTo(x1, y1);
    return p;
}

// Walnut: a warm base with long, slightly wandering grain lines along the board.
void wood(Canvas& c, juce::Rectangle<float> r, float z, bool vertical, juce::int64 seed)
{
    // The fixed seed makes the grain repeatable. Every line draws its numbers from this one
    // sequence, so adding or removing a draw changes all the lines after it.
    juce::Random rnd(seed);
    const juce::Path shape = rounded(r, 1.5f);
    c.fill(shape, z, c.linear(kWood.brighter(0.18f), r.getX(), r.getY(), kWood.darker(0.35f), r.getRight(), r.getBottom(), z));
    c.g.saveState();
    // The grain lines start 5 mm before the board and wander sideways, so without this clip they
    // would run onto the plate and the wall.
    c.g.reduceClipRegion(shape, c.at(z));
    const float across = vertical ? r.getWidth() : r.getHeight();
    const float along = vertical ? r.getHeight() : r.getWidth();
    // The number of lines follows the board's width: 20 mm across gives 44 lines.
    const int n = static_cast<int>(across * 2.2f);
    for (int i = 0; i < n; ++i)
    {
        const float o = rnd.nextFloat() * across;
        const float amp = 0.3f + rnd.nextFloat() * 1.4f, wave = 40.0f + rnd.nextFloat() * 160.0f, ph = rnd.nextFloat() * 6.28f;
        juce::Path g;
        for (float t = -5; t <= along + 5; t += 3)
        {
            // Two waves are added: one of 0.3 to 1.7 mm that repeats every 40 to 200 mm, and a
            // fixed ripple of 0.4 mm that repeats about every 69 mm. The shared phase ph keeps
            // neighbouring lines from bending in step.
            const float off = o + amp * std::sin(t / wave * 6.28f + ph) + 0.4f * std::sin(t / 11.0f + ph * 3);
            const float x = vertical ? r.getX() + off : r.getX() + t;
            const float y = vertical ? r.getY() + t : r.getY() + off;
            // True only for the first step, where t is exactly -5, so each line is one unbroken
            // path.
            if (t <= -5)
                g.startNewSubPath(x, y);
            else
                g.lineTo(x, y);
        }
        // About seven lines in ten are dark. They may be up to 0.38 opaque, the light ones only
        // 0.24, so the pale streaks stay subtle.
        const bool dark = rnd.nextFloat() < 0.7f;
        const Colour col = dark ? Colour(0xff1c0f07) : Colour(0xff8a5a36);
        c.stroke(g, z, col.withAlpha(0.10f + rnd.nextFloat() * (dark ? 0.28f : 0.14f)), 0.08f + rnd.nextFloat() * 0.35f);
    }
    // Lacquer sheen from the window light.
    c.fill(shape, z, c.linear(Colour(0x22fff4e0), r.getX(), r.getY(), Colour(0x00000000), r.getX() + r.getWidth() * 0.4f,
                              r.getY() + r.getHeight() * 0.4f, z));
    c.g.restoreState();
}

// A cabinet: its shadow on the wall, its front edge, the walnut frame raised above the plate and
// the plate area itself with the frame's shadow along its upper and left edges.
void cabinet(Canvas& c, juce::Rectangle<float> box, juce::Rectangle<float> plate, juce::int64 seed, float frameH)
{
    const float depth = 40.0f;
    // Cast from 30 mm onto the wall, the shadow moves 30 x 0.16 = 4.8 mm right and 30 x 0.20 = 6
    // mm down. It has to come first, as the case is painted over most of it.
    c.shadow(rounded(box, 3), 0, Colour(0xd0000000), 5.0f, 30.0f, 0);
    // Front edge of the case, seen because the camera looks slightly up at it.
    juce::Rectangle<float> front(box.getX(), box.getBottom() - 1, box.getWidth(), 1 + lift(depth + frameH));
    c.fill(rounded(front.translated(0, 0), 2), -depth, c.linear(Colour(0xff2a180d), 0, front.getY(), Colour(0xff120a05), 0, front.getBottom(), -depth));
    // The frame around the plate: left and right cheeks, top and bottom rails.
    const float zf = frameH;
    // The cheeks run the full height of the box and the rails fit between them, reaching 1 mm over
    // each cheek so that no gap shows at the joint. Each board takes its own seed from seed to
    // seed + 3, so callers should leave at least four between their seeds, as 11, 23 and 37 do.
    wood(c, {box.getX(), box.getY(), plate.getX() - box.getX(), box.getHeight()}, zf, true, seed);
    wood(c, {plate.getRight(), box.getY(), box.getRight() - plate.getRight(), box.getHeight()}, zf, true, seed + 1);
    wood(c, {plate.getX() - 1, box.getY(), plate.getWidth() + 2, plate.getY() - box.getY()}, zf, false, seed + 2);
    wood(c, {plate.getX() - 1, plate.getBottom(), plate.getWidth() + 2, box.getBottom() - plate.getBottom()}, zf, false, seed + 3);
    // The rails' inner faces drop from the frame's top down to the plate.
    juce::Path face;
    // Only the top rail gets an inner face. It ends at the plate's upper edge plus 0.6 mm, an
    // overlap that plateSurface covers afterwards, which is why the plates are painted after the
    // cabinets.
    face.addRectangle(plate.getX(), plate.getY() - lift(zf), plate.getWidth(), lift(zf) + 0.6f);
    c.fill(face, 0, c.linear(Colour(0xff3a2214), 0, plate.getY() - lift(zf), Colour(0xff1a0e06), 0, plate.getY(), 0));
    // Cheek edges catch the light.
    c.stroke(line(box.getX() + 0.3f, box.getY() + 1, box.getX() + 0.3f, box.getBottom() - 1), zf, Colour(0x40ffe8c8), 0.5f);
}

// Paints the bare plate over what cabinet left there. Everything mounted or printed on the plate
// must come later, or this fill would hide it.
void plateSurface(Canvas& c, juce::Rectangle<float> plate)
{
    c.fill(rounded(plate, 0.5f), 0, c.linear(kPlate.brighter(0.22f), plate.getX(), plate.getY(), kPlate.darker(0.3f),
                                              plate.getRight(), plate.getBottom(), 0));
    // The frame's shadow on the plate, deepest at the upper-left inside corner.
    juce::Path inner = rounded(plate, 0.5f);
    c.g.saveState();
    // Limits the shadow below to the plate; its shape reaches 60 mm beyond and would otherwise
    // darken the walnut as well.
    c.g.reduceClipRegion(inner, c.at(0));
    juce::Path outside;
    outside.addRectangle(plate.expanded(60));
    outside.addRectangle(plate.translated(2.2f, 2.6f));
    // With the even-odd rule the second rectangle becomes a hole in the first. The hole sits 2.2
    // mm right and 2.6 mm down, so a dark band is left along the plate's left and upper edges,
    // while the right and lower edges stay clear.
    outside.setUsingNonZeroWinding(false);
    // Both heights are 0, so the shape is blurred but not moved; the offset is already in the
    // hole.
    c.shadow(outside, 0, Colour(0xc0000000), 1.2f, 0, 0);
    c.g.restoreState();
}

void screw(Canvas& c, float x, float y, float angle)
{
    c.shadow(circle(x, y, 1.9f), 0.8f, Colour(0x90000000), 0.2f);
    c.fill(circle(x, y, 1.9f), 0.8f, c.radial(Colour(0xffd8dadc), x - 0.7f, y - 0.8f, Colour(0xff5e6266), 2.8f, 0.8f));
    // Half the length of a slot as a vector. The second stroke uses it as (dy, -dx), which is the
    // same vector turned by 90 degrees, so the two make a cross at any angle.
    const float dx = std::cos(angle) * 1.2f, dy = std::sin(angle) * 1.2f;
    c.stroke(line(x - dx, y - dy, x + dx, y + dy), 0.8f, Colour(0xc0202224), 0.45f);
    c.stroke(line(x + dy, y - dx, x - dy, y + dx), 0.8f, Colour(0xc0202224), 0.45f);
}

// Wave symbols as printed beside the oscillator outputs and wave selectors.
void waveSymbol(Canvas& c, const juce::String& wave, float cx, float cy, float w, float h, Colour col)
{
    // The symbol is one open line inside a box of w by h centred on (cx, cy). Since y grows
    // downward, top is the smaller value and the sine is subtracted from cy to start with a rise.
    juce::Path p;
    const float x0 = cx - w * 0.5f, x1 = cx + w * 0.5f, top = cy - h * 0.5f, bot = cy + h * 0.5f;
    if (wave == "sine")
    {
        for (int i = 0; i <= 24; ++i)
        {
            const float t = static_cast<float>(i) / 24.0f;
            const float yy = cy - std::sin(t * 2 * kPi) * h * 0.5f;
            if (i == 0) p.startNewSubPath(x0 + t * w, yy); else p.lineTo(x0 + t * w, yy);
        }
    }
    else if (wave == "tri")
    {
        p.startNewSubPath(x0, cy);
        p.lineTo(x0 + w * 0.25f, top);
        p.lineTo(x0 + w * 0.75f, bot);
        p.lineTo(x1, cy);
    }
    else if (wave == "saw")
    {
        // Two teeth, each half the width: a ramp up, a vertical drop, then the same again from the
        // centre.
        p.startNewSubPath(x0, bot);
        p.lineTo(cx, top);
        p.lineTo(cx, bot);
        p.lineTo(x1, top);
        p.lineTo(x1, bot);
    }
    else // pulse, square
    {
        // Any name not matched above is drawn as the square. For a 5 mm symbol the square is high
        // from 0 to 1.75 mm and from 3.0 to 4.75 mm, the pulse from 0 to 1.25 mm and from 3.0 to
        // 4.25 mm.
        const float duty = wave == "pulse" ? 0.3f : 0.5f;
        p.startNewSubPath(x0, bot);
        p.lineTo(x0, top);
        p.lineTo(x0 + w * duty * 0.5f + w * 0.1f, top);
        p.lineTo(x0 + w * duty * 0.5f + w * 0.1f, bot);
        p.lineTo(cx + w * 0.1f, bot);
        p.lineTo(cx + w * 0.1f, top);
        p.lineTo(cx + w * 0.1f + w * duty * 0.5f + w * 0.1f, top);
        p.lineTo(cx + w * 0.1f + w * duty * 0.5f + w * 0.1f, bot);
        p.lineTo(x1, bot);
    }
    c.stroke(p, 0, col, 0.42f);
}

// A legend: either text or, for "~name", a wave symbol.
void legend(Canvas& c, const juce::String& s, float x, float y, float size, juce::Justification j, Colour col = kInk)
{
    if (s.startsWith("~"))
    {
        // waveSymbol wants a centre, so a justified symbol is moved by half its 5 mm width plus
        // 0.1 mm. Symbols have a fixed size; the size argument counts only for text.
        float cx = x;
        if (j.testFlags(juce::Justification::left)) cx = x + 2.6f;
        if (j.testFlags(juce::Justification::right)) cx = x - 2.6f;
        waveSymbol(c, s.substring(1), cx, y, 5.0f, 2.9f, col);
        return;
    }
    c.text(s, panelFont(size, Face::NarrowBold), x, y, 0, col, j);
}

// Draws a rounded frame whose top edge is open where the title stands. A module without a title
// gets neither.
void moduleFrame(Canvas& c, const Module& m)
{
    const auto r = m.box.reduced(1.5f);
    if (m.title.isEmpty())
        return;
    const auto font = panelFont(4.6f, Face::Bold);
    // The gap is the title's width plus 1.5 mm on each side: a title 20 mm wide opens 23 mm. It
    // must be measured with the same font that prints the title.
    const float tw = c.textWidth(m.title, font) + 3.0f;
    const float cx = r.getCentreX();
    juce::Path frame;
    // The path starts left of the title, runs down the left side, along the bottom and up the
    // right side, and stops right of the title. It stays open, as closing it would draw a line
    // through the letters.
    frame.startNewSubPath(cx - tw * 0.5f, r.getY());
    frame.lineTo(r.getX() + 1.2f, r.getY());
    frame.quadraticTo(r.getX(), r.getY(), r.getX(), r.getY() + 1.2f);
    frame.lineTo(r.getX(), r.getBottom() - 1.2f);
    frame.quadraticTo(r.getX(), r.getBottom(), r.getX() + 1.2f, r.getBottom());
    frame.lineTo(r.getRight() - 1.2f, r.getBottom());
    frame.quadraticTo(r.getRight(), r.getBottom(), r.getRight(), r.getBottom() - 1.2f);
    frame.lineTo(r.getRight(), r.getY() + 1.2f);
    frame.quadraticTo(r.getRight(), r.getY(), r.getRight() - 1.2f, r.getY());
    frame.lineTo(cx + tw * 0.5f, r.getY());
    c.stroke(frame, 0, kInkDim.withAlpha(0.85f), 0.32f);
    c.text(m.title, font, cx, r.getY(), 0, kInk);
}

// Ticks and numbers around a knob.
void knobScale(Canvas& c, const Control& k)
{
    const float R = k.d * 0.5f;
    // Turns a knob angle into a panel point. Angles are in degrees clockwise from straight up, so
    // 0 is above the knob, 90 to its right and -90 to its left.
    const auto at = [&](float deg, float r) {
        const float a = deg * kPi / 180.0f;
        return juce::Point<float>(k.x + r * std::sin(a), k.y - r * std::cos(a));
    };
    const bool small = k.d < 14;
    const float numSize = small ? 2.9f : 3.2f;
    if (k.scale == "detents")
    {
        // At least two positions, because the spacing divides by n - 1. Five steps from -60 to 60
        // degrees stand 30 degrees apart.
        const int n = juce::jmax(2, k.steps);
        for (int i = 0; i < n; ++i)
        {
            const float deg = k.a0 + (k.a1 - k.a0) * static_cast<float>(i) / static_cast<float>(n - 1);
            c.stroke(line(at(deg, R + 0.6f).x, at(deg, R + 0.6f).y, at(deg, R + 1.9f).x, at(deg, R + 1.9f).y), 0, kInkDim, 0.32f);
            // More than eight legends are crowded, so they are set smaller and a little closer to
            // the knob.
            const float lr = R + (n > 8 ? 4.3f : 4.4f);
            const auto p = at(deg, lr);
            legend(c, k.legends[i], p.x, p.y, n > 8 ? 2.8f : numSize, juce::Justification::centred);
        }
    }
    else if (k.scale.isNotEmpty())
    {
        // Any other scale name that is not empty is numbered 0 to 10.
        const bool bipolar = k.scale == "-5-+5";
        // Twenty intervals give 21 ticks. The even ones are major and carry the whole numbers;
        // knobs under 14 mm leave out the minor ones.
        for (int i = 0; i <= 20; ++i)
        {
            const float deg = k.a0 + (k.a1 - k.a0) * static_cast<float>(i) / 20.0f;
            const bool major = i % 2 == 0;
            if (!major && small)
                continue;
            const auto p0 = at(deg, R + 0.6f), p1 = at(deg, R + (major ? 2.1f : 1.4f));
            c.stroke(line(p0.x, p0.y, p1.x, p1.y), 0, kInkDim, major ? 0.32f : 0.2f);
            if (!major)
                continue;
            const int v = i / 2;
            // Numbers are thinned to fit the knob. Under 14 mm only the ends and the middle are
            // printed; from 14 to under 20 mm a 0 to 10 scale keeps the even numbers; a bipolar
            // scale of that size, or a larger knob, shows them all.
            if (small && v % 5 != 0)
                continue;
            if (!small && !bipolar && k.d < 20 && v % 2 != 0)
                continue;
            // A bipolar scale is the same count moved down by 5, with a plus sign added by hand: v
            // = 7 prints +2, v = 5 prints 0 and v = 3 prints -2.
            const juce::String t = bipolar ? (v - 5 > 0 ? "+" : "") + juce::String(v - 5) : juce::String(v);
            const auto p = at(deg, R + (small ? 3.7f : 4.4f));
            legend(c, t, p.x, p.y, numSize, juce::Justification::centred);
        }
    }
    if (k.caption.isNotEmpty())
    {
        // In the gap under the scale when it fits between the end legends, else below them.
        const auto font = panelFont(3.3f, Face::Bold);
        // The angle between straight down and the nearer end of the scale. For a 20 mm knob
        // turning from -150 to 150 degrees it is 30 degrees and lr is 14.4 mm, which leaves 14.4 x
        // 0.5 - 2 = 5.2 mm on each side. A caption up to 10.4 mm wide then stands 12.6 mm below
        // the centre, a wider one about 16.5 mm.
        const float gap = (180.0f - juce::jmax(std::abs(k.a0), std::abs(k.a1))) * kPi / 180.0f;
        const float lr = R + (small ? 3.7f : 4.4f);
        const bool fits = c.textWidth(k.caption, font) * 0.5f <= lr * std::sin(gap) - 2.0f;
        const float y = fits ? k.y + R + 2.6f : k.y + lr * std::cos(gap) + 4.0f;
        c.text(k.caption, font, k.x, y, 0, kInk);
    }
}

// Prints the slot and scale of a fader, without its cap. A vertical one uses x with y0 to y1, a
// horizontal one y with x0 to x1.
void slider(Canvas& c, const Control& s)
{
    const float slotW = 1.5f;
    if (!s.horiz)
    {
        // The slot runs 3.2 mm past both ends of the travel, hence 6.4 mm added to its length.
        c.fill(rounded({s.x - slotW * 0.5f, s.y0 - 3.2f, slotW, s.y1 - s.y0 + 6.4f}, 0.7f), 0, Colour(0xff020202));
        c.stroke(line(s.x - slotW * 0.5f, s.y1 + 3.2f, s.x + slotW * 0.5f, s.y1 + 3.2f), 0, Colour(0x50ffffff), 0.2f);
        // On tracks shorter than 36 mm the middle number is left out; its tick stays.
        const bool shortTrack = s.y1 - s.y0 < 36;
        for (int i = 0; i <= 10; ++i)
        {
            // The scale counts upward from y1, the lower end. With y0 = 100 and y1 = 140, 0 stands
            // at 140, 5 at 120 and 10 at 100.
            const float y = s.y1 - (s.y1 - s.y0) * static_cast<float>(i) / 10.0f;
            const bool major = i % 5 == 0;
            c.stroke(line(s.x - 2.0f, y, s.x - (major ? 3.9f : 3.0f), y), 0, kInkDim, major ? 0.3f : 0.2f);
            c.stroke(line(s.x + 2.0f, y, s.x + (major ? 3.9f : 3.0f), y), 0, kInkDim, major ? 0.3f : 0.2f);
            if (major && !(shortTrack && i == 5))
                legend(c, juce::String(i), s.x - 4.5f, y, 2.9f, juce::Justification::right, kInkDim);
        }
        if (s.caption.isNotEmpty())
            c.text(s.caption, panelFont(3.3f, Face::NarrowBold), s.x, s.y0 - 7.0f, 0, kInk);
        return;
    }
    c.fill(rounded({s.x0 - 3.2f, s.y - slotW * 0.5f, s.x1 - s.x0 + 6.4f, slotW}, 0.7f), 0, Colour(0xff020202));
    // Three kinds of horizontal scale share the ticks: a pan control, known by the start of its
    // id, ends in L and R; one with a detent ends in minus and plus and has its centre marked; the
    // rest are numbered 0, 5 and 10. If both tests hold, the pan letters win and the centre mark
    // is still drawn.
    const bool pan = s.id.startsWith("pan_pos"), bend = s.detent;
    for (int i = 0; i <= 10; ++i)
    {
        const float x = s.x0 + (s.x1 - s.x0) * static_cast<float>(i) / 10.0f;
        const bool major = i % 5 == 0;
        c.stroke(line(x, s.y - 2.0f, x, s.y - (major ? 3.6f : 2.8f)), 0, kInkDim, major ? 0.3f : 0.2f);
    }
    if (pan || bend)
    {
        legend(c, pan ? "L" : "-", s.x0 - 5.2f, s.y, 2.8f, juce::Justification::centred);
        legend(c, pan ? "R" : "+", s.x1 + 5.2f, s.y, 2.8f, juce::Justification::centred);
        if (bend)
        {
            c.fill(circle((s.x0 + s.x1) * 0.5f, s.y - 4.6f, 0.6f), 0, kInk);
            c.text("0", panelFont(2.8f, Face::NarrowBold), (s.x0 + s.x1) * 0.5f, s.y - 6.8f, 0, kInkDim);
        }
    }
    else
    {
        legend(c, "0", s.x0, s.y - 5.6f, 2.6f, juce::Justification::centred, kInkDim);
        legend(c, "5", (s.x0 + s.x1) * 0.5f, s.y - 5.6f, 2.6f, juce::Justification::centred, kInkDim);
        legend(c, "10", s.x1, s.y - 5.6f, 2.6f, juce::Justification::centred, kInkDim);
    }
    if (s.caption.isNotEmpty())
        c.text(s.caption, panelFont(3.1f, Face::NarrowBold), (s.x0 + s.x1) * 0.5f, s.y + 5.2f, 0, kInk);
}

// Draws the slot and its legends but no cap. The first position lies at the top of a vertical
// switch or at the left of a horizontal one.
void slideSwitch(Canvas& c, const Control& s)
{
    // The end positions stay 2 mm inside the slot. A 14 mm slot has 10 mm of travel, so three
    // positions lie at -5, 0 and 5 mm from its centre.
    const float travel = s.length - 4.0f;
    const float along = s.length, across = 2.8f;
    const auto r = s.vertical ? juce::Rectangle<float>(s.x - across * 0.5f, s.y - along * 0.5f, across, along)
                              : juce::Rectangle<float>(s.x - along * 0.5f, s.y - across * 0.5f, along, across);
    c.fill(rounded(r.expanded(0.9f), 1.0f), 0, Colour(0xff2b2d31));
    c.fill(rounded(r, 0.8f), 0, Colour(0xff020202));
    const int n = juce::jmax(1, s.steps);
    if (!s.vertical && s.legendSide != Side::Above && s.legendSide != Side::Below)
    {
        // Two-way horizontal switch: its legends stand at the ends of the slot.
        legend(c, s.legends[0], r.getX() - 2.0f, s.y, 3.0f, juce::Justification::right);
        // Only the first and the last legend are used here, so a switch with more positions needs
        // its legends above or below.
        legend(c, s.legends[s.legends.size() - 1], r.getRight() + 2.0f, s.y, 3.0f, juce::Justification::left);
        return;
    }
    for (int k = 0; k < n; ++k)
    {
        // A single position would divide by zero; it takes the start of the travel instead.
        const float f = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
        const float off = -travel * 0.5f + f * travel;
        const float px = s.vertical ? s.x : s.x + off, py = s.vertical ? s.y + off : s.y;
        // A position without a legend keeps its place and is left blank, as Canvas::text draws
        // nothing for an empty string.
        const juce::String t = k < s.legends.size() ? s.legends[k] : juce::String();
        if (s.legendSide == Side::Right)
        {
            c.stroke(line(px + 2.4f, py, px + 3.4f, py), 0, kInkDim, 0.25f);
            legend(c, t, px + 4.0f, py, 3.0f, juce::Justification::left);
        }
        else if (s.legendSide == Side::Left)
        {
            c.stroke(line(px - 2.4f, py, px - 3.4f, py), 0, kInkDim, 0.25f);
            legend(c, t, px - 4.0f, py, 3.0f, juce::Justification::right);
        }
        else if (s.legendSide == Side::Above)
            legend(c, t, px, py - 4.6f, 3.0f, juce::Justification::centred);
        else
            legend(c, t, px, py + 4.6f, 3.0f, juce::Justification::centred);
    }
    if (s.caption.isNotEmpty())
    {
        const float y = s.vertical ? s.y - along * 0.5f - 3.4f : s.y + 5.0f;
        c.text(s.caption, panelFont(3.0f, Face::NarrowBold), s.x, y, 0, kInk);
    }
}

void toggleBase(Canvas& c, const Control& t)
{
    // Hex nut on the panel and the threaded bushing the bat comes out of.
    juce::Path hex;
    for (int i = 0; i < 6; ++i)
    {
        // The first corner is at 30 degrees and the rest follow every 60, so the nut has upright
        // sides and a corner at the top and bottom.
        const float a = kPi / 6 + static_cast<float>(i) * kPi / 3;
        const float x = t.x + 3.9f * std::cos(a), y = t.y + 3.9f * std::sin(a);
        if (i == 0) hex.startNewSubPath(x, y); else hex.lineTo(x, y);
    }
    hex.closeSubPath();
    c.shadow(hex, 1.5f, Colour(0x90000000), 0.3f);
    c.fill(hex, 0, Colour(0xff3c3e42));
    juce::Path hexTop(hex);
    // The dark hexagon stays on the plate, and a lit copy is moved up by the nut's 1.5 mm. The
    // strip left showing between them reads as the nut's side.
    hexTop.applyTransform(juce::AffineTransform::translation(0, -lift(1.5f)));
    c.fill(hexTop, 0, c.linear(Colour(0xffe4e6e8), t.x - 3, t.y - 3.5f, Colour(0xff6c7074), t.x + 3, t.y + 3, 0));
    c.stroke(hexTop, 0, Colour(0x60000000), 0.15f);
    // Height of the bushing's top above the plate. The bushing stands on the 1.5 mm nut, so its
    // own part is 3.5 mm.
    const float zb = 5.0f;
    juce::Path bush = circle(t.x, t.y - lift(1.5f), 2.5f);
    // Overlapping circles, each 0.3 mm higher than the last, merge into the outline of a short
    // cylinder. The step must stay small against the 2.5 mm radius, or the sides would look
    // scalloped.
    for (float h = 0.3f; h <= zb - 1.5f; h += 0.3f)
        bush.addEllipse(t.x - 2.5f, t.y - lift(1.5f + h) - 2.5f, 5.0f, 5.0f);
    c.fill(bush, 0, c.linear(Colour(0xffdfe1e3), t.x - 2.5f, t.y, Colour(0xff55585c), t.x + 2.5f, t.y, 0));
    // Thread lines lie near the front of each turn, 2.45 mm below its centre, and so inside the
    // 2.5 mm radius.
    for (float h = 0.6f; h < zb - 1.5f; h += 0.7f)
        c.stroke(line(t.x - 2.3f, t.y - lift(1.5f + h) + 2.45f, t.x + 2.3f, t.y - lift(1.5f + h) + 2.45f), 0, Colour(0x50000000), 0.12f);
    c.fill(circle(t.x, t.y - lift(zb), 2.5f), 0, c.radial(Colour(0xfff0f1f2), t.x - 0.9f, t.y - lift(zb) - 1.0f, Colour(0xff7a7e83), 3.2f, 0));
    c.fill(circle(t.x, t.y - lift(zb), 1.2f), 0, Colour(0xff1a1b1d));

    const auto font = panelFont(3.0f, Face::NarrowBold);
    // Missing legends become empty strings, so a toggle may have fewer legends than positions.
    const juce::String l0 = t.legends.size() > 0 ? t.legends[0] : "";
    const juce::String l1 = t.legends.size() > 1 ? t.legends[1] : "";
    if (t.sideways)
    {
        // Clear of the bat, which leans 5 mm to either side.
        c.text(l0, font, t.x - 7.2f, t.y, 0, kInk, juce::Justification::right);
        c.text(l1, font, t.x + 7.2f, t.y, 0, kInk, juce::Justification::left);
        if (t.caption.isNotEmpty())
            c.text(t.caption, panelFont(3.0f, Face::NarrowBold), t.x, t.y - 6.6f, 0, kInk);
        return;
    }
    const float lx = t.x + 5.0f;
    // Three positions print at -3.6, 0 and 3.6 mm from the centre; two leave out the middle and
    // move closer together.
    if (t.steps >= 3)
    {
        c.text(l0, font, lx, t.y - 3.6f, 0, kInk, juce::Justification::left);
        c.text(t.legends.size() > 1 ? t.legends[1] : "", font, lx, t.y, 0, kInk, juce::Justification::left);
        c.text(t.legends.size() > 2 ? t.legends[2] : "", font, lx, t.y + 3.6f, 0, kInk, juce::Justification::left);
    }
    else
    {
        c.text(l0, font, lx, t.y - 2.7f, 0, kInk, juce::Justification::left);
        c.text(l1, font, lx, t.y + 2.9f, 0, kInk, juce::Justification::left);
    }
    if (t.caption.isNotEmpty())
        c.text(t.caption, panelFont(3.1f, Face::NarrowBold), t.x, t.y - 10.2f, 0, kInk);
}

// Draws the slot of a lever and its legends, not the knob. Unlike a slider's scale, this one
// counts downward: the first legend stands at y0, the upper end.
void leverSlot(Canvas& c, const Control& l)
{
    const float w = 2.2f;
    c.fill(rounded({l.x - w * 0.5f - 0.9f, l.y0 - 4.0f, w + 1.8f, l.y1 - l.y0 + 8.0f}, 1.2f), 0, Colour(0xff2b2d31));
    c.fill(rounded({l.x - w * 0.5f, l.y0 - 3.1f, w, l.y1 - l.y0 + 6.2f}, 1.0f), 0, Colour(0xff020202));
    // Never fewer than two, since the spacing divides by n - 1. Four positions between y0 = 600
    // and y1 = 630 stand at 600, 610, 620 and 630.
    const int n = juce::jmax(2, l.steps);
    for (int k = 0; k < n; ++k)
    {
        const float y = l.y0 + (l.y1 - l.y0) * static_cast<float>(k) / static_cast<float>(n - 1);
        const bool right = l.legendSide == Side::Right;
        // Mirrors the ticks and legends about the slot. Every side other than Right counts as
        // left.
        const float sx = right ? 1.0f : -1.0f;
        c.stroke(line(l.x + sx * 2.2f, y, l.x + sx * 3.4f, y), 0, kInkDim, 0.28f);
        legend(c, k < l.legends.size() ? l.legends[k] : juce::String(), l.x + sx * 4.0f, y, 3.0f,
               right ? juce::Justification::left : juce::Justification::right);
    }
    if (l.caption.isNotEmpty())
        c.text(l.caption, panelFont(3.0f, Face::NarrowBold), l.x, l.y0 - 7.0f, 0, kInk);
}

// Draws a lamp in its dark state: a metal ring on the plate, then a dim lens raised by 1.4 mm,
// with the highlight toward the upper left where the light comes from. The caption goes below
// unless the side says otherwise.
void lamp(Canvas& c, const Led& led)
{
    const float x = led.x, y = led.y;
    c.shadow(circle(x, y, 2.3f), 1.0f, Colour(0x90000000), 0.25f);
    c.fill(circle(x, y, 2.3f), 0, c.radial(Colour(0xffcfd2d5), x - 0.8f, y - 0.9f, Colour(0xff505357), 3.4f, 0));
    const Colour lens = led.green ? Colour(0xff12341a) : Colour(0xff3d0e0b);
    const float ly = y - lift(1.4f);
    c.fill(circle(x, ly, 1.55f), 0, c.radial(lens.brighter(0.9f), x - 0.5f, ly - 0.6f, lens.darker(0.6f), 2.2f, 0));
    c.fill(circle(x - 0.5f, ly - 0.55f, 0.42f), 0, Colour(0x90ffffff));
    if (led.caption.isNotEmpty())
    {
        const auto f = panelFont(3.0f, Face::NarrowBold);
        if (led.side == Side::Above)
            c.text(led.caption, f, x, y - 4.8f, 0, kInk);
        else if (led.side == Side::Left)
            c.text(led.caption, f, x - 3.6f, y, 0, kInk, juce::Justification::right);
        else if (led.side == Side::Right)
            c.text(led.caption, f, x + 3.6f, y, 0, kInk, juce::Justification::left);
        else
            c.text(led.caption, f, x, y + 4.8f, 0, kInk);
    }
}

void meterFace(Canvas& c, const Meter& m)
{
    // The meter's position is the centre of its window. The bezel reaches 3 mm beyond it, of which
    // the inner 2.2 mm are dark.
    const juce::Rectangle<float> win(m.x - m.w * 0.5f, m.y - m.h * 0.5f, m.w, m.h);
    c.shadow(rounded(win.expanded(3.0f), 1.5f), 1.2f, Colour(0xa0000000), 0.5f);
    c.fill(rounded(win.expanded(3.0f), 1.5f), 0, c.linear(Colour(0xffc4c7ca), win.getX(), win.getY() - 3, Colour(0xff45484c), win.getRight(), win.getBottom() + 3, 0));
    c.fill(rounded(win.expanded(2.2f), 1.0f), 0, Colour(0xff141516));
    // Face, printed on card.
    c.fill(rounded(win, 0.6f), 0, c.linear(Colour(0xfff3e7c4), win.getX(), win.getY(), Colour(0xffd9c898), win.getRight(), win.getBottom(), 0));
    const float top = m.y - m.h * 0.5f + 0.5f, hh = m.h - 1.0f;
    // The pivot lies below the window. For a window 31 mm high, hh is 30, so the pivot is 20.4 mm
    // under the centre and 4.9 mm under the lower edge, and the arc's radius is about 21.2 mm.
    const float px = m.x, py = top + 1.18f * hh;
    const float L = hh * 0.98f * 0.86f;
    c.g.saveState();
    c.g.reduceClipRegion(rounded(win, 0.6f), c.at(0));
    const auto onArc = [&](float deg, float r) {
        const float a = deg * kPi / 180.0f;
        return juce::Point<float>(px + r * std::sin(a), py - r * std::cos(a));
    };
    // The angle follows the amplitude, not the decibels, so the marks crowd together on the left.
    // The divisor 1.4125 is the ratio for +3 dB, which therefore lands at 48 degrees; 0 dB lands
    // near 20 and -20 dB near -41. No signal would be -48.
    const auto angleFor = [](float db) { return std::pow(10.0f, db / 20.0f) / 1.4125f * 96.0f - 48.0f; };
    const Colour ink(0xff1b1b1b), red(0xffc0261c);
    juce::Path arc, redArc;
    arc.addCentredArc(px, py, L * 0.84f, L * 0.84f, 0, angleFor(-20) * kPi / 180, angleFor(0) * kPi / 180, true);
    // The red part ends at 48 degrees, the angle of +3. Changing the range in angleFor means
    // changing this end as well.
    redArc.addCentredArc(px, py, L * 0.84f, L * 0.84f, 0, angleFor(0) * kPi / 180, 48.0f * kPi / 180, true);
    c.stroke(arc, 0, ink, 0.3f);
    c.stroke(redArc, 0, red, 0.9f);
    const float marks[] = {-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3};
    for (float db : marks)
    {
        const float deg = angleFor(db);
        const auto p0 = onArc(deg, L * 0.84f), p1 = onArc(deg, L * 0.93f);
        c.stroke(line(p0.x, p0.y, p1.x, p1.y), 0, db > 0 ? red : ink, 0.3f);
        // Only these marks have room for a number. The comparisons are exact because the list
        // holds whole numbers.
        if (db == -20 || db == -10 || db == -5 || db == -3 || db == 0 || db == 3)
        {
            const auto p = onArc(deg, L * 1.0f);
            c.text(db > 0 ? "+" + juce::String(static_cast<int>(db)) : juce::String(static_cast<int>(db)),
                   panelFont(2.6f, Face::NarrowBold), p.x, p.y, 0, db > 0 ? red : ink);
        }
    }
    c.text("VU", panelFont(3.6f, Face::Bold), px, py - L * 0.46f, 0, ink);
    c.text(m.id == "vu_l" ? "L" : "R", panelFont(2.6f, Face::Bold), win.getX() + 2.6f, win.getBottom() - 2.4f, 0, ink);
    // The clip has to be lifted in step with saveState, or every later part of the picture would
    // be cut to this window.
    c.g.restoreState();
    // Glass: a soft reflection of the window light across the upper left.
    juce::Path glare;
    glare.addRoundedRectangle(win.reduced(0.3f), 0.6f);
    c.fill(glare, 0, c.linear(Colour(0x40ffffff), win.getX(), win.getY(), Colour(0x00ffffff), win.getCentreX(), win.getCentreY(), 0));
}

// Position and kind come from the jack table, label and side from the layout. The hole and contact
// are drawn at the ring's raised top, while the printing stays at plate level.
void socket(Canvas& c, const jk700::Jack700& j, const JackArt& art)
{
    const float x = j.x, y = j.y;
    // Outputs are told from inputs by this printed circle. It comes first so that the ring nut and
    // its shadow lie over it.
    if (j.kind == jk700::kOutput)
        c.stroke(circle(x, y, 4.9f), 0, kInkDim.withAlpha(0.9f), 0.35f);
    c.shadow(circle(x, y, 3.5f), 2.2f, Colour(0xa0000000), 0.3f);
    // Knurled chrome ring nut, then the dark barrel and the contact inside.
    juce::Path side = circle(x, y, 3.5f);
    // The nut's side is built from circles stacked in steps of 0.2 mm, in the same way as the
    // toggle's bushing.
    for (float h = 0.2f; h <= 2.2f; h += 0.2f)
        side.addEllipse(x - 3.5f, y - lift(h) - 3.5f, 7.0f, 7.0f);
    c.fill(side, 0, c.linear(Colour(0xffb9bcc0), x - 3.5f, y, Colour(0xff3c3f43), x + 3.5f, y, 0));
    const float ty = y - lift(2.2f);
    c.fill(circle(x, ty, 3.5f), 0, c.radial(Colour(0xfff2f3f4), x - 1.3f, ty - 1.5f, Colour(0xff6d7176), 5.0f, 0));
    // One notch every 15 degrees around the rim gives the knurling.
    for (int k = 0; k < 24; ++k)
    {
        const float a = static_cast<float>(k) * 2 * kPi / 24;
        c.stroke(line(x + 3.0f * std::cos(a), ty + 3.0f * std::sin(a), x + 3.45f * std::cos(a), ty + 3.45f * std::sin(a)), 0,
                 Colour(0x40000000), 0.14f);
    }
    c.fill(circle(x, ty, 2.05f), 0, Colour(0xff2a2c2f));
    c.fill(circle(x, ty + 0.15f, 1.7f), 0, c.radial(Colour(0xff000000), x + 0.3f, ty + 0.4f, Colour(0xff35383c), 2.2f, 0));
    c.fill(circle(x + 0.2f, ty + 0.3f, 0.55f), 0, Colour(0xff8e9296));

    const auto font = panelFont(3.2f, Face::NarrowBold);
    if (art.label.startsWith("~"))
    {
        // A wave symbol stands to the left of the socket whatever side the layout names, so
        // art.side matters for text labels alone.
        waveSymbol(c, art.label.substring(1), x - 8.2f, y, 4.6f, 2.8f, kInk);
        return;
    }
    switch (art.side)
    {
        case Side::Above: c.text(art.label, font, x, y - 7.3f, 0, kInk); break;
        case Side::Below: c.text(art.label, font, x, y + 7.3f, 0, kInk); break;
        case Side::Left: c.text(art.label, font, x - 5.9f, y, 0, kInk, juce::Justification::right); break;
        case Side::Right: c.text(art.label, font, x + 5.9f, y, 0, kInk, juce::Justification::left); break;
    }
}

void multLines(Canvas& c)
{
    // Fixed panel positions, not taken from the layout: if the sockets here are moved, these lines
    // have to be moved by hand.
    for (const float x : {731.5f, 756.5f})
        c.stroke(line(x, 660, x, 748), 0, kInkDim.withAlpha(0.8f), 0.45f);
}

void keys(Canvas& c, const Layout& l)
{
    // The front end of the black keys, 62 % of the way down the white ones: with keyY0 = 900 and
    // keyY1 = 1000 it lies at 962.
    const float kb = l.keyY0 + 0.62f * (l.keyY1 - l.keyY0);
    // Key bed and the red felt strip under the name board.
    c.fill(rounded({l.keyX0 - 4, l.keyY0 - 6, l.keyX1 - l.keyX0 + 8, l.keyY1 - l.keyY0 + 10}, 0.5f), 0, Colour(0xff0c0c0d));
    c.fill(rounded({l.keyX0 - 2, l.keyY0 - 3.0f, l.keyX1 - l.keyX0 + 4, 3.2f}, 0.3f), 0, Colour(0xff7e1413));
    // All white keys are painted before any black one. In a single pass a white key would cover
    // the part of a black key that reaches over it.
    for (const auto& k : l.keys)
        if (!k.black)
        {
            // Taking 0.4 mm from each side leaves a dark gap of 0.8 mm between touching keys,
            // through which the bed shows.
            const float x0 = k.x0 + 0.4f, x1 = k.x1 - 0.4f;
            const juce::Rectangle<float> top(x0, l.keyY0, x1 - x0, l.keyY1 - l.keyY0);
            // Front face, then the top.
            juce::Path front;
            // The face fills the strip between the plate and the raised top's front edge, so its
            // height is the lift of the same 11 mm at which the top is drawn. Change both
            // together.
            front.addRoundedRectangle(x0, l.keyY1 - lift(11), x1 - x0, lift(11) + 0.2f, 0.3f);
            c.fill(front, 0, c.linear(Colour(0xffcfc9b9), 0, l.keyY1 - lift(11), Colour(0xff8f8a7c), 0, l.keyY1, 0));
            c.fill(rounded(top, 0.5f), 11, c.linear(Colour(0xffcfcabd), x0, l.keyY0, Colour(0xfff7f3e8), x0, l.keyY1 - 20, 11));
            c.stroke(line(x0 + 0.3f, l.keyY0 + 1, x0 + 0.3f, l.keyY1 - 0.5f), 11, Colour(0x70ffffff), 0.3f);
            c.stroke(line(x1 - 0.2f, l.keyY0 + 1, x1 - 0.2f, l.keyY1 - 0.5f), 11, Colour(0x40000000), 0.3f);
        }
    for (const auto& k : l.keys)
        if (k.black)
        {
            const float x0 = k.x0 + 0.4f, x1 = k.x1 - 0.4f;
            juce::Path body;
            body.addRoundedRectangle(x0, l.keyY0, x1 - x0, kb - l.keyY0, 0.8f);
            c.shadow(body, 21, Colour(0xa0000000), 0.8f, 6, 11);
            juce::Path front;
            // Black key tops are at 21 mm and stand on white tops at 11 mm, so the visible front
            // is the lift of the 10 mm between, drawn in the white keys' plane.
            front.addRoundedRectangle(x0, kb - lift(21 - 11), x1 - x0, lift(21 - 11), 0.4f);
            c.fill(front, 11, c.linear(Colour(0xff3b3d40), 0, kb - lift(10), Colour(0xff0b0b0c), 0, kb, 11));
            c.fill(body, 21, c.linear(Colour(0xff2d2f33), x0, l.keyY0, Colour(0xff0a0a0b), x1, kb, 21));
            // A slightly different inset makes the flat top, leaving 1.2 mm at each side and 4 mm
            // at the front as a bevelled rim.
            c.fill(rounded({x0 + 1.2f, l.keyY0 + 2, x1 - x0 - 2.4f, kb - l.keyY0 - 6}, 0.6f), 21,
                   c.linear(Colour(0xff1b1c1f), x0, l.keyY0, Colour(0xff26282c), x0, kb, 21));
            c.stroke(line(x0 + 1.6f, l.keyY0 + 3, x0 + 1.6f, kb - 5), 21, Colour(0x50ffffff), 0.35f);
        }
}
} // namespace

// Paints the whole picture from back to front: wall, cases, plates, seams and screws, printing,
// fixed hardware, badge, keys, and last the room light over everything. Nothing is sorted by
// depth, so this order alone decides what covers what.
juce::Image renderBackground(const Layout& l)
{
    juce::Image image(juce::Image::RGB, cam::kWidth, cam::kHeight, true);
    Canvas c(image);
    // The studio wall behind the instrument.
    c.g.setGradientFill(juce::ColourGradient(Colour(0xff1c1814), 0, 0, Colour(0xff0a0908), 0, static_cast<float>(cam::kHeight), false));
    c.g.fillAll();

    // Finds a case by its key. An unknown key gives an empty rectangle at the origin instead of an
    // error, so a renamed key shows up only in the picture.
    const auto cab = [&](const juce::String& key) {
        for (const auto& k : l.cabinets)
            if (k.key == key)
                return k.box;
        return juce::Rectangle<float>();
    };
    // The plates are fixed here while the cases come from the layout. Each plate must lie inside
    // its case, because the widths of the walnut boards are the differences between the two.
    const juce::Rectangle<float> seqPlate(52, 24, 796, 272), conPlate(52, 330, 796, 448);
    // The keyboard case: the bender panel on the left and the key bed share one plate.
    const auto kbBox = cab("keyboard");
    const juce::Rectangle<float> kbPlate(22, 844, 848, 224);

    // Tray between the console and the keyboard: a brushed aluminium ledge.
    const auto tray = cab("tray");
    // The case above comes first, so the tray's and the keyboard's shadows fall on what is already
    // painted.
    cabinet(c, cab("seq"), seqPlate, 11, 12);
    cabinet(c, cab("console"), conPlate, 23, 12);
    c.shadow(rounded(tray, 1), 0, Colour(0xc0000000), 2.0f, 12, 0);
    c.fill(rounded(tray, 1), 4, c.linear(Colour(0xffa9acb0), 0, tray.getY(), Colour(0xff54575b), 0, tray.getBottom(), 4));
    // Fine lines at about 5 % white, 0.7 mm apart, give the metal its brushed look.
    for (float y = tray.getY() + 1; y < tray.getBottom() - 1; y += 0.7f)
        c.stroke(line(tray.getX() + 1, y, tray.getRight() - 1, y), 4, Colour(0x0cffffff), 0.2f);
    cabinet(c, kbBox, kbPlate, 37, 10);

    plateSurface(c, seqPlate);
    plateSurface(c, conPlate);
    plateSurface(c, kbPlate);

    // Plate seams between module groups and the screws that hold each plate.
    const float seams[] = {118, 202, 734};
    for (float x : seams)
    {
        // Each seam is a dark line with a faint light one 0.35 mm to its right, which reads as a
        // groove lit from the left.
        c.stroke(line(x, seqPlate.getY() + 1, x, seqPlate.getBottom() - 1), 0, Colour(0xff050505), 0.5f);
        c.stroke(line(x + 0.35f, seqPlate.getY() + 1, x + 0.35f, seqPlate.getBottom() - 1), 0, Colour(0x30ffffff), 0.2f);
    }
    for (float x : {122.0f, 187.0f, 252.0f, 318.0f, 418.0f, 517.0f, 582.0f, 647.0f, 765.0f})
    {
        // The console's upright seams end at y = 627, where the level seam drawn next closes them
        // off.
        c.stroke(line(x, conPlate.getY() + 1, x, 627), 0, Colour(0xff050505), 0.5f);
        c.stroke(line(x + 0.35f, conPlate.getY() + 1, x + 0.35f, 627), 0, Colour(0x30ffffff), 0.2f);
    }
    c.stroke(line(conPlate.getX() + 1, 627, conPlate.getRight() - 1, 627), 0, Colour(0xff050505), 0.5f);
    c.stroke(line(conPlate.getX() + 1, 627.35f, conPlate.getRight() - 1, 627.35f), 0, Colour(0x30ffffff), 0.2f);
    // A fixed seed, so every run turns the screws the same way. Each screw uses one number, so a
    // new screw also turns those after it.
    juce::Random rnd(5);
    // Three screws down each side of both plates, twelve in all.
    for (const auto& p : {seqPlate, conPlate})
        for (float x : {p.getX() + 2.6f, p.getRight() - 2.6f})
            for (float y : {p.getY() + 3.2f, p.getCentreY(), p.getBottom() - 3.2f})
                screw(c, x, y, rnd.nextFloat() * kPi);
    // Four screws hold the left part of this plate only; the right pair stands at x = 190, not at
    // the plate's far edge.
    for (float x : {kbPlate.getX() + 3.0f, 190.0f})
        for (float y : {kbPlate.getY() + 3.0f, kbPlate.getBottom() - 3.0f})
            screw(c, x, y, rnd.nextFloat() * kPi);

    for (const auto& m : l.modules)
        moduleFrame(c, m);
    for (const auto& t : l.captions)
        c.text(t.text, panelFont(t.size, t.bold ? Face::NarrowBold : Face::Narrow), t.x, t.y, 0, kInk, t.just);
    multLines(c);

    // Knobs, sliders, switches, toggles and levers get only what stays put: scales, slots and
    // bushings. A button is the exception and is drawn with its cap, not pressed.
    for (const auto& ctl : l.controls)
        switch (ctl.kind)
        {
            case Kind::Knob: knobScale(c, ctl); break;
            case Kind::Slider: slider(c, ctl); break;
            case Kind::Switch: slideSwitch(c, ctl); break;
            case Kind::Toggle: toggleBase(c, ctl); break;
            case Kind::Lever: leverSlot(c, ctl); break;
            case Kind::Button: drawButtonCap(c, ctl.x, ctl.y, ctl.shape, ctl.color, ctl.w, ctl.h, false); break;
        }
    for (const auto& led : l.leds)
        lamp(c, led);
    for (const auto& m : l.meters)
        meterFace(c, m);
    // The layout entry holds an index into the jack table, which has to be valid; it is not
    // checked here.
    for (const auto& ja : l.jacks)
        socket(c, jk700::jacks[ja.jack], ja);

    // Name plates: the maker's badge in the console and the name board over the keys.
    {
        const juce::Rectangle<float> badge(64, 694, 54, 60);
        c.shadow(rounded(badge, 1.5f), 0.8f, Colour(0xa0000000), 0.4f);
        c.fill(rounded(badge, 1.5f), 0, c.linear(Colour(0xffd9dbde), badge.getX(), badge.getY(), Colour(0xff85898e), badge.getRight(), badge.getBottom(), 0));
        for (float y = badge.getY() + 0.5f; y < badge.getBottom() - 0.5f; y += 0.5f)
            c.stroke(line(badge.getX() + 0.6f, y, badge.getRight() - 0.6f, y), 0, Colour(0x0c000000), 0.15f);
        // The dark field leaves a 2.5 mm metal rim. The lines of text are placed from the badge's
        // top edge, so they move with it.
        c.fill(rounded(badge.reduced(2.5f), 1.0f), 0, Colour(0xff141517));
        c.text("VELMORA", panelFont(3.6f, Face::Bold), badge.getCentreX(), badge.getY() + 10, 0, kInkDim);
        c.text("KALVEX", panelFont(8.0f, Face::Bold), badge.getCentreX(), badge.getY() + 25, 0, kInk);
        c.text("SYNTHESIZER", panelFont(3.0f, Face::NarrowBold), badge.getCentreX(), badge.getY() + 37, 0, kInkDim);
        c.text("SYSTEM-700", panelFont(4.6f, Face::Bold), badge.getCentreX(), badge.getY() + 48, 0, Colour(0xffe8711c));
    }
    keys(c, l);
    c.text("KALVEX", panelFont(9.0f, Face::Bold), 530, 870, 0, kInk);
    c.text("61-NOTE KEYBOARD CONTROLLER  701", panelFont(3.6f, Face::NarrowBold), 530, 882, 0, kInkDim);
    c.text("VELMORA", panelFont(3.6f, Face::Bold), 820, 872, 0, kInkDim);

    // The window light falls off toward the lower right, as in the room the photograph was taken.
    juce::ColourGradient falloff(Colour(0x00000000), c.px(260, 200, 0), Colour(0x48000000), c.px(1000, 1200, 0), true);
    falloff.addColour(0.45, Colour(0x10000000));
    c.g.setGradientFill(falloff);
    // Fills the whole image, wall included, so it has to follow all the drawing; anything painted
    // later would miss the falloff.
    c.g.fillAll();
    c.g.setColour(Colour(0x0cffd9a0)); // and is a little warm
    c.g.fillAll();
    return image;
}
} // namespace art700
