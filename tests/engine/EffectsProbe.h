// The panel at its defaults for the effects and output tests, which measure with Measure.h.
#pragma once

#include "engine/ParamIndex700.h"

#include "Measure.h"

#include <algorithm>
#include <iterator>

namespace fxprobe
{
// Every panel control at its default position.
inline void defaultPanel(float* params)
{
    std::copy(std::begin(pi700::kDefault), std::end(pi700::kDefault), params);
}
} // namespace fxprobe
