// Positions of the panel controls in the parameter array the engine is given each call.
#pragma once

namespace pi700
{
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
