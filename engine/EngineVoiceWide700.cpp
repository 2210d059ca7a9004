// Eight voices side by side in AVX2 lanes, for processors that have it (the engine asks at run
// time, see Engine700::wideLanesAvailable). This file alone is compiled for AVX2. Everything the
// voices call is inlined into this one function (flatten), so no copy of a shared inline function
// compiled for AVX2 can stand in for the baseline one elsewhere; the build checks that this
// object defines nothing else (tools/check-wide-object.sh).
#include "engine/EngineVoiceLanes700.h"

using Wide = xsimd::batch<float, xsimd::avx2>;

__attribute__((flatten)) void Engine700::voicesWide(bool firstSubSample, float lfo1Out)
{
    const auto live = lanes700::loadFlag<Wide>(awake);
    if (lanes700::any(live))
        voicesTick<Wide>(0, live, firstSubSample, lfo1Out);
}
