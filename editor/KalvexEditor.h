// The editor window. For now a plain shell in the console's proportions; the patch panel, the bars
// and the settings page live inside it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KalvexProcessor;

class KalvexEditor : public juce::AudioProcessorEditor
{
public:
    explicit KalvexEditor(KalvexProcessor& processor);
    ~KalvexEditor() override;

    void paint(juce::Graphics& g) override;

private:
    KalvexProcessor& kalvex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KalvexEditor)
};
