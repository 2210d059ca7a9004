// Everything one voice slot owns: the state of each per-voice module. Polyphony runs the same
// modules over up to eight of these, so nothing here is shared between voices.
#pragma once

#include "engine/Adsr700.h"
#include "engine/AmpChain700.h"
#include "engine/ControlRamp700.h"
#include "engine/Drift700.h"
#include "engine/Ladder703E.h"
#include "engine/RingMod700.h"
#include "engine/Vcf703Svf.h"

struct Voice700
{
    Adsr700 adsr[2];
    Drift700 drift;
    RingMod700 ring;
    Ladder703E ladder; // VCF1 as a 703E
    Vcf703Svf svf1;    // VCF1 as a 703A
    Vcf703Svf svf2;    // VCF2
    AmpChain700 chain; // envelope follower and integrator
    float vca1Out = 0.0f, vca2Out = 0.0f;

    // The slow coefficients: each oscillator's phase increment and each filter's integrator gain.
    ControlRamp700 increment[3];
    ControlRamp700 warp[2];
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
        for (auto& r : warp)
            r.rest();
    }
};
