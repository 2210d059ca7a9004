/*
 * Turns a requested view or a scroll into a target zoom and offset, then moves the panel view
 * there. Three sets of values carry this: the targets, the current zoom and offset that ease
 * towards them, and the shown offset rounded for the screen. showView, scrollBy and resized set
 * targets, the timer or settle() brings the current values to them, and apply() alone hands the
 * result to the view as its transform.
 */
#include "editor/PanelPort700.h"

#include "panel/PanelView700.h"

#include <cmath>

PanelPort700::PanelPort700(PanelView700& v) : view(v)
{
    view.onScroll = [this](float dy) { scrollBy(dy); };
}

// The view is held by reference and written to here, so it must outlive the port. Its scroll
// callback captures this port and has to be cleared before the port goes.
PanelPort700::~PanelPort700()
{
    stopTimer();
    view.onScroll = nullptr;
}

float PanelPort700::place(float wanted, float panelSize, float portSize, float z)
{
    const float scaled = panelSize * z;
    // Returning here also keeps the limits below in order. A panel 1000 wide at zoom 0.5 in a port
    // of 700 gets offset 100; one 2000 wide at zoom 1 may lie anywhere from -1300 to 0.
    if (scaled <= portSize)
        return (portSize - scaled) * 0.5f;
    return juce::jlimit(portSize - scaled, 0.0f, wanted);
}

void PanelPort700::showView(int index, bool animate)
{
    const auto& assets = Assets700::get();
    const juce::var rect = assets.layout["views"][kViewNames[juce::jlimit(0, 3, index)]];
    const auto* numbers = rect.getArray();
    if (numbers == nullptr || numbers->size() < 4)
        return;
    // A missing, short or non-numeric entry returns before any target changes, so the present
    // framing stays.
    for (int i = 0; i < 4; ++i)
        if (!(*numbers)[i].isDouble() && !(*numbers)[i].isInt() && !(*numbers)[i].isInt64())
            return;
    const float x0 = float(double((*numbers)[0])), y0 = float(double((*numbers)[1]));
    const float w = float(double((*numbers)[2])) - x0, h = float(double((*numbers)[3])) - y0;

    // The region's size in view pixels at zoom 1, its height foreshortened by cosT. The floor of 1
    // keeps an empty region from causing a division by zero below.
    const float sw = juce::jmax(w * assets.pxmm * 0.5f, 1.0f);
    const float sh = juce::jmax(h * assets.cosT * assets.pxmm * 0.5f, 1.0f);
    const float pw = float(getWidth()), ph = float(getHeight());
    // The tighter axis decides, so the whole region fits: ratios 1.2 and 0.75 give 0.75. The lower
    // limit also keeps a port without a size from producing zoom 0.
    float z = juce::jmin(pw / sw, ph / sh);
    z = z < 0.2f ? 0.2f : juce::jmin(z, 1.6f);

    const auto centre = assets.panelToView(x0 + w / 2, y0 + h / 2, 0);
    targetZoom = z;
    // Puts the region's centre in the middle of the port: width 1200, zoom 0.75 and centre 1000
    // give 600 - 750 = -150. place() then shifts it if that would uncover an edge.
    targetX = place(pw / 2 - z * centre.x, float(view.getWidth()), pw, z);
    targetY = place(ph / 2 - z * centre.y, float(view.getHeight()), ph, z);
    if (animate)
    {
        // Paired with setMoving(false) in stop(). The glide starts from the current zoom and
        // offset, so a new view chosen midway turns from there without a jump.
        view.setMoving(true);
        startTimerHz(60);
    }
    else
        stop();
}

// Moves the target, not the current offset, and jumps to it: a scroll during a glide ends the
// glide at its destination plus dy.
void PanelPort700::scrollBy(float dy)
{
    targetX = place(targetX, float(view.getWidth()), float(getWidth()), targetZoom);
    targetY = place(targetY + dy, float(view.getHeight()), float(getHeight()), targetZoom);
    stop();
}

void PanelPort700::resized()
{
    // Keeps the zoom and only fits the offsets to the new size. A running glide is not stopped
    // here; its next tick finds nothing left to cover and calls stop().
    targetX = place(targetX, float(view.getWidth()), float(getWidth()), targetZoom);
    targetY = place(targetY, float(view.getHeight()), float(getHeight()), targetZoom);
    settle();
}

void PanelPort700::timerCallback()
{
    // Each tick covers 22% of what remains, so 100 pixels become 78, then about 61, and fall below
    // half a pixel after 22 ticks. Easing alone never quite arrives, so stop() sets the exact
    // target.
    zoom += (targetZoom - zoom) * 0.22f;
    offsetX += (targetX - offsetX) * 0.22f;
    offsetY += (targetY - offsetY) * 0.22f;
    if (std::abs(targetZoom - zoom) < 0.001f && std::abs(targetX - offsetX) < 0.5f
        && std::abs(targetY - offsetY) < 0.5f)
    {
        stop();
        return;
    }
    apply();
}

void PanelPort700::stop()
{
    stopTimer();
    // The final transform is in place before the view hears that the movement is over, so it sees
    // the end scale.
    settle();
    view.setMoving(false);
}

void PanelPort700::settle()
{
    zoom = targetZoom;
    offsetX = targetX;
    offsetY = targetY;
    apply();
}

void PanelPort700::apply()
{
    // The photograph and the sprites are copied onto whole device pixels, so the renderer rounds
    // wherever they land, while the lamps, needles and cables are drawn where they are. The
    // view's origin put on a whole device pixel gives them all one grid.
    auto* top = getTopLevelComponent();
    float device = 1.0f; // device pixels per pixel of the top-level component
    // Without a window there is no peer, and the factor stays 1.
    if (auto* peer = getPeer())
        device = float(peer->getPlatformScaleFactor()) * top->getDesktopScaleFactor();
    if (!(device > 0.0f) || !std::isfinite(device))
        device = 1.0f;
    // With 1.5 device pixels per pixel, 10.3 becomes 15.45, rounds to 15 and returns as 10. Only
    // the shown offset is rounded; the glide goes on from the exact one, so rounding never
    // accumulates.
    const auto origin = top->getLocalPoint(this, juce::Point<float>(offsetX, offsetY)) * device;
    const auto snapped = juce::Point<float>(std::round(origin.x), std::round(origin.y)) / device;
    const auto shown = getLocalPoint(top, snapped);
    shownX = std::isfinite(shown.x) ? shown.x : offsetX;
    shownY = std::isfinite(shown.y) ? shown.y : offsetY;
    view.setTransform(juce::AffineTransform(zoom, 0, shownX, 0, zoom, shownY));
}

juce::Rectangle<int> PanelPort700::coveredByView(const juce::Component& within) const
{
    // The whole pixels of `within` that the opaque panel view paints over, none when it is not shown.
    if (view.getParentComponent() != this || !view.isVisible() || !isVisible())
        return {};
    const auto shown = within.getLocalArea(&view, view.getLocalBounds().toFloat())
                           .getIntersection(within.getLocalArea(this, getLocalBounds().toFloat()));
    // Rounds inwards, so a pixel covered only in part is left out and still gets the background:
    // edges 10.3 and 50.8 give 11 to 50.
    return juce::Rectangle<int>::leftTopRightBottom(int(std::ceil(shown.getX())), int(std::ceil(shown.getY())),
                                                    int(std::floor(shown.getRight())),
                                                    int(std::floor(shown.getBottom())));
}

void PanelPort700::paint(juce::Graphics& g)
{
    // Only what the panel leaves uncovered (the sides of a view narrower than the window).
    if (const auto covered = coveredByView(*this); !covered.isEmpty())
        g.excludeClipRegion(covered);
    g.fillAll(juce::Colour(0xff0e0e0f));
}
