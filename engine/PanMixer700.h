// The output section's three-channel pan mixer: VCA1, VCA2 and the reverb return (or whatever is
// patched into the three pan inputs), each with a level fader and a pan knob, summed to stereo with
// an equal-power law: a centred channel reaches both sides at unity, a channel turned fully to one
// side reaches it at +3 dB (1.4142) and the other not at all, and left^2 + right^2 stays 2
// everywhere in between, so a sound keeps its loudness as it moves.
#pragma once

#include <cmath>

class PanMixer700
{
public:
    static constexpr int kChannels = 3;

    // Equal-power gains for a pan position 0 (left) .. 1 (right).
    static void panGains(float position, float& left, float& right)
    {
        left = 1.4142f * std::cos(1.5707963f * position);
        right = 1.4142f * std::sin(1.5707963f * position);
    }

    // The level fader (0..1) and pan knob (0 left .. 1 right) of each channel.
    struct Controls
    {
        float level[kChannels] = {0.75f, 0.75f, 0.5f};
        float pan[kChannels] = {0.5f, 0.5f, 0.5f};
    };

    // Per call.
    void set(const Controls& controls)
    {
        for (int c = 0; c < kChannels; ++c)
        {
            level[c] = controls.level[c];
            if (!(controls.pan[c] == gainsAt[c])) // a cosine and a sine only when the knob moved
            {
                gainsAt[c] = controls.pan[c];
                panGains(controls.pan[c], leftGain[c], rightGain[c]);
            }
            leftLevel[c] = leftGain[c] * level[c];
            rightLevel[c] = rightGain[c] * level[c];
        }
    }

    // Per oversampled sample: the three channels (pan_in1 or the VCA1 sum, pan_in2 or the VCA2 sum,
    // pan_in3 or rev_out) into the stereo sum, before the standard oscillator is added.
    void process(float ch1, float ch2, float ch3, float& left, float& right) const
    {
        left = leftLevel[0] * ch1 + leftLevel[1] * ch2 + leftLevel[2] * ch3;
        right = rightLevel[0] * ch1 + rightLevel[1] * ch2 + rightLevel[2] * ch3;
    }

    float level[kChannels] = {};
    float leftGain[kChannels] = {1.0f, 1.0f, 1.0f};
    float rightGain[kChannels] = {1.0f, 1.0f, 1.0f};
    float leftLevel[kChannels] = {}, rightLevel[kChannels] = {}; // gain times level, per call
    float gainsAt[kChannels] = {std::nanf(""), std::nanf(""), std::nanf("")}; // the pans the gains are for
};
