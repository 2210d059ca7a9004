// A host transport the tests control: tempo, playing, or no position at all.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!answer)
            return {};
        PositionInfo info;
        if (bpm > 0.0)
            info.setBpm(bpm);
        info.setIsPlaying(playing);
        return info;
    }

    bool answer = true;
    double bpm = 90.0;
    bool playing = true;
};
