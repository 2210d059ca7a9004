// Arrow keys nudge the control under the mouse: up raises it, down lowers it, a fiftieth of a
// knob's or fader's range at a time (a five-hundredth with Shift), one position of a switch,
// lever or stepped knob. A burst of presses is one host gesture and one step of the history,
// closed half a second after the last press.
#include "panel/PanelView700.h"

#include "plugin/KalvexProcessor.h"

#include <cmath>
#include <utility>

bool PanelView700::nudgeHovered(int direction, bool fine)
{
    const Ctl* c = hover;
    if (c == nullptr || c->param < 0 || c->kind == Button || direction == 0)
        return false;
    if (nudged != c)
    {
        finishNudge();
        nudged = c;
        proc.history.begin();
        if ((nudgeParam = proc.parameter(panelParam700(c->param).id)) != nullptr)
            nudgeParam->beginChangeGesture();
    }
    nudgeTicks = kNudgeTicks;

    const float step = direction > 0 ? 1.0f : -1.0f;
    const float v = value(*c);
    const bool continuous = c->kind == Slider || (c->kind == Knob && c->steps < 1);
    if (continuous)
        setParam(*c, juce::jlimit(0.0f, 1.0f, v + step * (fine ? 0.002f : 0.02f)));
    else
    {
        const int positions = c->kind == Knob ? c->steps : c->positions;
        setParam(*c, juce::jlimit(0.0f, static_cast<float>(juce::jmax(0, positions - 1)), std::round(v) + step));
    }
    if (c->kind == Knob || c->kind == Slider)
        holdReadout(c, 25);
    return true;
}

void PanelView700::finishNudge()
{
    if (nudged == nullptr)
        return;
    nudged = nullptr;
    nudgeTicks = 0;
    if (nudgeParam != nullptr)
        std::exchange(nudgeParam, nullptr)->endChangeGesture();
    proc.history.end();
}
