// A 700 voltage-controlled amplifier (two per voice). Its input mixes the two filters and an
// external jack, its control adds the selected envelope, the gain knob (0..10 V) and a control
// input. The Lin law gives a gain of one at 10 V and two at 20 V; the Exp law is 10 dB per volt
// below unity at 10 V and shuts at 0 V. The output stage saturates softly at 11 V. One instance
// holds the per-call constants for all voices and the panel lamps, which follow voice 0.
#pragma once

#include "engine/NumericLanes700.h"
#include "engine/Numeric700.h"

#include <cmath>

class Vca700
{
public:
    // The knobs (0..1) and switches.
    struct Controls
    {
        float level1 = 0.0f, level2 = 0.0f, level3 = 0.0f; // the VCF1, VCF2 and external inputs
        float envAmount = 0.0f, cvAmount = 0.0f;           // the envelope and external control
        float gain = 0.0f;
        bool expLaw = false; // the Lin/Exp switch at Exp
        bool adsr2 = false;  // the envelope select switch at ADSR2
    };

    // Per render call.
    void set(const Controls& c)
    {
        level1 = c.level1;
        level2 = c.level2;
        level3 = c.level3;
        envAmount = c.envAmount;
        cvAmount = c.cvAmount;
        gainOffset = 10.0f * c.gain;
        expLaw = c.expLaw;
        useAdsr2 = c.adsr2;
    }

    // Per voice and oversampled sample, in this order: signal, control, process.
    float signal(float vcf1Out, float vcf2Out, float extIn) const
    {
        return signalLanes(vcf1Out, vcf2Out, extIn);
    }
    float control(float adsr1, float adsr2, float cvIn) const { return controlLanes(adsr1, adsr2, cvIn); }
    float process(float signalVolts, float controlVolts) const
    {
        return processLanes(signalVolts, controlVolts);
    }

    // The same three steps for voices side by side.
    template <class T> T signalLanes(T vcf1Out, T vcf2Out, T extIn) const
    {
        return vcf1Out * level1 + vcf2Out * level2 + extIn * level3;
    }
    template <class T> T controlLanes(T adsr1, T adsr2, T cvIn) const
    {
        return (useAdsr2 ? adsr2 : adsr1) * envAmount + gainOffset + cvIn * cvAmount;
    }
    template <class T> T processLanes(T signalVolts, T controlVolts) const
    {
        return 11.0f * num700::tanhLanes(gainLawLanes(controlVolts) * signalVolts / 11.0f);
    }
    template <class T> T gainLawLanes(T controlVolts) const
    {
        if (!expLaw)
            return lanes700::clamp(controlVolts * 0.1f, 0.0f, 2.0f);
        alignas(64) float c[lanes700::Traits<T>::width];
        lanes700::store(c, controlVolts);
        for (float& x : c)
            x = gainLaw(x, true);
        return lanes700::load<T>(c);
    }

    // Lin: 0.1 per volt, 0..2. Exp: 10^((control - 10) / 2), at most 2, and fully shut at 0 V
    // and below.
    static float gainLaw(float controlVolts, bool exponential)
    {
        if (!exponential)
            return lanes700::clamp(controlVolts * 0.1f, 0.0f, 2.0f);
        if (controlVolts <= 0.0f)
            return 0.0f;
        const float g = num700::exp2(1.660964f * (controlVolts - 10.0f));
        return g < 2.0f ? g : 2.0f;
    }

    // Voice 0 only, after process: the overload lamp lights while the input passes 6.5 V, the
    // signal lamp shows a quarter of the output; both are peak-held with a slow fade.
    void updateLamps(float signalVolts, float outVolts, float fade = num700::kLampFade96k)
    {
        overload = num700::peakHold(overload, std::fabs(signalVolts) > 6.5f ? 1.0f : 0.0f, fade);
        signalLamp = num700::peakHold(signalLamp, std::fabs(outVolts) * 0.25f, fade);
    }

    // Which envelope the control reads (0 ADSR1, 1 ADSR2) and how much of it.
    float envelopeAmount() const { return envAmount; }
    int envelopeSelected() const { return useAdsr2 ? 1 : 0; }

    float overload = 0.0f;
    float signalLamp = 0.0f;

private:
    float level1 = 0.0f, level2 = 0.0f, level3 = 0.0f;
    float envAmount = 0.0f, cvAmount = 0.0f;
    float gainOffset = 0.0f;
    bool expLaw = false;
    bool useAdsr2 = false;
};
