// The panel's 30 Hz tick. Nothing tells the view that a value changed: it compares each drawn
// item's quantised state with what it drew last (4000 steps for a control, eight brightness steps
// for a lamp, 2/3 dB for a needle) and repaints only the merged rectangles of what changed.
#include "panel/PanelView700.h"

#include "plugin/KalvexProcessor.h"

#include <cmath>
#include <cstdio>

int PanelView700::controlKey(const Ctl& c) const
{
    if (c.kind == Button)
        return &c == pressed ? 1 : 0;
    if (c.bender)
        return juce::roundToInt(bendInUse() * 1000.0f);
    return c.param < 0 ? 0 : juce::roundToInt(value(c) * 4000.0f);
}

void PanelView700::collectChanges(juce::RectangleList<int>& dirty)
{
    const float s = mm();
    auto add = [&dirty](juce::Rectangle<float> r) { dirty.addWithoutMerging(r.getSmallestIntegerContainer()); };

    for (size_t i = 0; i < ctls.size(); ++i)
    {
        const int key = controlKey(ctls[i]);
        if (key == ctlKeys[i])
            continue;
        ctlKeys[i] = key;
        auto area = ctls[i].hit.expanded(4 * s);
        if (ctls[i].kind == Knob)
            area = area.withTop(area.getY() - 6 * s); // the knob's body stands above its axis
        add(area);
        ++statCtl;
    }

    for (size_t i = 0; i < leds.size(); ++i)
    {
        // A lamp at or below 0.01 is not drawn at all: that is its own step, so one that dims
        // from a glimmer to dark is repainted dark.
        const float a = ledLevel(leds[i].tap);
        const int key = a <= 0.01f ? -1 : static_cast<int>(a * 8.0f);
        if (key == ledKeys[i])
            continue;
        ledKeys[i] = key;
        add(juce::Rectangle<float>(8 * s, 8 * s).withCentre(leds[i].pos));
        ++statLed;
    }

    for (size_t i = 0; i < meters.size(); ++i)
    {
        const int key = static_cast<int>(1.5f * meterDb(meters[i]));
        if (key == meterKeys[i])
            continue;
        meterKeys[i] = key;
        const auto& m = meters[i];
        const auto a = P(m.x - m.w / 2, m.y - m.h / 2, 0), b = P(m.x + m.w / 2, m.y + m.h / 2, 0);
        add(juce::Rectangle<float>(a, b).expanded(2.0f));
        ++statMeter;
    }

    for (size_t i = 0; i < keys.size(); ++i)
    {
        const int key = keyHeld(keys[i]) ? 1 : 0;
        if (key == keyKeys[i])
            continue;
        keyKeys[i] = key;
        add(keys[i].box.expanded(3.0f));
        ++statKey;
    }
}

void PanelView700::timerCallback()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    const auto dt = static_cast<float>((now - lastTick) / 1000.0);
    lastTick = now;

    if (nudgeTicks > 0 && --nudgeTicks == 0)
        finishNudge();

    dirtyRects.clear();
    collectChanges(dirtyRects);
    stepRopes(dt, dirtyRects);

    if (readoutTicks > 0 && --readoutTicks == 0)
    {
        dirtyRects.clear();
        dirtyRects.add(getLocalBounds());
    }

    dirtyRects.consolidate();
    const auto bounds = getLocalBounds();
    for (auto r : dirtyRects)
    {
        r = r.getIntersection(bounds);
        if (!r.isEmpty())
            repaint(r);
    }
    countStatistics(dirtyRects);
}

void PanelView700::countStatistics(const juce::RectangleList<int>& dirty)
{
    const auto bounds = getLocalBounds();
    for (const auto& r : dirty)
    {
        const auto shown = r.getIntersection(bounds);
        if (shown.isEmpty())
            continue;
        ++statRects;
        statPixels += double(shown.getWidth()) * shown.getHeight();
    }
    if (++statTicks < 80)
        return;
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (debugPaint)
    {
        // Per real second: 80 ticks at 30 Hz are about 2.7 s, and a busy message thread stretches them.
        const double secs = juce::jmax(0.001, (now - statStart) / 1000.0);
        std::printf("paint: %d rects, %.0f kpx/s; ctl %d led %d meter %d key %d\n",
                    static_cast<int>(std::lround(statRects / secs)), statPixels / secs / 1000.0, statCtl, statLed,
                    statMeter, statKey);
        std::fflush(stdout);
    }
    statRects = statCtl = statLed = statMeter = statKey = statTicks = 0;
    statPixels = 0.0;
    statStart = now;
}

void PanelView700::holdReadout(const Ctl* c, int ticks)
{
    hover = c;
    readoutTicks = juce::jmax(0, ticks);
    repaint();
}
