// Everything one voice slot owns: the state of each per-voice module. Polyphony runs the same
// modules over up to eight of these, so nothing here is shared between voices.
#pragma once

#include <cstdint>

struct Oscillator700
{
    float phase = 0.0f;      // 0..1
    float increment = 0.0f;  // phase per oversampled sample
    float prevSync = 0.0f;   // previous sync input, for edge detection
    float syncAmp = 0.0f;
    float sine = 0.0f, tri = 0.0f, saw = 0.0f, pulse = 0.0f;
};

struct Drift700
{
    float current[3] = {};
    float target[3] = {};
    std::uint32_t random = 1792;
    int counter = 0;
};

struct Ladder703E
{
    float stage[4] = {};
    float stageGain[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    float feedbackGain = 1.0f;
};

struct SvfState700
{
    float ic1 = 0.0f, ic2 = 0.0f;
};

struct Adsr700
{
    int stage = 0;
    float level = 0.0f;
    bool prevGate = false;
};

struct Voice700
{
    Oscillator700 osc[3];
    Drift700 drift;
    float selected[3] = {}; // each oscillator's selected waveform, for the filter mixers
    float ringOut = 0.0f;
    Ladder703E ladder;
    SvfState700 svf1; // VCF1 as a 703A
    SvfState700 svf2; // VCF2
    float vcf1Out = 0.0f, vcf2Out = 0.0f;
    Adsr700 adsr[2];
    float vca1Out = 0.0f, vca2Out = 0.0f;
    float follower = 0.0f;
    float integrator = 0.0f;
};
