// The console's moving parts as the camera sees them. Every object is built from flat shapes at
// a height: a cylinder is its base, its front side band and its top face, shifted up by the
// camera's tilt; the light from the upper left shades the tops and throws soft shadows.
#include "Art.h"

#include <cmath>

namespace art700
{
namespace
{
using juce::Colour;
constexpr float kPi = juce::MathConstants<float>::pi;

juce::Path circle(float x, float y, float r)
{
    juce::Path p;
    p.addEllipse(x - r, y - r, 2 * r, 2 * r);
    return p;
}

// Vertical offset, in the plane's millimetres, of a point raised by dz.
float lift(float dz)
{
    return static_cast<float>(dz * cam::sinT / cam::cosT);
}

// The visible side of an upright cylinder (or rounded prism) from z0 to z1: the base shape swept
// up to the top, drawn in the plane of z0.
juce::Path sweep(const juce::Path& base, float dz)
{
    juce::Path side(base);
    const float d = lift(dz);
    const int steps = juce::jmax(2, static_cast<int>(d / 0.15f));
    for (int i = 1; i <= steps; ++i)
    {
        juce::Path up(base);
        up.applyTransform(juce::AffineTransform::translation(0, -d * static_cast<float>(i) / static_cast<float>(steps)));
        side.addPath(up);
    }
    side.setUsingNonZeroWinding(true);
    return side;
}

void cylinder(Canvas& c, const juce::Path& base, float z0, float z1, Colour sideDark, Colour sideLight,
              float xLeft, float xRight, float y)
{
    c.fill(sweep(base, z1 - z0), z0, c.linear(sideLight, xLeft, y, sideDark, xRight, y, z0));
}

// Knurled ridges on the visible front of a cylinder of radius r, turning with the knob.
void knurl(Canvas& c, float x, float y, float r, float z0, float z1, float angle, int count, Colour line)
{
    for (int k = 0; k < count; ++k)
    {
        const float th = angle + 2 * kPi * static_cast<float>(k) / static_cast<float>(count);
        const float fx = std::sin(th), fy = -std::cos(th);
        if (fy < 0.05f)
            continue; // faces away from the camera
        juce::Path p;
        p.startNewSubPath(x + r * fx, y + r * fy);
        p.lineTo(x + r * fx, y + r * fy - lift(z1 - z0));
        c.stroke(p, z0, line.withMultipliedAlpha(juce::jlimit(0.0f, 1.0f, fy * 1.4f)), 0.12f);
    }
}

struct KnobStyle
{
    float skirt;     // skirt radius, fraction of d/2
    float body;      // body radius, fraction of d/2
    float skirtH;    // skirt height, mm
    float height;    // top height, mm
    float cap;       // aluminium cap radius, fraction of the body (0: none)
    int ridges;
    bool pointerKnob; // a tapered pointer instead of a round body (stepped selectors)
    bool metal;       // an all-aluminium knob (the fine tuning knob)
};

KnobStyle styleFor(const juce::String& size)
{
    if (size == "KP") return {0.95f, 0.95f, 2.0f, 7.2f, 0.0f, 72, false, false};
    if (size == "KL") return {0.95f, 0.78f, 2.2f, 13.0f, 0.55f, 40, false, false};
    if (size == "KM") return {0.94f, 0.78f, 2.0f, 12.0f, 0.55f, 32, false, false};
    if (size == "KQ") return {0.94f, 0.80f, 1.8f, 10.5f, 0.52f, 28, false, false};
    if (size == "KS") return {0.94f, 0.70f, 3.2f, 11.0f, 0.0f, 24, true, false};
    return {0.92f, 0.92f, 0.0f, 7.5f, 0.0f, 30, false, true}; // KF
}
} // namespace

void drawKnob(Canvas& c, float x, float y, float z, const juce::String& size, float angleDeg)
{
    const auto st = styleFor(size);
    const float R = 0.5f * [&] {
        if (size == "KF") return 9.5f;
        if (size == "KL") return 21.0f;
        if (size == "KM") return 15.0f;
        if (size == "KP") return 25.0f;
        return 12.5f;
    }();
    const float a = angleDeg * kPi / 180.0f;
    const float ux = std::sin(a), uy = -std::cos(a);
    const float rs = R * st.skirt, rb = R * st.body;
    const float zTop = z + st.height;

    c.shadow(circle(x, y, rs), z, Colour(0x90000000), 0.35f, z + st.height * 0.22f, z);

    if (st.metal)
    {
        // Fine knob: knurled aluminium with an engraved line.
        cylinder(c, circle(x, y, rb), z, zTop, Colour(0xff5c5f63), Colour(0xffc9ccd0), x - rb, x + rb, y);
        knurl(c, x, y, rb, z, zTop, a, st.ridges, Colour(0xff3a3c40));
        c.fill(circle(x, y - lift(st.height), rb), z,
               c.radial(Colour(0xffeef0f2), x - rb * 0.4f, y - rb * 0.5f - lift(st.height), Colour(0xff8e9297), rb * 1.6f, z));
        c.stroke(circle(x, y - lift(st.height), rb * 0.97f), z, Colour(0x60ffffff), 0.15f);
        juce::Path line;
        line.startNewSubPath(x + ux * rb * 0.15f, y + uy * rb * 0.15f);
        line.lineTo(x + ux * rb * 0.9f, y + uy * rb * 0.9f);
        c.stroke(line, zTop, Colour(0xff17181a), 0.7f, juce::PathStrokeType::rounded);
        return;
    }

    // Skirt: a low black flange with the white index line.
    if (st.skirtH > 0 && !st.pointerKnob)
    {
        cylinder(c, circle(x, y, rs), z, z + st.skirtH, Colour(0xff08090a), Colour(0xff3a3d42), x - rs, x + rs, y);
        c.fill(circle(x, y, rs), z + st.skirtH,
               c.radial(Colour(0xff3b3e43), x - rs * 0.5f, y - rs * 0.6f, Colour(0xff111214), rs * 1.7f, z + st.skirtH));
        juce::Path index;
        index.startNewSubPath(x + ux * rb * 1.02f, y + uy * rb * 1.02f);
        index.lineTo(x + ux * rs * 0.96f, y + uy * rs * 0.96f);
        c.stroke(index, z + st.skirtH, Colour(0xfff2efe6), size == "KP" ? 0.9f : 0.7f);
    }

    if (st.pointerKnob)
    {
        // Stepped selector: a black body with a tapered pointer reaching the skirt radius.
        juce::Path shape;
        shape.addEllipse(x - rb, y - rb, 2 * rb, 2 * rb);
        juce::Path tip;
        const float px = -uy, py = ux; // perpendicular
        tip.startNewSubPath(x + px * rb * 0.62f, y + py * rb * 0.62f);
        tip.lineTo(x + ux * rs + px * 0.6f, y + uy * rs + py * 0.6f);
        tip.lineTo(x + ux * rs - px * 0.6f, y + uy * rs - py * 0.6f);
        tip.lineTo(x - px * rb * 0.62f, y - py * rb * 0.62f);
        tip.closeSubPath();
        shape.addPath(tip);
        shape.setUsingNonZeroWinding(true);
        const float zp = z + st.skirtH;
        cylinder(c, shape, z, zp, Colour(0xff060607), Colour(0xff35383d), x - rs, x + rs, y);
        c.fill(shape, zp, c.radial(Colour(0xff44474d), x - rs * 0.5f, y - rs * 0.6f, Colour(0xff121315), rs * 1.8f, zp));
        cylinder(c, circle(x, y, rb * 0.86f), zp, zTop, Colour(0xff070708), Colour(0xff3c3f45), x - rb, x + rb, y);
        knurl(c, x, y, rb * 0.86f, zp, zTop, a, st.ridges, Colour(0xff55585e));
        c.fill(circle(x, y - lift(zTop - zp), rb * 0.86f), zp,
               c.radial(Colour(0xff4a4e54), x - rb * 0.5f, y - rb * 0.6f - lift(zTop - zp), Colour(0xff141518), rb * 1.7f, zp));
        juce::Path line;
        line.startNewSubPath(x + ux * rb * 0.1f, y + uy * rb * 0.1f);
        line.lineTo(x + ux * rs * 0.93f, y + uy * rs * 0.93f);
        c.stroke(line, zp, Colour(0xfff2efe6), 0.7f, juce::PathStrokeType::rounded);
        juce::Path topLine;
        topLine.startNewSubPath(x + ux * rb * 0.15f, y + uy * rb * 0.15f);
        topLine.lineTo(x + ux * rb * 0.8f, y + uy * rb * 0.8f);
        c.stroke(topLine, zTop, Colour(0xfff2efe6), 0.75f, juce::PathStrokeType::rounded);
        return;
    }

    // Body: knurled black cylinder.
    const float zb = z + st.skirtH;
    cylinder(c, circle(x, y, rb), zb, zTop, Colour(0xff050506), Colour(0xff43464c), x - rb, x + rb, y);
    knurl(c, x, y, rb, zb, zTop, a, st.ridges, Colour(0xff6a6e75));
    const float ty = y - lift(zTop - z);
    c.fill(circle(x, ty, rb), z, c.radial(Colour(0xff3e4147), x - rb * 0.55f, ty - rb * 0.6f, Colour(0xff101113), rb * 1.9f, z));
    c.stroke(circle(x, ty, rb * 0.985f), z, Colour(0x38ffffff), 0.18f);
    if (st.cap > 0)
    {
        // Brushed aluminium insert.
        const float rc = rb * st.cap;
        c.fill(circle(x, ty, rc), z, c.radial(Colour(0xfff3f4f5), x - rc * 0.45f, ty - rc * 0.5f, Colour(0xff8d9196), rc * 1.7f, z));
        for (int k = 1; k < 5; ++k)
            c.stroke(circle(x, ty, rc * static_cast<float>(k) / 5.0f), z, Colour(0x14000000), 0.1f);
        c.stroke(circle(x, ty, rc), z, Colour(0xa0000000), 0.18f);
    }
    // Pointer line across the top, from the insert to the rim.
    juce::Path line;
    const float from = st.cap > 0 ? rb * st.cap * 1.12f : rb * 0.52f;
    line.startNewSubPath(x + ux * from, ty + uy * from);
    line.lineTo(x + ux * rb * 0.93f, ty + uy * rb * 0.93f);
    c.stroke(line, z, Colour(0xfff4f1e8), size == "KP" ? 1.0f : 0.75f, juce::PathStrokeType::rounded);
}

void drawButtonCap(Canvas& c, float x, float y, const juce::String& shape, const juce::String& color, float w,
                   float h, bool pressed)
{
    const bool round = shape == "round";
    const auto outline = [&](float grow) {
        juce::Path p;
        if (round)
            p.addEllipse(x - w * 0.5f - grow, y - h * 0.5f - grow, w + 2 * grow, h + 2 * grow);
        else
            p.addRoundedRectangle(x - w * 0.5f - grow, y - h * 0.5f - grow, w + 2 * grow, h + 2 * grow, 1.2f + grow * 0.5f);
        return p;
    };
    const float bezelZ = 1.4f;
    // Bezel: a black collar standing on the panel.
    c.shadow(outline(1.6f), bezelZ, Colour(0x80000000), 0.3f);
    cylinder(c, outline(1.6f), 0, bezelZ, Colour(0xff060607), Colour(0xff34373b), x - w, x + w, y);
    c.fill(outline(1.6f), bezelZ, c.linear(Colour(0xff45484d), x - w * 0.5f, y - h * 0.6f, Colour(0xff0e0f10), x + w * 0.5f, y + h * 0.6f, bezelZ));
    c.fill(outline(0.35f), bezelZ, Colour(0xff040404));

    Colour body = Colour(0xffe9e6dc);
    if (color == "red") body = Colour(0xffc42a22);
    else if (color == "orange") body = Colour(0xffe8711c);
    const float zCap = pressed ? bezelZ + 0.5f : bezelZ + 3.4f;
    const float inset = 0.25f;
    juce::Path cap = outline(-inset);
    cylinder(c, cap, bezelZ, zCap, body.darker(1.2f), body.darker(0.3f), x - w * 0.5f, x + w * 0.5f, y);
    const float ty = y - lift(zCap);
    juce::Path top = cap;
    top.applyTransform(juce::AffineTransform::translation(0, -lift(zCap)));
    c.fill(top, 0, c.linear(body.brighter(pressed ? 0.05f : 0.35f), x - w * 0.5f, ty - h * 0.5f,
                             body.darker(pressed ? 0.55f : 0.25f), x + w * 0.5f, ty + h * 0.5f, 0));
    // A shallow dish catches the light on its lower-right inner edge.
    juce::Path dish = round ? circle(x, ty, w * 0.5f - inset - 0.9f) : juce::Path();
    if (!round)
        dish.addRoundedRectangle(x - w * 0.5f + 1.2f, ty - h * 0.5f + 1.2f, w - 2.4f, h - 2.4f, 0.8f);
    c.stroke(dish, 0, body.brighter(0.5f).withAlpha(pressed ? 0.25f : 0.55f), 0.25f);
    if (pressed)
        c.stroke(outline(0.1f), bezelZ, Colour(0xc0000000), 0.5f); // the gap the cap sank into
}

void drawFaderCap(Canvas& c, float x, float y, bool horizontal)
{
    const float w = horizontal ? 6.0f : 10.5f, d = horizontal ? 5.2f : 5.0f, zTop = 9.0f;
    juce::Path base;
    base.addRoundedRectangle(x - w * 0.5f, y - d * 0.5f, w, d, 0.9f);
    c.shadow(base, zTop, Colour(0x90000000), 0.3f, zTop * 0.25f);
    // The stem rising from the slot.
    juce::Path stem;
    stem.addRectangle(x - (horizontal ? 1.2f : 2.0f), y - 0.7f, horizontal ? 2.4f : 4.0f, 1.4f);
    cylinder(c, stem, 0, 3.0f, Colour(0xff101010), Colour(0xff5a5a5a), x - 2, x + 2, y);
    cylinder(c, base, 3.0f, zTop, Colour(0xff0a0a0b), Colour(0xff3b3e42), x - w * 0.5f, x + w * 0.5f, y);
    juce::Path top = base;
    top.applyTransform(juce::AffineTransform::translation(0, -lift(zTop)));
    const float ty = y - lift(zTop);
    c.fill(top, 0, c.linear(Colour(0xff575b61), x - w * 0.5f, ty - d * 0.5f, Colour(0xff18191b), x + w * 0.5f, ty + d * 0.5f, 0));
    // Grip ribs across the top and the white index line.
    for (int k = -2; k <= 2; ++k)
    {
        if (k == 0)
            continue;
        juce::Path rib;
        const float o = static_cast<float>(k) * (horizontal ? 1.1f : 0.95f);
        if (horizontal)
        {
            rib.startNewSubPath(x + o, ty - d * 0.42f);
            rib.lineTo(x + o, ty + d * 0.42f);
        }
        else
        {
            rib.startNewSubPath(x - w * 0.45f, ty + o);
            rib.lineTo(x + w * 0.45f, ty + o);
        }
        c.stroke(rib, 0, Colour(0x50000000), 0.28f);
        rib.applyTransform(juce::AffineTransform::translation(horizontal ? -0.22f : 0.0f, horizontal ? 0.0f : -0.22f));
        c.stroke(rib, 0, Colour(0x26ffffff), 0.14f);
    }
    juce::Path index;
    if (horizontal)
    {
        index.startNewSubPath(x, ty - d * 0.5f + 0.2f);
        index.lineTo(x, ty + d * 0.5f - 0.2f);
    }
    else
    {
        index.startNewSubPath(x - w * 0.5f + 0.2f, ty);
        index.lineTo(x + w * 0.5f - 0.2f, ty);
    }
    c.stroke(index, 0, Colour(0xfff4f1e8), 0.6f);
}

void drawNub(Canvas& c, float x, float y, bool vertical)
{
    const float w = vertical ? 3.0f : 4.2f, d = vertical ? 4.0f : 3.0f, zTop = 3.6f;
    juce::Path base;
    base.addRoundedRectangle(x - w * 0.5f, y - d * 0.5f, w, d, 0.5f);
    c.shadow(base, zTop, Colour(0x90000000), 0.25f, zTop * 0.3f);
    cylinder(c, base, 0, zTop, Colour(0xff0b0b0c), Colour(0xff4a4d52), x - w * 0.5f, x + w * 0.5f, y);
    juce::Path top = base;
    top.applyTransform(juce::AffineTransform::translation(0, -lift(zTop)));
    const float ty = y - lift(zTop);
    c.fill(top, 0, c.linear(Colour(0xff6a6e74), x - w * 0.5f, ty - d * 0.5f, Colour(0xff1d1e21), x + w * 0.5f, ty + d * 0.5f, 0));
    juce::Path ridge;
    if (vertical)
    {
        ridge.startNewSubPath(x - w * 0.3f, ty);
        ridge.lineTo(x + w * 0.3f, ty);
    }
    else
    {
        ridge.startNewSubPath(x, ty - d * 0.3f);
        ridge.lineTo(x, ty + d * 0.3f);
    }
    c.stroke(ridge, 0, Colour(0x70000000), 0.35f);
}

void drawLeverKnob(Canvas& c, float x, float y)
{
    const float r = 2.8f, z0 = 8.0f, z1 = 11.0f;
    c.shadow(circle(x, y, r), z1, Colour(0x80000000), 0.3f, z1 * 0.3f);
    // Chrome stem from the slot up into the knob.
    juce::Path stem;
    stem.addRectangle(x - 0.75f, y - lift(z0), 1.5f, lift(z0));
    c.fill(stem, 0, c.linear(Colour(0xffeeeeee), x - 0.75f, y, Colour(0xff505256), x + 0.75f, y, 0));
    cylinder(c, circle(x, y, r), z0, z1, Colour(0xff070708), Colour(0xff42454a), x - r, x + r, y);
    const float ty = y - lift(z1);
    c.fill(circle(x, ty, r), 0, c.radial(Colour(0xff5b5f66), x - r * 0.5f, ty - r * 0.55f, Colour(0xff121316), r * 1.8f, 0));
    c.stroke(circle(x, ty, r * 0.96f), 0, Colour(0x30ffffff), 0.15f);
}

void drawBat(Canvas& c, float x, float y, int position)
{
    // The bat pivots in the bushing top (5 mm up) and leans 30 degrees toward its position.
    const float L = 10.5f, zPivot = 5.0f, lean = 30.0f * kPi / 180.0f;
    float dx = 0, dy = 0;
    switch (position)
    {
        case 0: dy = -1; break;
        case 2: dy = 1; break;
        case 3: dx = -1; break;
        case 4: dx = 1; break;
        default: break;
    }
    const float s = position == 1 ? 0.0f : std::sin(lean), k = position == 1 ? 1.0f : std::cos(lean);
    const juce::Point<float> base(x, y), tip(x + dx * L * s, y + dy * L * s);
    const float zTip = zPivot + L * k;

    // Shadow of the bat on the panel.
    {
        juce::Path sh;
        const juce::Point<float> s0(base.x + kShadowDx * zPivot, base.y + kShadowDy * zPivot);
        const juce::Point<float> s1(tip.x + kShadowDx * zTip, tip.y + kShadowDy * zTip);
        sh.startNewSubPath(s0);
        sh.lineTo(s1);
        juce::Path stroked;
        juce::PathStrokeType(2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath(stroked, sh);
        c.shadow(stroked, 0, Colour(0x78000000), 0.35f, 0, 0);
    }
    // The bat as a tapered chrome rod in view millimetres (drawn on the plane of height 0 with
    // both ends lifted).
    const juce::Point<float> p0(base.x, base.y - lift(zPivot)), p1(tip.x, tip.y - lift(zTip));
    const auto dir = (p1 - p0);
    const float len = juce::jmax(0.001f, dir.getDistanceFromOrigin());
    const juce::Point<float> n(-dir.y / len, dir.x / len);
    const float r0 = 1.25f, r1 = 1.05f;
    juce::Path rod;
    rod.startNewSubPath(p0 + n * r0);
    rod.lineTo(p1 + n * r1);
    rod.lineTo(p1 - n * r1);
    rod.lineTo(p0 - n * r0);
    rod.closeSubPath();
    rod.addEllipse(p0.x - r0, p0.y - r0, 2 * r0, 2 * r0);
    rod.setUsingNonZeroWinding(true);
    const auto lightSide = n.x + n.y < 0 ? n : -n;
    c.fill(rod, 0, c.linear(Colour(0xfff7f8fa), p0.x + lightSide.x * r0, p0.y + lightSide.y * r0, Colour(0xff45484d),
                            p0.x - lightSide.x * r0, p0.y - lightSide.y * r0, 0));
    const float rt = 1.6f;
    c.fill(circle(p1.x, p1.y, rt), 0, c.radial(Colour(0xffffffff), p1.x - rt * 0.4f, p1.y - rt * 0.45f, Colour(0xff55585e), rt * 1.6f, 0));
    c.stroke(circle(p1.x, p1.y, rt * 0.98f), 0, Colour(0x50000000), 0.12f);
}

void drawPlug(Canvas& c, float x, float y, Colour body)
{
    const float zSleeve = 9.0f, zTop = kPlugTopZ, rs = 3.1f, rb = 4.2f;
    c.shadow(circle(x, y, rb), zTop, Colour(0x90000000), 0.45f, zTop * 0.3f);
    // Nickel sleeve entering the socket.
    cylinder(c, circle(x, y, rs), 0, zSleeve, Colour(0xff505357), Colour(0xffe2e4e6), x - rs, x + rs, y);
    // Moulded body with grip ribs.
    cylinder(c, circle(x, y, rb), zSleeve, zTop, body.darker(1.1f), body.brighter(0.25f), x - rb, x + rb, y);
    knurl(c, x, y, rb, zSleeve, zTop, 0.1f, 16, body.darker(1.6f));
    const float ty = y - lift(zTop);
    c.fill(circle(x, ty, rb), 0, c.radial(body.brighter(0.45f), x - rb * 0.45f, ty - rb * 0.5f, body.darker(0.5f), rb * 1.7f, 0));
    c.stroke(circle(x, ty, rb * 0.97f), 0, Colour(0x40ffffff), 0.2f);
    // Strain relief where the cable leaves the top.
    c.fill(circle(x, ty, 1.9f), 0, c.radial(body.darker(0.2f), x - 0.6f, ty - 0.7f, body.darker(1.2f), 2.6f, 0));
    c.stroke(circle(x, ty, 1.9f), 0, Colour(0x60000000), 0.2f);
}
} // namespace art700
