// What every fuzz input must leave behind: parameters inside their ranges, cables the console can
// carry (one at most into each jack), controllers mapped to real parameters, and a block of finite audio under full scale.
// Anything else aborts, which libFuzzer reports with the input that did it.
#pragma once

#include "plugin/KalvexProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Stop at the first finding, except the framework's known ones listed in ubsan.supp.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1:suppressions=" KALVEX_UBSAN_SUPPRESSIONS;
}

namespace fuzz700
{
inline KalvexProcessor& processor()
{
    static KalvexProcessor* p = [] {
        juce::MessageManager::getInstance(); // this thread is the message thread
        auto* proc = new KalvexProcessor();
        proc->userPresetFolder = juce::File();
        proc->rescanUserPresets();
        proc->prepareToPlay(48000.0, 64);
        return proc;
    }();
    return *p;
}

[[noreturn]] inline void fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail);
    std::abort();
}

// Fails unless every sample of the buffer is finite and within full scale.
inline void checkAudio(const juce::AudioBuffer<float>& buffer, const char* what)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int s = 0; s < buffer.getNumSamples(); ++s)
            if (!(std::abs(buffer.getSample(ch, s)) <= 1.0f))
                fail(what, "");
}

// Plays a chord of three well-formed notes for one block of the buffer's size, then checks it.
inline void playChordAndCheck(KalvexProcessor& p, juce::AudioBuffer<float>& buffer, const char* what)
{
    juce::MidiBuffer midi;
    for (int note : {48, 60, 67})
        midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
    p.processBlock(buffer, midi);
    checkAudio(buffer, what);
}

inline void checkInstrument(KalvexProcessor& p)
{
    for (int i = 0; i < kNumPanelParams700; ++i)
    {
        const float v = p.paramValues[size_t(i)]->load();
        const float top = panelParam700(i).steps < 1 ? 1.0f : float(panelParam700(i).steps - 1);
        if (!(v >= 0.0f && v <= top))
            fail("panel value out of range:", panelParam700(i).id);
    }
    for (size_t k = 0; k < extParams700().size(); ++k)
    {
        const float v = p.extValues[k]->load();
        if (!(v >= extParams700()[k].min && v <= extParams700()[k].max))
            fail("setting out of range:", extParams700()[k].id);
    }
    bool plugged[jk700::kNumJacks] = {};
    for (const auto& c : p.cablesSnapshot())
    {
        if (!cable700::isValid(c.src, c.dst))
            fail("invalid cable", "");
        if (plugged[c.dst])
            fail("two cables into one jack:", jk700::jacks[c.dst].id);
        plugged[c.dst] = true;
    }
    for (int cc = 0; cc < 128; ++cc)
        if (p.parameterOfController(cc) < -1 || p.parameterOfController(cc) >= p.paramIds.size())
            fail("controller mapped to nothing", "");

    juce::AudioBuffer<float> buffer(2, 64);
    playChordAndCheck(p, buffer, "audio not finite or above full scale");
}
} // namespace fuzz700
