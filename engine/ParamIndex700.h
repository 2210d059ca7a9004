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
} // namespace pi700
