// The panel view's construction: the layout description becomes controls, lamps, meters, keys and
// jacks with their geometry projected once into view pixels, plus the hit tests and the one way a
// control changes its parameter.
#include "panel/PanelView700.h"

#include "engine/Jacks700.h"
#include "panel/MenuLook700.h"
#include "plugin/KalvexProcessor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
float num(const juce::var& rec, const char* key)
{
    return static_cast<float>(static_cast<double>(rec[key]));
}

const juce::Array<juce::var>& records(const juce::var& layout, const char* kind)
{
    static const juce::Array<juce::var> none;
    const auto* a = layout[kind].getArray();
    return a != nullptr ? *a : none;
}

juce::Rectangle<float> between(juce::Point<float> a, juce::Point<float> b)
{
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

} // namespace

PanelView700::PanelView700(KalvexProcessor& processor, const Assets700& artwork)
    : Ticker700(*this, When::always), proc(processor), assets(artwork),
      // The view is half the photograph's size: two photograph pixels to a view pixel.
      photos(artwork.background, artwork.background.isValid() && artwork.width >= 2
                                     ? float(artwork.background.getWidth()) / float(int(float(artwork.width) * 0.5f))
                                     : 2.0f)
{
    setSize(static_cast<int>(assets.width * 0.5f), static_cast<int>(assets.height * 0.5f));
    setOpaque(true);
    setWantsKeyboardFocus(true); // Escape cancels a carried cable or a pending learn
    photos.onReady = [this] { repaint(); };
    photos.spritesInUse = [this] { return spritesInUse(); };
    build();
    rebuildCables();
    lastTick = statStart = juce::Time::getMillisecondCounterHiRes();
    startTicking(30);
}

// The tile grid of the ropes follows the view's size (set once, from the artwork, in practice).
void PanelView700::resized()
{
    ropeTiles.setArea(getWidth(), getHeight());
}

PanelView700::~PanelView700()
{
    stopTicking();
    // Closed in the middle of a gesture: nothing the hand held may stay held.
    releaseHeldKey();
    if (pressed != nullptr && pressed->id == "adsr_manual")
        proc.holdManualGate(false);
    endGesture();
    finishNudge();
    cancelCarry();
    dismissMenusDrawnWith700(menuLook); // a learn menu still open would outlive its controls
    proc.history.end(); // what the hand did up to here is one step
}

void PanelView700::build()
{
    ctls.clear();
    leds.clear();
    meters.clear();
    keys.clear();
    jacks.clear();
    const juce::var& layout = assets.layout;
    const float s = mm();

    // What every record gives: its kind and id; a centre and a position count where the kind has them.
    auto start = [](int kind, const juce::var& r) {
        Ctl c;
        c.kind = kind;
        c.id = r["id"].toString();
        return c;
    };
    auto centre = [](Ctl& c, const juce::var& r) {
        c.x = num(r, "x");
        c.y = num(r, "y");
    };
    auto positions = [](Ctl& c, const juce::var& r) { c.steps = c.positions = static_cast<int>(r["positions"]); };
    // A vertical fader and a lever run along a column from y0 to y1; the hit area reaches 4 mm
    // past both ends and is measured at the height of the cap's top.
    auto column = [this](Ctl& c, const juce::var& r, float halfWidth) {
        c.x = num(r, "x");
        c.y0 = num(r, "y0");
        c.y1 = num(r, "y1");
        c.hit = between(P(c.x - halfWidth, c.y0 - 4, 6), P(c.x + halfWidth, c.y1 + 4, 0));
    };
    // Buttons send commands and are never bound to a parameter.
    auto add = [this](Ctl c) {
        c.param = c.kind == Button ? -1 : findPanelParam700(c.id.toRawUTF8());
        if (c.param >= 0 && c.param < kNumPanelParams700)
            c.source = proc.panelValues()[static_cast<size_t>(c.param)];
        c.bender = c.id == "kb_bender";
        ctls.push_back(c);
    };

    for (const auto& r : records(layout, "knobs"))
    {
        auto c = start(Knob, r);
        centre(c, r);
        c.d = num(r, "d");
        c.steps = static_cast<int>(r["steps"]);
        c.a0 = num(r, "a0");
        c.a1 = num(r, "a1");
        c.size = r["size"].toString();
        const float side = c.d * s + 2.0f * (c.size == "KF" ? 1.0f : 3.0f);
        c.hit = juce::Rectangle<float>(side, side).withCentre(P(c.x, c.y, 6));
        add(c);
    }
    // Fine knobs sit on the pitch knobs they share a centre with: first in line for the mouse.
    std::stable_sort(ctls.begin(), ctls.end(),
                     [](const Ctl& a, const Ctl& b) { return a.size == "KF" && b.size != "KF"; });

    for (const auto& r : records(layout, "sliders"))
    {
        auto c = start(Slider, r);
        c.horiz = static_cast<bool>(r["horiz"]);
        if (c.horiz)
        {
            c.x0 = num(r, "x0");
            c.x1 = num(r, "x1");
            c.y = num(r, "y");
            c.hit = between(P(c.x0 - 5, c.y - 4, 6), P(c.x1 + 5, c.y + 4, 0));
        }
        else
            column(c, r, 4.6f);
        add(c);
    }

    for (const auto& r : records(layout, "switches"))
    {
        auto c = start(Switch, r);
        centre(c, r);
        positions(c, r);
        c.length = num(r, "length");
        c.vertical = r["orient"].toString() == "v";
        const float along = c.length * 0.5f + 1.5f, across = 3.4f;
        const float dx = c.vertical ? across : along, dy = c.vertical ? along : across;
        c.hit = between(P(c.x - dx, c.y - dy, 3), P(c.x + dx, c.y + dy, 0));
        add(c);
    }

    for (const auto& r : records(layout, "levers"))
    {
        auto c = start(Lever, r);
        column(c, r, 3.6f);
        positions(c, r);
        add(c);
    }

    for (const auto& r : records(layout, "toggles"))
    {
        auto c = start(Toggle, r);
        centre(c, r);
        positions(c, r);
        c.sideways = r["lpos"].toString() == "horizontal";
        c.hit = juce::Rectangle<float>(8 * s, 9 * s).withCentre(P(c.x, c.y, 4));
        add(c);
    }

    for (const auto& r : records(layout, "buttons"))
    {
        auto c = start(Button, r);
        centre(c, r);
        c.shape = r["shape"].toString();
        c.color = r["color"].toString();
        const float w = num(r, "w"), h = num(r, "h");
        c.size = c.shape + "_" + c.color + "_" + juce::String(juce::roundToInt(w * 10.0f));
        c.hit = juce::Rectangle<float>((w + 2) * s, (h + 2) * s).withCentre(P(c.x, c.y, 3));
        add(c);
    }

    for (const auto& r : records(layout, "leds"))
    {
        const auto id = r["id"].toString();
        leds.push_back({id, P(num(r, "x"), num(r, "y"), 1.4f),
                        juce::Colour(r["color"].toString() == "green" ? 0xff3ee020u : 0xffff2a18u), ledTap(id)});
    }

    for (const auto& r : records(layout, "meters"))
        meters.push_back({r["id"].toString(), num(r, "x"), num(r, "y"), num(r, "w"), num(r, "h")});

    const juce::var keyEdges = layout["cabinets"]["keys"];
    const float ky0 = num(keyEdges, "y0"), ky1 = num(keyEdges, "y1");
    const float blackBottom = ky0 + 0.62f * (ky1 - ky0);
    for (const bool black : {false, true})
        for (const auto& r : records(layout, "keylist"))
        {
            if (static_cast<bool>(r["black"]) != black)
                continue;
            const float z = black ? 21.0f : 11.0f, bottom = black ? blackBottom : ky1;
            const float x0 = num(r, "x0") + 0.4f, x1 = num(r, "x1") - 0.4f;
            KeyV k;
            k.i = static_cast<int>(r["i"]);
            k.black = black;
            const auto a = P(x0, ky0, z), c = P(x1, bottom, z);
            k.outline.startNewSubPath(a);
            k.outline.lineTo(P(x1, ky0, z));
            k.outline.lineTo(c);
            k.outline.lineTo(P(x0, bottom, z));
            k.outline.closeSubPath();
            k.box = between(a, c);
            keys.push_back(k);
        }

    for (int j = 0; j < jk700::kNumJacks; ++j)
        jacks.push_back({j, P(jk700::jacks[j].x, jk700::jacks[j].y, 3),
                         P(jk700::jacks[j].x, jk700::jacks[j].y, assets.topZ)});

    paintOrder.clear();
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < ctls.size(); ++i)
        {
            const bool knob = ctls[i].kind == Knob, fine = knob && ctls[i].size == "KF";
            if ((pass == 0 && knob && !fine) || (pass == 1 && fine) || (pass == 2 && !knob))
                paintOrder.push_back(static_cast<int>(i));
        }

    // The first tick after a build repaints every item once.
    ctlKeys.assign(ctls.size(), INT_MIN);
    ledKeys.assign(leds.size(), INT_MIN);
    meterKeys.assign(meters.size(), INT_MIN);
    keyKeys.assign(keys.size(), INT_MIN);
    dirtyRects.ensureStorageAllocated(static_cast<int>(ctls.size() + leds.size() + keys.size() + 8));
}

const PanelView700::Ctl* PanelView700::controlAt(juce::Point<float> p) const
{
    for (const auto& c : ctls)
    {
        if (!c.hit.contains(p))
            continue;
        if (c.kind == Knob && c.hit.getCentre().getDistanceFrom(p) > c.hit.getWidth() * 0.5f)
            continue;
        return &c;
    }
    return nullptr;
}

int PanelView700::jackAt(juce::Point<float> p) const
{
    const float s = mm();
    for (const auto& j : jacks)
        if (j.socket.getDistanceFrom(p) < 5.4f * s || j.plugTop.getDistanceFrom(p) < 3.0f * s)
            return j.jack;
    return -1;
}

int PanelView700::keyAt(juce::Point<float> p) const
{
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        if (k->outline.contains(p))
            return k->i;
    return -1;
}

void PanelView700::setParam(const Ctl& c, float v)
{
    if (c.param < 0)
        return;
    if (auto* p = proc.parameter(panelParam700(c.param).id))
        p->setValueNotifyingHost(p->convertTo0to1(v));
}

float PanelView700::value(const Ctl& c) const
{
    if (c.source != nullptr)
        return c.source->load(std::memory_order_relaxed);
    if (c.param < 0 || c.param >= kNumPanelParams700)
        return 0.0f;
    const auto* v = proc.panelValues()[static_cast<size_t>(c.param)];
    return v != nullptr ? v->load(std::memory_order_relaxed) : 0.0f;
}
