// Positions of the panel controls in the parameter array the engine is given each call.
#pragma once

#include <cstring>

namespace pi700
{
// The position of the entry whose id is exactly `id` (case-sensitive) in a table of `count`
// entries with an `id` member: the panel controls, the jacks, the settings. -1 when there is none.
template <class Entry>
int indexOfId(const Entry* table, int count, const char* id)
{
    if (id == nullptr)
        return -1;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(table[i].id, id) == 0)
            return i;
    return -1;
}

enum Index : int
{
#define KALVEX_PANEL_PARAM(id, name, steps, def, choices) id,
#include "engine/PanelParamList700.inc"
#undef KALVEX_PANEL_PARAM
    kNumPanel
};
static_assert(kNumPanel == 219, "the console has 219 panel controls");

// Each control's number of switch positions (0: a continuous 0..1 control) and its default plain
// value, by index: the console as it leaves the factory.
constexpr int kSteps[kNumPanel] = {
#define KALVEX_PANEL_PARAM(id, name, steps, def, choices) steps,
#include "engine/PanelParamList700.inc"
#undef KALVEX_PANEL_PARAM
};
constexpr float kDefault[kNumPanel] = {
#define KALVEX_PANEL_PARAM(id, name, steps, def, choices) def,
#include "engine/PanelParamList700.inc"
#undef KALVEX_PANEL_PARAM
};
} // namespace pi700
