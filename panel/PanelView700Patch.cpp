// Patching by hand: a press on a jack pulls a new cable out of it or picks up the plug last put in
// it, the plug follows the mouse on its rope, and the release plugs it into a jack that may take it
// or lets it fall away. The cable list is the processor's; the view only asks for a new one and
// redraws when told. Ropes swing until they settle; a rope at rest costs nothing.
#include "panel/PanelView700.h"

#include "engine/Jacks700.h"
#include "panel/CableRules700.h"
#include "plugin/KalvexProcessor.h"

#include <algorithm>

void PanelView700::cablePress(int jack, const juce::MouseEvent& e)
{
    auto list = proc.cablesSnapshot();
    const auto& mods = e.mods;
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isRightButtonDown())
    {
        // Clears the jack.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [jack](const Cable700& c) { return c.src == jack || c.dst == jack; }),
                   list.end());
        proc.setCables(std::move(list));
        return;
    }

    const auto plugged = std::find_if(list.rbegin(), list.rend(),
                                      [jack](const Cable700& c) { return c.src == jack || c.dst == jack; });
    const bool stack = mods.isShiftDown() && jk700::jacks[jack].kind != jk700::kInput;
    dragPos = e.position;
    if (plugged != list.rend() && !stack)
    {
        // The last plug put in this jack comes out; its other end stays where it is.
        pickedCable = *plugged;
        pickedIndex = static_cast<size_t>(std::distance(plugged, list.rend()) - 1);
        pickedUp = true;
        dragFrom = pickedCable.src == jack ? pickedCable.dst : pickedCable.src;
        dragColour = pickedCable.color;
        dragRope = Rope::hanging(jacks[size_t(dragFrom)].plugTop, dragPos,
                                 jacks[size_t(dragFrom)].plugTop.getDistanceFrom(dragPos) + 40.0f);
        for (const auto& view : cableViews)
            if (view.src == pickedCable.src && view.dst == pickedCable.dst)
            {
                dragRope = view.rope;
                if (pickedCable.src == jack)
                    dragRope.reverse(); // point 0 stays at the end that stays plugged
                break;
            }
        dragRope.curveInto(dragCurve, curveTolerance());
        dragging = true;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(pickedIndex));
        proc.setCables(std::move(list));
        return;
    }

    // A new cable, in the next colour of the round.
    pickedUp = false;
    dragFrom = jack;
    dragColour = cableColour700(colourCounter++);
    const auto top = jacks[size_t(jack)].plugTop;
    dragRope = Rope::hanging(top, dragPos, top.getDistanceFrom(dragPos) + 40.0f);
    dragRope.curveInto(dragCurve, curveTolerance());
    dragging = true;
}

void PanelView700::ringChanged(int before, int after)
{
    const float r = 6 * mm() + 3.0f;
    for (const int j : {before, after})
        if (j >= 0 && j < static_cast<int>(jacks.size()))
            repaint(juce::Rectangle<float>(2 * r, 2 * r).withCentre(jacks[size_t(j)].socket).getSmallestIntegerContainer());
}

void PanelView700::cableDrag(juce::Point<float> p)
{
    dragPos = p;
    const int jack = jackAt(p);
    const int target = connectCable700(dragFrom, jack, proc.cablesSnapshot()).src >= 0 ? jack : -1;
    if (target != dropTarget)
        ringChanged(std::exchange(dropTarget, target), target);
}

void PanelView700::plugCarried(Cable700 cable, std::vector<Cable700> list)
{
    auto rope = dragRope;
    rope.restLength = Rope::pluggedLength(jacks[size_t(cable.src)].plugTop, jacks[size_t(cable.dst)].plugTop);
    if (cable.src != dragFrom)
        rope.reverse(); // point 0 at the source
    rope.motion = 1.0f;
    dragging = pickedUp = false;
    ringChanged(std::exchange(dropTarget, -1), -1);

    // The processor rebuilds the drawn cables before setCables returns; the new view then takes
    // over the carried rope instead of starting as a fresh parabola.
    const int src = cable.src, dst = cable.dst;
    proc.setCables(std::move(list));
    for (auto& view : cableViews)
        if (view.src == src && view.dst == dst)
        {
            view.rope = rope;
            view.rope.curveInto(view.curve, curveTolerance());
            break;
        }
    repaint();
}

void PanelView700::cableDrop(juce::Point<float> p)
{
    const auto ends = connectCable700(dragFrom, jackAt(p), proc.cablesSnapshot());
    if (ends.src < 0)
    {
        // Dropped in the air or on a jack that cannot take it: the cable is gone.
        dragging = pickedUp = false;
        ringChanged(std::exchange(dropTarget, -1), -1);
        repaint();
        return;
    }
    auto list = proc.cablesSnapshot();
    // An input, or a mult jack, takes one plug: the one there makes way.
    list.erase(std::remove_if(list.begin(), list.end(), [&ends](const Cable700& c) { return c.dst == ends.dst; }),
               list.end());
    Cable700 cable{ends.src, ends.dst, dragColour};
    list.push_back(cable);
    plugCarried(cable, std::move(list));
}

void PanelView700::cancelCarry()
{
    if (!dragging)
        return;
    if (!pickedUp)
    {
        dragging = false;
        ringChanged(std::exchange(dropTarget, -1), -1);
        repaint();
        return;
    }
    // A plug taken out goes back into its jack, in its old place in the list.
    auto list = proc.cablesSnapshot();
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(pickedIndex, list.size())), pickedCable);
    plugCarried(pickedCable, std::move(list));
}

void PanelView700::stepRopes(float dt, juce::RectangleList<int>& dirty)
{
    auto stepOne = [&](Rope& rope, juce::Path& curve, juce::Point<float> a, juce::Point<float> b) {
        const Rope before = rope;
        rope.step(a, b, dt);
        rope.curveInto(curve, curveTolerance());
        markRopeArea(before, rope);
        return before;
    };
    for (auto& view : cableViews)
        if (!view.rope.atRest())
            stepOne(view.rope, view.curve, jacks[size_t(view.src)].plugTop, jacks[size_t(view.dst)].plugTop);
    if (dragging)
    {
        // The loose plug leaves where it was and shows where the mouse is now.
        const auto before = stepOne(dragRope, dragCurve, jacks[size_t(dragFrom)].plugTop, dragPos);
        dirty.addWithoutMerging(carriedPlugArea(before));
        dirty.addWithoutMerging(carriedPlugArea(dragRope));
    }
    ropeTiles.collect(dirty);
}
