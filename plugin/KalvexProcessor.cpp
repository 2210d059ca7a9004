#include "plugin/KalvexProcessor.h"

KalvexProcessor::KalvexProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, juce::Identifier("Kalvex"), createLayout(&paramValues))
{
    for (int i = 0; i < kNumPanelParams700; ++i)
    {
        const auto& p = panelParam700(i);
        paramValues[static_cast<size_t>(i)] = apvts.getRawParameterValue(p.id);
        hostParams[static_cast<size_t>(i)] = apvts.getParameter(p.id);
        continuous[i] = p.steps < 1;
        smoothed[i] = p.def;
        paramIds.add(p.id);
    }
    int k = kNumPanelParams700;
    for (const auto& s : extParams700())
    {
        extValues.push_back(apvts.getRawParameterValue(s.id));
        hostParams[static_cast<size_t>(k++)] = apvts.getParameter(s.id);
        paramIds.add(s.id);
    }

    // The weak-reference master exists before any thread can ask for it: made lazily, two host
    // threads notifying at once would both create it.
    masterReference.getSharedPointer(this);

    for (auto& r : pendingRoutes)
        r.store(-1);
    for (auto& m : midiMap)
        m.store(-1);
    renderL.assign(static_cast<size_t>(storedBlock + 64), 0.0f);
    renderR.assign(static_cast<size_t>(storedBlock + 64), 0.0f);

    collectFactoryPresets();
    rescanUserPresets();
    if (!presets.empty())
        loadPreset(0); // the instrument starts on "Init"
    programsForHost = getNumPrograms();
}

KalvexProcessor::~KalvexProcessor()
{
    // Notifications still queued for the message thread must find nothing to call.
    masterReference.clear();
}

juce::RangedAudioParameter* KalvexProcessor::parameter(const juce::String& id) const
{
    return apvts.getParameter(id);
}

float KalvexProcessor::plainValue(const juce::String& id) const
{
    const auto* value = apvts.getRawParameterValue(id);
    return value != nullptr ? value->load() : 0.0f;
}

bool KalvexProcessor::isBusesLayoutSupported(const BusesLayout& layout) const
{
    const auto out = layout.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KalvexProcessor();
}
