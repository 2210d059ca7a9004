/*
 * Keeps a reference copy of a sound and tells whether the processor's live panel values, settings
 * and cables still match it. isModified() first checks that the reference belongs to the current
 * name and program; if not, refer() picks a new one: the Init defaults, a stored preset or,
 * through rebase(), the live sound. Each route fills the reference through takeSound(), which
 * brings values into the form the parameters hold. differs() then stops at the first mismatch and
 * reaches the cables last, keeping their result until cablesKnown is cleared.
 */
#include "plugin/PresetMark700.h"

#include "plugin/EditHistory700.h"
#include "plugin/KalvexProcessor.h"
#include "state/Preset700.h"

#include <algorithm>
#include <cmath>

namespace
{
// A value as the parameter holds it once set: clamped to its range and snapped to its steps.
float asHeld(juce::RangedAudioParameter* p, float plain)
{
    return p != nullptr ? p->convertFrom0to1(p->convertTo0to1(plain)) : plain;
}

bool near(float a, float b, float range)
{
    // The tolerance grows with the range but never falls below 1e-5: a range of 3 allows 3e-5, a
    // range of 0.5 still 1e-5.
    return std::abs(a - b) <= 1.0e-5f * std::max(range, 1.0f);
}
} // namespace

PresetMark700::PresetMark700(KalvexProcessor& processor) : kalvex(processor) {}

std::vector<Cable700> PresetMark700::sorted(std::vector<Cable700> list)
{
    // The order of the list is how they were plugged, not what the patch is.
    std::sort(list.begin(), list.end(), [](const Cable700& a, const Cable700& b) {
        return a.src != b.src ? a.src < b.src : (a.dst != b.dst ? a.dst < b.dst : a.color < b.color);
    });
    return list;
}

void PresetMark700::takeSound(const std::array<float, kNumPanelParams700>& panelValues, const std::vector<Cable700>& list,
                              const juce::NamedValueSet* presetSettings)
{
    for (size_t i = 0; i < panel.size(); ++i)
    {
        float v = panelValues[i];
        if (!std::isfinite(v))
            v = panelParam700(static_cast<int>(i)).def;
        panel[i] = asHeld(kalvex.parameter(panelParam700(static_cast<int>(i)).id), v);
    }
    const auto& table = extParams700();
    for (size_t k = 0; k < table.size(); ++k)
    {
        float v = kalvex.settingValues()[k]->load();
        // With a preset's settings given, one the preset lacks counts as its default, not as its
        // live value; with null, the live values become the reference.
        if (presetSettings != nullptr)
        {
            double d = table[k].def;
            if (const auto* given = presetSettings->getVarPointer(table[k].id))
                d = static_cast<double>(*given);
            v = std::isfinite(d) ? static_cast<float>(d) : table[k].def;
        }
        settings[k] = asHeld(kalvex.parameter(table[k].id), v);
    }
    cables = sorted(list);
    cablesKnown = false;
}

void PresetMark700::refer()
{
    name = kalvex.presetName();
    program = kalvex.getCurrentProgram();
    valid = true;
    const auto index = static_cast<size_t>(program);
    // A negative program turns into a huge index and fails the bounds check. The name must match
    // too, or a sound without a preset of its own would be measured against whichever one the
    // number points at.
    const bool stored = index < kalvex.presetList().size() && kalvex.presetList()[index].name == name;
    if (name == "Init")
    {
        // The top bar's Init (every control at its default) and a stored preset called "Init"
        // share the name: the sound is taken for the one it matches now.
        const Preset700 init;
        takeSound(init.panel, init.cables, &init.settings);
        // Returning here keeps the Init reference, even if the sound differs from it when nothing
        // is stored. Otherwise the stored preset replaces it below, and takeSound() clears
        // cablesKnown so the cables are compared afresh.
        if (!stored || !differs())
            return;
    }
    if (stored)
    {
        const auto preset = presetFromJson700(kalvex.presetList()[index].json);
        takeSound(preset.panel, preset.cables, &preset.settings);
    }
    else
        rebase();
}

void PresetMark700::rebase()
{
    std::array<float, kNumPanelParams700> now{};
    for (size_t i = 0; i < now.size(); ++i)
        now[i] = kalvex.panelValues()[i]->load();
    takeSound(now, kalvex.cablesSnapshot(), nullptr);
    name = kalvex.presetName();
    program = kalvex.getCurrentProgram();
    valid = true;
}

bool PresetMark700::isModified()
{
    if (!valid || program != kalvex.getCurrentProgram() || name != kalvex.presetName())
        refer();
    return differs();
}

bool PresetMark700::differs()
{
    for (size_t i = 0; i < panel.size(); ++i)
    {
        const auto& p = panelParam700(static_cast<int>(i));
        if (!near(kalvex.panelValues()[i]->load(), panel[i], p.steps < 1 ? 1.0f : static_cast<float>(p.steps - 1)))
            return true;
    }
    const auto& table = extParams700();
    for (size_t k = 0; k < table.size(); ++k)
        if (table[k].notInPreset == 0 && !near(kalvex.settingValues()[k]->load(), settings[k], table[k].max - table[k].min))
            return true;

    if (!cablesKnown)
    {
        const auto now = sorted(kalvex.cablesSnapshot());
        cablesDiffer = now.size() != cables.size();
        for (size_t i = 0; !cablesDiffer && i < now.size(); ++i)
            cablesDiffer = now[i].src != cables[i].src || now[i].dst != cables[i].dst || now[i].color != cables[i].color;
        cablesKnown = true;
    }
    return cablesDiffer;
}
