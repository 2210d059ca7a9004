// A prepared processor, a stereo buffer and a MIDI buffer: the host's view of the instrument.
#pragma once

#include "ControllerMap.h"
#include "ProcessorProbe.h"
#include "../engine/EngineProbe.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The factory presets, "_00_init" to "_31_hi_hat": programs 0 to 31.
constexpr int kFactoryPresets = 32;

class ProcessorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        proc = std::make_unique<KalvexProcessor>();
        proc->prepareToPlay(48000.0, 64);
        buffer.setSize(2, 64);
    }

    // One host block of n samples with whatever MIDI has been added.
    void block(int n = 64)
    {
        buffer.setSize(buffer.getNumChannels(), n, false, false, true);
        proc->processBlock(buffer, midi);
    }

    void noteOn(int note, int sample, int velocity = 100)
    {
        midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity)), sample);
    }
    void noteOff(int note, int sample) { midi.addEvent(juce::MidiMessage::noteOff(1, note), sample); }
    void controller(int cc, int value, int sample = 0)
    {
        midi.addEvent(juce::MidiMessage::controllerEvent(1, cc, value), sample);
    }

    // The host's state block of the processor, and a restore from a block.
    juce::MemoryBlock save() const
    {
        juce::MemoryBlock block;
        proc->getStateInformation(block);
        return block;
    }
    void restore(const juce::MemoryBlock& block) { proc->setStateInformation(block.getData(), int(block.getSize())); }

    float value(const char* id) const { return proc->plainValue(id); }

    // What a fresh processor holds for panel control i: the table default, except where the
    // "Init" program it loads at construction says otherwise (its monitor level).
    float startValue(int i) const
    {
        const float v = presetFromJson700(proc->presetList().at(0).json).panel[size_t(i)];
        return panelParam700(i).steps < 1 ? v : std::round(v);
    }
    Engine700& engine() { return ProcessorProbe::engine(*proc); }

    std::unique_ptr<KalvexProcessor> proc;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
