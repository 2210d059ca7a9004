/*
 * Records edits as pairs of whole snapshots and moves the processor between them. begin() captures
 * the sound before an edit and end() the sound after it, either pushing a new step or stretching
 * the last one. undo() and redo() pass a step between two stacks and call apply() with its sides
 * in opposite order. apply() then either reloads a whole preset or sets just the values that
 * differ between the two sides.
 */
#include "plugin/EditHistory700.h"

#include "plugin/KalvexProcessor.h"

#include <utility>

bool EditState700::sameCables(const EditState700& other) const
{
    if (cables.size() != other.cables.size())
        return false;
    // Compared position by position, so the same cables in another order count as a change.
    for (size_t i = 0; i < cables.size(); ++i)
        if (cables[i].src != other.cables[i].src || cables[i].dst != other.cables[i].dst
            || cables[i].color != other.cables[i].color)
            return false;
    return true;
}

bool EditState700::operator==(const EditState700& other) const
{
    return panel == other.panel && settings == other.settings && sameCables(other) && presetName == other.presetName
           && program == other.program;
}

EditHistory700::EditHistory700(KalvexProcessor& processor) : kalvex(processor) {}

EditState700 EditHistory700::capture() const
{
    EditState700 s;
    for (size_t i = 0; i < s.panel.size(); ++i)
        s.panel[i] = kalvex.paramValues[i]->load();
    for (size_t k = 0; k < s.settings.size(); ++k)
        s.settings[k] = kalvex.extValues[k]->load();
    s.cables = kalvex.cablesSnapshot();
    s.presetName = kalvex.presetName();
    s.program = kalvex.getCurrentProgram();
    return s;
}

void EditHistory700::begin()
{
    // Nested calls are not counted: the first end() closes the edit, however often begin() was
    // called.
    if (open)
        return;
    opened = capture();
    open = true;
}

void EditHistory700::end(const void* joinKey)
{
    if (!open)
        return;
    open = false;
    auto now = capture();
    const double time = clock();
    // Joining needs an empty redo stack, so an edit made after an undo always becomes a step of
    // its own and clears what could be redone.
    if (joinKey != nullptr && !undoSteps.empty() && redoSteps.empty() && undoSteps.back().key == joinKey
        && time - undoSteps.back().time <= kJoinMs)
    {
        // The step keeps its first "before" and takes the newest "after": 0.2 to 0.3, then 0.3 to
        // 0.4, becomes 0.2 to 0.4. Renewing the time measures the window from the latest edit, so
        // edits closed at 0, 800 and 1600 ms all join.
        auto& last = undoSteps.back();
        last.after = std::move(now);
        last.time = time;
        if (last.after == last.before) // turned back to where it started: nothing to undo
            undoSteps.pop_back();
    }
    else
    {
        if (now == opened)
            return;
        undoSteps.push_back({std::move(opened), std::move(now), joinKey, time});
        // The oldest step goes first, so the 201st edit makes the first one impossible to undo.
        if (undoSteps.size() > kLimit)
            undoSteps.pop_front();
        redoSteps.clear();
    }
    if (onChange)
        onChange();
}

bool EditHistory700::undo()
{
    if (undoSteps.empty())
        return false;
    open = false; // an edit left open would otherwise take the undone sound for its own
    // The step is moved off its stack before it is applied, and listeners are told only once it is
    // on the other one, so they see both stacks settled.
    auto step = std::move(undoSteps.back());
    undoSteps.pop_back();
    apply(step.after, step.before);
    step.key = nullptr; // a redone step never joins a later edit
    redoSteps.push_back(std::move(step));
    if (onChange)
        onChange();
    return true;
}

bool EditHistory700::redo()
{
    if (redoSteps.empty())
        return false;
    open = false;
    auto step = std::move(redoSteps.back());
    redoSteps.pop_back();
    apply(step.before, step.after);
    undoSteps.push_back(std::move(step));
    if (onChange)
        onChange();
    return true;
}

void EditHistory700::apply(const EditState700& from, const EditState700& to)
{
    if (from.presetName != to.presetName || from.program != to.program)
    {
        // A preset load, Init or RANDOM: the whole sound, its name and its program come back.
        Preset700 preset;
        preset.name = to.presetName;
        for (size_t i = 0; i < to.panel.size(); ++i)
            preset.panel[i] = to.panel[i];
        const auto& settings = extParams700();
        // Settings marked notInPreset are left out of the preset and set one by one after the
        // load, and only where the step changed them.
        for (size_t k = 0; k < settings.size(); ++k)
            if (settings[k].notInPreset == 0)
                preset.settings.set(settings[k].id, static_cast<double>(to.settings[k]));
        preset.cables = to.cables;
        kalvex.currentProgram = to.program;
        kalvex.loadPresetData(preset);
        for (size_t k = 0; k < settings.size(); ++k)
            if (settings[k].notInPreset != 0 && from.settings[k] != to.settings[k])
                kalvex.setExtValue(settings[k].id, to.settings[k]);
        kalvex.updateHostDisplay(juce::AudioProcessor::ChangeDetails().withProgramChanged(true));
        return;
    }

    // One host gesture per value, so a host recording automation sees each as a move of its own.
    auto set = [this](const char* id, float plain) {
        if (auto* p = kalvex.apvts.getParameter(id))
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost(p->convertTo0to1(plain));
            p->endChangeGesture();
        }
    };
    for (size_t i = 0; i < to.panel.size(); ++i)
        if (from.panel[i] != to.panel[i])
            set(panelParam700(static_cast<int>(i)).id, to.panel[i]);
    for (size_t k = 0; k < to.settings.size(); ++k)
        if (from.settings[k] != to.settings[k])
            set(extParams700()[k].id, to.settings[k]);
    // Cables are replaced as a whole list, not merged one by one.
    if (!from.sameCables(to))
        kalvex.setCables(to.cables);
}
