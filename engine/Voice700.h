// What one voice slot owns of the modules that step voice by voice: drift, oscillators,
// follower and integrator, and the slow coefficients. (The envelopes and filters keep their
// voices side by side in the engine's banks.) Nothing here is shared between voices.
#pragma once

#include "engine/Adsr700.h"
#include "engine/AmpChain700.h"
#include "engine/ControlRamp700.h"
#include "engine/Drift700.h"
#include "engine/Vco700.h"

struct Voice700
{
    Drift700 drift;
    Vco700 osc[3];
    AmpChain700 chain; // envelope follower and integrator

    // The slow coefficients: each oscillator's phase increment. (The filters' integrator gains ramp
    // side by side in the engine.)
    ControlRamp700 increment[3];
    int controlCountdown = 0; // oversampled samples to the next control tick

    // This sample is a control tick (every period samples of the voice, ControlRamp700::periodFor).
    bool controlTick(int period)
    {
        rampsResting = false;
        const bool tick = controlCountdown <= 0;
        controlCountdown = (tick ? period : controlCountdown) - 1;
        return tick;
    }

    bool rampsResting = true; // restRamps() ran and the voice has not ticked since

    void restRamps()
    {
        if (rampsResting)
            return;
        rampsResting = true;
        for (auto& r : increment)
            r.rest();
    }
};
