// The console's output amplifier, at the base rate after the decimators: a DC blocker per channel
// (a 3.8 Hz high-pass at 48 kHz), the monitor level, the output gain setting, the power switch's
// fade, and a soft limiter that leaves everything below 0.85 untouched and bends the rest into a
// knee that never reaches 1.0. No sample it emits is NaN or infinite, whatever comes from upstream:
// such input, or a level that went bad, gives silence. 0.11 maps the console's volts to the output scale, so 9 V is about
// full scale. It also keeps the two output meters: a quarter of the channel's peak, smoothed over
// 0.3 s.
#pragma once

#include "engine/Numeric700.h"

#include <cmath>

class OutputStage700
{
public:
    // The meters gather their peak over at least this many samples (the engine's longest call),
    // so a host that slices its blocks finely does not make them read low.
    static constexpr int kMeterWindow = 32;

    // Base rate. Changes no state: the fade, blockers and meters carry on.
    void prepare(double sampleRate) { rate = sampleRate > 1.0 ? sampleRate : 1.0; }

    // The monitor knob, the power switch and the linear gain of the "output" setting.
    struct Controls
    {
        float monitor = 0.7f; // 0..1
        bool power = true;
        float outputGain = 1.0f;
    };

    // Per call.
    void set(const Controls& c)
    {
        const float m = c.monitor / 0.7f;
        monitorGain = m * m * m; // 1 at the default 0.7, 2.9 at full
        powerOn = c.power;
        gain = 0.11f * monitorGain * c.outputGain;
    }

    // One call of n base-rate samples, in place on the decimated left and right buffers.
    void process(float* left, float* right, int n)
    {
        const float target = powerOn ? 1.0f : 0.0f;
        float* io[2] = {left, right};
        float callPeak[2] = {0.0f, 0.0f};
        if (atRest(left, right, n))
        {
            // Silence in and the blockers at rest: silence out, whatever the fade is doing.
            for (int i = 0; i < n; ++i)
                fade += (target - fade) * 0.002f;
            for (float* channel : io)
                for (int i = 0; i < n; ++i)
                    channel[i] = 0.0f;
            meterUpdate(callPeak, n);
            return;
        }
        float level = fade;
        for (int i = 0; i < n; ++i)
        {
            level += (target - level) * 0.002f; // time constant 500 samples
            for (int c = 0; c < 2; ++c)
            {
                // Whatever a patch does, no NaN or infinity leaves the instrument.
                const float x = num700::finiteOr0(io[c][i]);
                const float ax = std::fabs(x);
                callPeak[c] = ax > callPeak[c] ? ax : callPeak[c];
                // Double, so that even inputs near the float limit cannot overflow the blocker.
                const double y = 0.9995 * prevY[c] + static_cast<double>(x) - prevX[c];
                prevX[c] = x;
                prevY[c] = y;
                // A gain gone bad upstream (a NaN or infinite level) gives silence, not NaN.
                const double out = y * gain * level;
                io[c][i] = std::isfinite(out) ? limit(out) : 0.0f;
            }
        }
        fade = level;
        meterUpdate(callPeak, n);
    }

    // Soft limiter: unchanged below 0.85, then a tanh knee of 0.15 that stays under 1.0.
    static float limit(double v)
    {
        const double mag = std::fabs(v);
        if (!(mag >= 0.85))
            return static_cast<float>(v);
        const double over = (mag - 0.85) / 0.15;
        const float knee = 0.85f + 0.15f * num700::tanhApprox(static_cast<float>(over < 5.0 ? over : 5.0));
        return v < 0.0 ? -knee : knee;
    }

    // The meters the panel shows: dark while the power is off.
    float displayMeter(int channel) const { return powerOn ? meter[channel] : 0.0f; }

    float monitorGain = 1.0f;
    float gain = 0.11f;
    bool powerOn = true;
    float fade = 1.0f; // the output is there from the first sample
    double prevX[2] = {0.0, 0.0};
    double prevY[2] = {0.0, 0.0};
    float meter[2] = {0.0f, 0.0f};

private:
    bool atRest(const float* left, const float* right, int n) const
    {
        if (prevX[0] != 0.0 || prevX[1] != 0.0 || prevY[0] != 0.0 || prevY[1] != 0.0)
            return false;
        bool zero = true;
        for (int i = 0; i < n; ++i)
            zero = zero && left[i] == 0.0f && right[i] == 0.0f;
        return zero;
    }

    // meter += (0.25 peak - meter)(1 - e^(-n / 0.3 fs)): a 0.3 s smoothing whatever the call
    // length. Calls shorter than the window pool their peaks until it is full.
    void meterUpdate(const float* callPeak, int n)
    {
        for (int c = 0; c < 2; ++c)
            pendingPeak[c] = callPeak[c] > pendingPeak[c] ? callPeak[c] : pendingPeak[c];
        pendingSamples += n;
        if (pendingSamples < kMeterWindow)
            return;
        const float k = static_cast<float>(1.0 - std::exp(-pendingSamples / (0.3 * rate)));
        for (int c = 0; c < 2; ++c)
        {
            meter[c] += (0.25f * pendingPeak[c] - meter[c]) * k;
            pendingPeak[c] = 0.0f;
        }
        pendingSamples = 0;
    }

    double rate = 48000.0;
    float pendingPeak[2] = {0.0f, 0.0f};
    int pendingSamples = 0;
};
