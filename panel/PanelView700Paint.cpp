// Painting the panel: only the clip's part of the photograph, then what lights (lamps, VU needles,
// held keys), every control's sprite at its value, the cables, and the readout of the control
// being turned. Items outside the grown clip are skipped.
#include "panel/PanelView700.h"

#include "panel/PanelFont700.h"
#include "state/ValueText700.h"
#include "plugin/KalvexProcessor.h"

#include <cmath>
#include <cstdio>

namespace
{
// Where t (0..1) puts a control that has n positions or a travel between two ends: a control with
// one position, or ends that coincide, stays at its first place instead of dividing by zero.
float fractionOf(int k, int n)
{
    return n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
}

int positionOf(float v, int n)
{
    return juce::jlimit(0, juce::jmax(0, n - 1), juce::roundToInt(v));
}

const juce::Colour kPanelDark(0xff0e0e0f);
} // namespace

PanelView700::LedTap PanelView700::ledTap(const juce::String& id)
{
    using D = EngineDisplay700;
    struct Pair { const char* over; const char* sig; int overLevel; int sigLevel; };
    static const Pair pairs[] = {{"vcf1_over", "vcf1_sig", D::kVcf1Overload, D::kVcf1Signal},
                                 {"vcf2_over", "vcf2_sig", D::kVcf2Overload, D::kVcf2Signal},
                                 {"vca1_over", "vca1_sig", D::kVca1Overload, D::kVca1Signal},
                                 {"vca2_over", "vca2_sig", D::kVca2Overload, D::kVca2Signal}};
    for (const auto& p : pairs)
    {
        if (id == p.over)
            return {LedTap::Level, p.overLevel};
        if (id == p.sig)
            return {LedTap::Signal, p.sigLevel, p.overLevel};
    }
    struct Single { const char* id; int level; bool limited; };
    static const Single singles[] = {{"rm_sig", D::kRingSignal, true}, {"ef", D::kEnvFollower, false},
                                     {"lfo1", D::kLfo1, false},        {"lfo2", D::kLfo2, false},
                                     {"pshaper", D::kPulseShaper, false}, {"seq_clock", D::kSeqClock, false}};
    for (const auto& s : singles)
        if (id == s.id)
            return {s.limited ? LedTap::Limited : LedTap::Level, s.level};
    if (id == "power")
        return {LedTap::Lit};
    if (id == "seq_start")
        return {LedTap::Running};
    if (id == "seq_stop")
        return {LedTap::Stopped};
    if (id.startsWith("step"))
        return {LedTap::Step, id.substring(4).getIntValue() - 1};
    if (id.startsWith("ser_") && id.length() == 5)
        return {LedTap::Channel, static_cast<int>(id.getLastCharacter() - 'a')};
    return {};
}

float PanelView700::ledLevel(const LedTap& tap) const
{
    const auto& pub = proc.display();
    if (pub.power.load(std::memory_order_relaxed) == 0)
        return 0.0f;
    auto level = [&pub](int k) { return pub.level[k].load(std::memory_order_relaxed); };
    auto lit = [](bool on) { return on ? 1.0f : 0.0f; };
    switch (tap.kind)
    {
        case LedTap::Level: return level(tap.a);
        case LedTap::Limited: return juce::jmin(level(tap.a), 1.0f);
        // The green lamp goes dark while the red one next to it is lit.
        case LedTap::Signal: return level(tap.b) <= 0.5f ? juce::jmin(level(tap.a), 1.0f) : 0.0f;
        case LedTap::Lit: return 1.0f;
        case LedTap::Running: return lit(pub.running.load(std::memory_order_relaxed) != 0);
        case LedTap::Stopped: return lit(pub.running.load(std::memory_order_relaxed) == 0);
        case LedTap::Step: return lit(tap.a == pub.currentStep.load(std::memory_order_relaxed));
        case LedTap::Channel: return lit(tap.a == pub.currentChannel.load(std::memory_order_relaxed));
        case LedTap::Dark:
        default: return 0.0f;
    }
}

float PanelView700::ledAmount(const juce::String& id) const
{
    return ledLevel(ledTap(id));
}

float PanelView700::bendInUse() const
{
    return proc.display().bender.load(std::memory_order_relaxed);
}

bool PanelView700::keyHeld(const KeyV& k) const
{
    const int note = 36 + k.i;
    return note >= 0 && note < 128 && proc.display().heldKeys[note].load(std::memory_order_relaxed) != 0;
}

float PanelView700::meterDb(const MeterV& m) const
{
    const int side = m.id == "vu_l" ? EngineDisplay700::kMeterL : EngineDisplay700::kMeterR;
    const float level = proc.display().level[side].load(std::memory_order_relaxed);
    return juce::jmax(-60.0f, 20.0f * std::log10(juce::jmax(level, 0.0001f)));
}

juce::Rectangle<float> PanelView700::meterWindow(const MeterV& m) const
{
    const float left = m.x - m.w * 0.5f + 0.5f, top = m.y - m.h * 0.5f + 0.5f;
    const auto a = P(left, top, 0.6f), b = P(left + m.w - 1.0f, top + m.h - 1.0f, 0.6f);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

void PanelView700::paint(juce::Graphics& g)
{
    const auto clip = g.getClipBounds().getIntersection(getLocalBounds());
    // Device pixels per view pixel: the window's zoom and the display's scale together.
    const float device = g.getInternalContext().getPhysicalPixelScaleFactor();
    photos.prepare(device, moving);
    if (!moving)
    {
        // A glide picks the port's area into a picture of its size: made now, not in its first
        // frame. The whole port, wherever the panel stands in it, so that every view keeps one size.
        auto* parent = getParentComponent();
        const auto port = parent != nullptr ? getLocalArea(parent, parent->getLocalBounds().toFloat())
                                            : getLocalBounds().toFloat();
        photos.keepForMotion(int(std::ceil(port.getWidth() * device)) + 2, int(std::ceil(port.getHeight() * device)) + 2);
    }
    paintScale = device;
    if (moving && debugPaint)
        countGlideFrame();
    if (!photos.isValid())
    {
        g.fillAll(kPanelDark);
        return;
    }
    // At the cache's own scale every picture is a copy of whole pixels; drawn scaled (a glide, or
    // while the new scale is prepared) the cheapest filter keeps frames coming.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    devicePixels.attach(g);
    paintBackground(g, clip, device);

    const float s = mm();
    const auto cull = clip.toFloat().expanded(10 * s, 14 * s);
    paintLeds(g, cull);
    paintMeters(g);
    paintHeldKeys(g);
    for (const int i : paintOrder)
        if (ctls[size_t(i)].hit.intersects(cull))
            paintControl(g, ctls[size_t(i)]);
    paintCables(g, cull);

    if (dropTarget >= 0 && dropTarget < static_cast<int>(jacks.size()))
    {
        g.setColour(juce::Colour(0xd9ffc040));
        const float r = 6 * s;
        g.drawEllipse(juce::Rectangle<float>(2 * r, 2 * r).withCentre(jacks[size_t(dropTarget)].socket), 2.0f);
    }

    if (const Ctl* shown = readoutControl(); shown != nullptr && drawsReadout)
        paintReadout(g, *shown);
    devicePixels.detach();
}

const PanelView700::Ctl* PanelView700::readoutControl() const
{
    const Ctl* shown = (active != nullptr && moved) ? active : (readoutTicks > 0 ? hover : nullptr);
    return shown != nullptr && shown->param >= 0 && (shown->kind == Knob || shown->kind == Slider) ? shown : nullptr;
}

void PanelView700::paintBackground(juce::Graphics& g, juce::Rectangle<int> clip, float device) const
{
    // The cache's pixel (x, y) covers view pixels from (x, y) / scale: drawn there, the whole
    // transform is a translation and the clip's part of it is copied. At another scale (a glide,
    // or while the new scale is prepared) the clip's part of the cache is picked nearest at the
    // device scale first, and then copied the same way.
    const bool exact = std::abs(device / photos.scale() - 1.0f) < 1.0e-3f;
    const auto picture = exact ? photos.image() : photos.nearestArea(clip, device);
    const auto topLeft = exact ? juce::Point<float>() : clip.toFloat().getPosition();
    if (devicePixels.isAttached())
    {
        devicePixels.drawImage(picture, topLeft, devicePixels.clipBounds());
        return;
    }
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(clip);
    g.setOpacity(1.0f);
    g.drawImageTransformed(picture, juce::AffineTransform::scale(1.0f / (exact ? photos.scale() : device))
                                        .translated(topLeft));
}

void PanelView700::drawSprite(juce::Graphics& g, const Sprite700& sprite, juce::Point<float> pos, int frame,
                              float size) const
{
    if (!sprite.image.isValid())
        return;
    // Drawn at the cache's scale, a frame is copied; at another (in motion) it is picked nearest
    // at the device scale first, and then copied.
    const bool exact = std::abs(paintScale / photos.scale() - 1.0f) < 1.0e-3f;
    const float cs = exact ? photos.scale() : paintScale, k = 0.5f * size;
    // The frame's corner on a whole pixel of the cache, the same grid the photograph lies on.
    const float left = std::round((pos.x - sprite.anchorX * k) * cs) / cs;
    const float top = std::round((pos.y - sprite.anchorY * k) * cs) / cs;
    const int edge = sprite.frames >= 2 ? sprite.size : 0;
    const float w = float(edge > 0 ? edge : sprite.image.getWidth()) * k;
    const float h = float(edge > 0 ? edge : sprite.image.getHeight()) * k;
    // Narrowed to the sprite's own area first, the renderer works on a few rectangles of the
    // clip only, and a sprite outside every one of them costs nothing.
    const auto covered = juce::Rectangle<float>(left, top, w, h).expanded(1.0f / cs).getSmallestIntegerContainer();
    if (devicePixels.isAttached())
    {
        const auto inDevice = juce::Rectangle<float>(devicePixels.toDevice(covered.getTopLeft().toFloat()),
                                                     devicePixels.toDevice(covered.getBottomRight().toFloat()))
                                  .getSmallestIntegerContainer();
        if (inDevice.intersects(devicePixels.clipBounds()))
            if (const auto picture = exact ? photos.sprite(sprite, frame, size) : photos.nearestSprite(sprite, frame, size, cs);
                picture.isValid())
                devicePixels.drawImage(picture, {left, top}, inDevice);
        return;
    }
    if (!g.clipRegionIntersects(covered))
        return;
    const auto picture = exact ? photos.sprite(sprite, frame, size) : photos.nearestSprite(sprite, frame, size, cs);
    if (!picture.isValid())
        return;
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(covered);
    g.setOpacity(1.0f); // whatever colour was set last, the picture is drawn whole
    g.drawImageTransformed(picture, juce::AffineTransform::scale(1.0f / cs).translated(left, top));
}

void PanelView700::setMoving(bool now)
{
    if (moving == now)
        return;
    moving = now;
    if (moving)
        glide = {};
    if (!moving)
    {
        if (debugPaint && glide.frames > 1)
        {
            const double span = glide.last - glide.first;
            std::printf("glide: %d frames in %.0f ms, mean interval %.1f ms, worst %.1f ms\n", glide.frames, span,
                        span / (glide.frames - 1), glide.worst);
            std::fflush(stdout);
        }
        repaint(); // drawn once more at the scale it stopped at, which prepares that scale
    }
}

void PanelView700::countGlideFrame() const
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (glide.frames++ == 0)
        glide.first = now;
    else
        glide.worst = juce::jmax(glide.worst, now - glide.last);
    glide.last = now;
}

void PanelView700::paintLeds(juce::Graphics& g, juce::Rectangle<float> cull) const
{
    const float r = 3.6f * mm();
    for (const auto& led : leds)
    {
        if (!cull.contains(led.pos))
            continue;
        const float a = ledLevel(led.tap);
        if (a <= 0.01f)
            continue;
        g.setGradientFill(juce::ColourGradient(led.colour.withAlpha(juce::jlimit(0.0f, 1.0f, 0.55f * a)), led.pos,
                                               led.colour.withAlpha(0.0f), led.pos.translated(r, 0), true));
        g.fillEllipse(juce::Rectangle<float>(2 * r, 2 * r).withCentre(led.pos));
        auto lighten = [](juce::uint8 c) { return static_cast<juce::uint8>(255 - (255 - c) * 0.625f); };
        const juce::Colour core(lighten(led.colour.getRed()), lighten(led.colour.getGreen()),
                                lighten(led.colour.getBlue()));
        g.setColour(core.withAlpha(juce::jlimit(0.0f, 1.0f, a)));
        g.fillEllipse(juce::Rectangle<float>(0.4f * r, 0.4f * r).withCentre(led.pos));
    }
}

void PanelView700::paintMeters(juce::Graphics& g) const
{
    const float s = mm();
    for (const auto& m : meters)
    {
        const float left = m.x - m.w * 0.5f + 0.5f, top = m.y - m.h * 0.5f + 0.5f;
        const auto pivot = P(left + (m.w - 1) * 0.5f, top + 1.18f * (m.h - 1), 0.6f);
        // Full scale is +3 dB; the needle swings 48 degrees either side of vertical.
        const float v = juce::jlimit(0.0f, 1.0f, std::pow(10.0f, meterDb(m) / 20.0f) / 1.4125f);
        const float angle = juce::degreesToRadians(v * 96.0f - 48.0f);
        const float length = (m.h - 1) * 0.98f * 0.86f * s;
        const auto tip = pivot + juce::Point<float>(std::sin(angle) * length, -std::cos(angle) * assets.cosT * length);
        const auto base = pivot + (tip - pivot) * 0.36f;

        juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(meterWindow(m).toNearestInt());
        g.setColour(juce::Colour(0x40000000));
        g.drawLine({base.translated(2, 2), tip.translated(2, 2)}, 1.6f);
        g.setColour(juce::Colour(0xff141414));
        g.drawLine({base, tip}, 1.3f);
    }
}

void PanelView700::paintHeldKeys(juce::Graphics& g) const
{
    for (const auto& k : keys)
    {
        if (!keyHeld(k))
            continue;
        g.setColour(juce::Colour(k.black ? 0x1fffffffu : 0x2e000000u));
        g.fillPath(k.outline);
        g.setColour(juce::Colour(0x8cff8a3c));
        g.strokePath(k.outline, juce::PathStrokeType(1.4f));
    }
}

void PanelView700::paintControl(juce::Graphics& g, const Ctl& c) const
{
    if (const auto at = spriteOf(c); at.sprite != nullptr)
        drawSprite(g, *at.sprite, at.pos, at.frame);
}

PanelView700::SpriteAt PanelView700::spriteOf(const Ctl& c) const
{
    const float v = value(c);
    switch (c.kind)
    {
        case Knob:
        {
            const auto sheet = assets.knobs.find(c.size);
            if (sheet == assets.knobs.end())
                return {};
            const bool fine = c.size == "KF";
            const float t = c.steps < 1 ? v : juce::jlimit(0.0f, 1.0f, c.steps > 1 ? v / float(c.steps - 1) : 0.0f);
            const float angle = fine ? v * 300.0f - 150.0f : c.a0 + (c.a1 - c.a0) * t;
            const int frames = juce::jmax(1, sheet->second.frames);
            const int frame = ((juce::roundToInt(frames * angle / 360.0f) % frames) + frames) % frames;
            // A fine knob stands on top of the pitch knob it shares a centre with.
            return {&sheet->second, P(c.x, c.y, fine ? 7.2f : 0.0f), frame};
        }
        case Slider:
        {
            const float t = c.bender ? juce::jlimit(0.0f, 1.0f, bendInUse() * 0.5f + 0.5f) : v;
            if (c.horiz)
                return {&assets.faderH, P(c.x0 + (c.x1 - c.x0) * t, c.y, 0), 0};
            return {&assets.faderV, P(c.x, c.y1 - (c.y1 - c.y0) * t, 0), 0};
        }
        case Switch:
        {
            const float travel = c.length - 4.0f;
            const float f = fractionOf(positionOf(v, c.positions), c.positions);
            if (c.vertical)
                return {&assets.nubV, P(c.x, c.y - travel / 2 + f * travel, 0), 0};
            return {&assets.nubH, P(c.x - travel / 2 + f * travel, c.y, 0), 0};
        }
        case Lever:
        {
            const float f = fractionOf(positionOf(v, c.positions), c.positions);
            return {&assets.lever, P(c.x, c.y0 + f * (c.y1 - c.y0), 0), 0};
        }
        case Toggle:
        {
            const int k = juce::roundToInt(v);
            const Sprite700* bat = nullptr;
            if (c.positions == 3)
                bat = k == 0 ? &assets.batUp : k == 2 ? &assets.batDown : &assets.batMid;
            else if (c.sideways)
                bat = k == 0 ? &assets.batLeft : &assets.batRight;
            else
                bat = k == 0 ? &assets.batUp : &assets.batDown;
            return {bat, P(c.x, c.y, 0), 0};
        }
        case Button:
        {
            // An unpressed button is part of the photograph.
            if (&c != pressed)
                return {};
            const auto cap = assets.buttons.find(c.size);
            if (cap != assets.buttons.end())
                return {&cap->second, P(c.x, c.y, 0), 0};
            return {};
        }
        default:
            return {};
    }
}

std::vector<PhotoCache700::SpriteUse> PanelView700::spritesInUse() const
{
    // Every control's frame as it stands, and every plug's, whether in view or not: a glide to
    // another part of the panel then finds them ready.
    std::vector<PhotoCache700::SpriteUse> uses;
    uses.reserve(ctls.size() + assets.plugs.size());
    for (const auto& c : ctls)
        if (const auto at = spriteOf(c); at.sprite != nullptr)
            uses.push_back({at.sprite, at.frame, 1.0f});
    for (const auto& plug : assets.plugs)
        uses.push_back({&plug.second, 0, 1.0f});
    return uses;
}

juce::Rectangle<float> PanelView700::visibleArea() const
{
    // The part of the panel its viewport shows now; the whole panel when it stands alone.
    const auto whole = getLocalBounds().toFloat();
    if (auto* parent = getParentComponent())
        return getLocalArea(parent, parent->getLocalBounds().toFloat()).getIntersection(whole);
    return whole;
}

namespace
{
struct ReadoutText
{
    juce::String name, value;
    juce::Font nameFont, valueFont;
};

ReadoutText readoutText(const PanelView700::Ctl& c, float v, const PanelValues700& values)
{
    return {juce::String(panelParam700(c.param).name).toUpperCase(), formatPanel700(c.param, v, &values),
            col700::font(11.0f, true), col700::font(13.0f, true)};
}
} // namespace

juce::String PanelView700::readoutName(const Ctl& c) const
{
    return c.param >= 0 ? readoutText(c, value(c), proc.panelValues()).name : juce::String();
}

juce::String PanelView700::readoutValue(const Ctl& c) const
{
    return c.param >= 0 ? readoutText(c, value(c), proc.panelValues()).value : juce::String();
}

juce::Rectangle<float> PanelView700::readoutArea(const Ctl& c) const
{
    if (c.param < 0)
        return {};
    const auto text = readoutText(c, value(c), proc.panelValues());
    const float textWidth = juce::jmax(text.nameFont.getStringWidthFloat(text.name),
                                       text.valueFont.getStringWidthFloat(text.value));
    const auto area = visibleArea();
    const float w = juce::jmin(textWidth + 22.0f, area.getWidth() - 8.0f);
    const float h = juce::jmin(40.0f, area.getHeight() - 8.0f);
    // Centred above the control, ending 4 pixels above its hit area, kept inside what is seen.
    float x = c.hit.getCentreX() - w / 2, y = c.hit.getY() - 44.0f;
    x = juce::jmax(area.getX() + 4.0f, juce::jmin(x, area.getRight() - 4.0f - w));
    y = juce::jmax(area.getY() + 4.0f, juce::jmin(y, area.getBottom() - 4.0f - h));
    return {x, y, juce::jmax(0.0f, w), juce::jmax(0.0f, h)};
}

void PanelView700::paintReadout(juce::Graphics& g, const Ctl& c) const
{
    const auto text = readoutText(c, value(c), proc.panelValues());
    const auto box = readoutArea(c);
    g.setColour(juce::Colour(0xf0161617));
    g.fillRoundedRectangle(box, 5.0f);
    g.setColour(juce::Colour(0xff3a3a3d));
    g.drawRoundedRectangle(box, 5.0f, 1.0f);
    g.setFont(text.nameFont);
    g.setColour(juce::Colour(0xffb9b6ad));
    g.drawText(text.name, juce::Rectangle<float>(box.getX(), box.getY() + 2, box.getWidth(), 20),
               juce::Justification::centred, true);
    g.setFont(text.valueFont);
    g.setColour(juce::Colours::white);
    g.drawText(text.value, juce::Rectangle<float>(box.getX(), box.getY() + 18, box.getWidth(), 22),
               juce::Justification::centred, true);
}
