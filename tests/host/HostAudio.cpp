/*
 * Drives a hosted plugin block by block and folds each processed block into one running Sound. The
 * MIDI source is asked for consecutive, non-overlapping ranges, so an event placed by absolute
 * sample position falls in one block only.
 */
#include "HostAudio.h"

#include <cmath>

namespace host700
{
void Sound::take(const juce::AudioBuffer<float>& buffer, int channels, bool keep)
{
    for (int ch = 0; ch < channels; ++ch)
        for (int s = 0; s < buffer.getNumSamples(); ++s)
        {
            const float x = buffer.getSample(ch, s);
            finite = finite && std::isfinite(x);
            // A NaN fails this comparison too, while std::max below keeps the old peak for it.
            inRange = inRange && std::abs(x) <= 1.0f;
            subnormals += std::fpclassify(x) == FP_SUBNORMAL ? 1 : 0;
            peak = std::max(peak, std::abs(x));
            if (keep && ch == 0)
                samples.push_back(x);
        }
}

Sound render(juce::AudioPluginInstance& plugin, long long samples, int block, const MidiSource& midi,
             std::mt19937* randomBlocks, bool keep)
{
    Sound sound;
    // One buffer carries input and output, so it needs the larger channel count.
    const int channels = std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer(std::max(channels, 1), block);
    juce::MidiBuffer events;
    for (long long start = 0; start < samples;)
    {
        int n = randomBlocks != nullptr ? std::uniform_int_distribution<int>(1, block)(*randomBlocks) : block;
        // Shortens the last block: 1000 samples in blocks of 300 end with one of 100.
        n = static_cast<int>(std::min<long long>(n, samples - start));
        // Resizing reuses the allocation, since n never exceeds block.
        buffer.setSize(buffer.getNumChannels(), n, false, false, true);
        buffer.clear();
        events.clear();
        if (midi)
            midi(events, start, n);
        plugin.processBlock(buffer, events);
        sound.take(buffer, plugin.getTotalNumOutputChannels(), keep);
        start += n;
    }
    return sound;
}

MidiSource chordAt(long long at, bool on)
{
    return [at, on](juce::MidiBuffer& m, long long start, int n) {
        // Half-open range: at 512, a block of 64 starting at 480 gets offset 32.
        if (at < start || at >= start + n)
            return;
        for (int note : {48, 55, 60, 64})
            m.addEvent(on ? juce::MidiMessage::noteOn(1, note, juce::uint8(100)) : juce::MidiMessage::noteOff(1, note),
                       static_cast<int>(at - start));
    };
}
} // namespace host700
