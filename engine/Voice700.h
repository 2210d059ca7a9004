// What one voice slot owns of the modules that step voice by voice: drift, follower and
// integrator, and the clock of its slow coefficients. (Envelopes, oscillators, filters and the
// coefficients' ramps keep their voices side by side in the engine.) Nothing here is shared
// between voices.
#pragma once

#include "engine/AmpChain700.h"
#include "engine/ControlRamp700.h"
#include "engine/Drift700.h"

struct Voice700
{
    Drift700 drift;
    AmpChain700 chain; // envelope follower and integrator

    int controlCountdown = 0; // oversampled samples to the next control tick

    // This sample is a control tick (every period samples of the voice, ControlRamp700::periodFor).
    bool controlTick(int period)
    {
        rampsResting = false;
        const bool tick = controlCountdown <= 0;
        controlCountdown = (tick ? period : controlCountdown) - 1;
        return tick;
    }

    bool rampsResting = true; // the engine rested this voice's ramps and it has not ticked since
};
