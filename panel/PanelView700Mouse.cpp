// The panel under the hand: knobs turn with vertical drags (220 view pixels sweep a continuous
// knob, 14 pixels move a stepped one a detent), faders follow the mouse one to one, switches and
// levers jump to the nearest position, toggles flip, buttons and keys send their commands, and a
// press on bare panel drags it up and down. Shift slows knobs and faders for fine settings. Every
// knob or fader drag is one host gesture, opened on the press and closed exactly once.
#include "panel/PanelView700.h"

#include "plugin/KalvexProcessor.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr float kKnobSweep = 220.0f; // view pixels of drag for the whole range of a knob
constexpr float kDetentDrag = 14.0f; // view pixels of drag per detent of a stepped knob
constexpr float kFine = 0.15f;       // shift slows knobs and faders to this share

bool popupClick(const juce::MouseEvent& e)
{
    return e.mods.isPopupMenu() || e.mods.isCtrlDown();
}
} // namespace

void PanelView700::beginGesture(const Ctl& c)
{
    endGesture(); // a press whose release never came
    if (c.param < 0)
        return;
    if ((gestureParam = proc.parameter(panelParam700(c.param).id)) != nullptr)
        gestureParam->beginChangeGesture();
}

void PanelView700::endGesture()
{
    if (gestureParam != nullptr)
        std::exchange(gestureParam, nullptr)->endChangeGesture();
}

void PanelView700::releaseHeldKey()
{
    if (heldKey >= 0)
        proc.sendCommand(Command700::keyUp, 36 + std::exchange(heldKey, -1));
}

juce::Point<float> PanelView700::positionPoint(const Ctl& c, int k) const
{
    const float t = c.positions > 1 ? static_cast<float>(k) / static_cast<float>(c.positions - 1) : 0.0f;
    if (c.kind == Lever)
        return P(c.x, c.y0 + t * (c.y1 - c.y0), 0);
    const float travel = c.length - 4.0f;
    return c.vertical ? P(c.x, c.y - travel / 2 + t * travel, 0) : P(c.x - travel / 2 + t * travel, c.y, 0);
}

float PanelView700::nearestPosition(const Ctl& c, juce::Point<float> p) const
{
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (int k = 0; k < c.positions; ++k)
    {
        const float d = positionPoint(c, k).getDistanceFrom(p);
        if (d < bestDistance) // strictly nearer: on a tie the lower position stays
        {
            bestDistance = d;
            best = k;
        }
    }
    return static_cast<float>(best);
}

float PanelView700::faderValueAt(const Ctl& c, juce::Point<float> p) const
{
    float v = 0.0f;
    if (c.horiz)
    {
        const float a = P(c.x0, c.y, 0).x, b = P(c.x1, c.y, 0).x;
        v = b != a ? (p.x - a) / (b - a) : 0.0f;
    }
    else
    {
        const float bottom = P(c.x, c.y1, 0).y, top = P(c.x, c.y0, 0).y;
        v = top != bottom ? (p.y - bottom) / (top - bottom) : 0.0f;
    }
    return juce::jlimit(0.0f, 1.0f, v);
}

bool PanelView700::onFaderCap(const Ctl& c, juce::Point<float> p) const
{
    // The cap as painted, 9 x 5 mm across the slot, with 1.5 mm to spare on every side.
    const float v = value(c), s = mm();
    const auto top = c.horiz ? P(c.x0 + (c.x1 - c.x0) * v, c.y, 8) : P(c.x, c.y1 - (c.y1 - c.y0) * v, 8);
    const float w = (c.horiz ? 5.0f : 9.0f) + 3.0f, h = (c.horiz ? 9.0f : 5.0f) + 3.0f;
    return juce::Rectangle<float>(w * s, h * s).withCentre(top).contains(p);
}

void PanelView700::flipToggle(const Ctl& c, juce::Point<float> p)
{
    if (c.positions == 3)
    {
        const float yc = P(c.x, c.y, 4).y;
        setParam(c, p.y < yc - 3 ? 0.0f : (p.y > yc + 3 ? 2.0f : 1.0f));
    }
    else
        setParam(c, 1.0f - std::round(value(c)));
}

void PanelView700::pressButton(const Ctl& c)
{
    pressed = &c;
    const auto& id = c.id;
    if (id == "adsr_manual")
        proc.holdManualGate(true);
    else if (id == "seq_start")
        proc.sendCommand(Command700::seqStart, 0);
    else if (id == "seq_continue")
        proc.sendCommand(Command700::seqContinue, 0);
    else if (id == "seq_stop")
        proc.sendCommand(Command700::seqStop, 0);
    else if (id == "seq_end")
        proc.sendCommand(Command700::seqEnd, 0);
    else if (id.startsWith("step") && id.endsWith("_manual"))
    {
        const int n = id.fromFirstOccurrenceOf("step", false, false).getIntValue();
        if (n >= 1 && n <= 12)
            proc.sendCommand(Command700::stepSelect, n - 1);
    }
    else if (id.startsWith("ser_manual_") && id.length() == 12)
    {
        const int channel = static_cast<int>(id.getLastCharacter() - 'a');
        if (channel >= 0 && channel <= 2)
            proc.sendCommand(Command700::channelSelect, channel);
    }
}

void PanelView700::mouseMove(const juce::MouseEvent& e)
{
    const auto p = e.position;
    const Ctl* under = controlAt(p);
    if (under != hover)
    {
        hover = under;
        repaint();
    }
    hoverJack = under == nullptr ? jackAt(p) : -1;
    const bool live = under != nullptr || hoverJack >= 0 || keyAt(p) >= 0;
    setMouseCursor(live ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void PanelView700::mouseExit(const juce::MouseEvent&)
{
    hover = nullptr;
    hoverJack = -1;
    repaint();
}

void PanelView700::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.position;
    lastMouse = p;
    panGrab = p;
    if (isShowing())
        grabKeyboardFocus(); // for Escape
    // Whatever this press and its drag change (a control, a cable) is one step of the history.
    finishNudge();
    proc.history.begin();

    if (dragging) // a carry whose release never came goes back first
        cancelCarry();
    releaseHeldKey(); // the mouse holds one key at a time

    if (const int jack = jackAt(p); jack >= 0)
    {
        cablePress(jack, e);
        return;
    }
    if (const Ctl* c = controlAt(p))
    {
        if (popupClick(e) && c->param >= 0)
        {
            learnMenu(panelParam700(c->param).id);
            return;
        }
        active = c;
        switch (c->kind)
        {
            case Switch:
            case Lever: setParam(*c, nearestPosition(*c, p)); break;
            case Toggle: flipToggle(*c, p); break;
            case Button: pressButton(*c); break;
            default:
                beginGesture(*c);
                stepAccum = 0.0f;
                if (c->kind == Slider && !onFaderCap(*c, p))
                    setParam(*c, faderValueAt(*c, p));
                break;
        }
        repaint();
        return;
    }
    if (const int key = keyAt(p); key >= 0)
    {
        heldKey = key;
        proc.sendCommand(Command700::keyDown, 36 + key);
        return;
    }
    panning = true;
}

void PanelView700::mouseDrag(const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto delta = p - lastMouse;
    lastMouse = p;

    if (dragging)
    {
        cableDrag(p);
        return;
    }
    if (heldKey >= 0)
    {
        const int k = keyAt(p);
        if (k != heldKey)
        {
            releaseHeldKey();
            heldKey = k;
            if (k >= 0)
                proc.sendCommand(Command700::keyDown, 36 + k);
        }
        return;
    }
    if (panning)
    {
        // The grabbed point of the panel stays under the hand: the distance it has fallen behind,
        // in view pixels, times the view's scale is the distance in the port's own pixels.
        if (onScroll)
            onScroll((p.y - panGrab.y) * getTransform().mat11);
        return;
    }
    if (active == nullptr)
        return;

    const Ctl& c = *active;
    const float f = e.mods.isShiftDown() ? kFine : 1.0f;
    switch (c.kind)
    {
        case Switch:
        case Lever: setParam(c, nearestPosition(c, p)); break;
        case Slider:
        {
            const float s = mm();
            const float travel = c.horiz ? (c.x1 - c.x0) * s : (c.y1 - c.y0) * s * assets.cosT;
            const float along = c.horiz ? delta.x : -delta.y;
            setParam(c, juce::jlimit(0.0f, 1.0f, value(c) + f * along / juce::jmax(travel, 1.0f)));
            moved = true;
            break;
        }
        case Knob:
            if (c.steps < 1)
                setParam(c, juce::jlimit(0.0f, 1.0f, value(c) - f * delta.y / kKnobSweep));
            else
            {
                stepAccum -= delta.y;
                if (std::abs(stepAccum) > kDetentDrag)
                {
                    const float step = std::round(value(c)) + (stepAccum > 0 ? 1.0f : -1.0f);
                    setParam(c, juce::jlimit(0.0f, static_cast<float>(juce::jmax(0, c.steps - 1)), step));
                    stepAccum = 0.0f;
                }
            }
            moved = true;
            break;
        default: break;
    }
    repaint();
}

void PanelView700::mouseUp(const juce::MouseEvent& e)
{
    if (dragging)
    {
        cableDrop(e.position);
        proc.history.end();
        return;
    }
    endGesture();
    if (active != nullptr && active->kind == Button)
    {
        pressed = nullptr;
        if (active->id == "adsr_manual")
            proc.holdManualGate(false);
    }
    if (active != nullptr && active->id == "kb_bender")
        setParam(*active, 0.5f); // the bender springs back to the centre
    releaseHeldKey();
    active = nullptr;
    moved = false;
    panning = false;
    proc.history.end();
    repaint();
}

void PanelView700::mouseDoubleClick(const juce::MouseEvent& e)
{
    const Ctl* c = controlAt(e.position);
    if (c != nullptr && c->param >= 0 && (c->kind == Knob || c->kind == Slider))
    {
        const bool within = proc.history.isOpen(); // the press of this click opened the step
        proc.history.begin();
        setParam(*c, panelParam700(c->param).def);
        if (!within)
            proc.history.end();
    }
}

void PanelView700::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float dy = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    const Ctl* c = controlAt(e.position);
    if (c == nullptr || (c->kind != Knob && c->kind != Slider))
    {
        // The page follows the platform's own direction (natural scrolling included): turning the
        // wheel down, deltaY below zero, moves the content up and reveals what is below.
        if (onScroll)
            onScroll(160.0f * wheel.deltaY);
        return;
    }
    if (c->param >= 0)
    {
        // The notches of one turn of the wheel on one control are one step (unless a press is
        // already making one).
        const bool ownStep = !proc.history.isOpen();
        proc.history.begin();
        if (c->steps < 1)
            setParam(*c, juce::jlimit(0.0f, 1.0f, value(*c) + 0.05f * dy));
        else if (std::abs(dy) > 0.01f)
            setParam(*c, juce::jlimit(0.0f, static_cast<float>(juce::jmax(0, c->steps - 1)),
                                        std::round(value(*c)) + (dy > 0 ? 1.0f : -1.0f)));
        if (ownStep)
            proc.history.end(c);
    }
    holdReadout(c, 25); // about 0.8 s at 30 Hz
}

bool PanelView700::keyPressed(const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (dragging)
        cancelCarry();
    proc.cancelLearn();
    return true;
}
