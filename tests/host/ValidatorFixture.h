// Each validator case runs once per format on the loaded bundle.
#pragma once

#include "HostAudio.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

class Validator : public ::testing::TestWithParam<host700::Format>
{
protected:
    void SetUp() override
    {
        if (!host700::hasBundle(GetParam()))
            GTEST_SKIP() << "no " << host700::formatName(GetParam()) << " bundle given";
    }

    std::unique_ptr<juce::AudioPluginInstance> load(double rate = 48000.0, int block = 512)
    {
        return host700::load(GetParam(), rate, block);
    }

    static juce::MemoryBlock state(juce::AudioPluginInstance& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation(block);
        return block;
    }

    // The parameters the wrappers add of their own ("Bypass" for LV2's enabled port, "Program" for
    // VST3's program list) are no controls of the instrument.
    static bool isInstruments(const juce::AudioProcessorParameter& p)
    {
        return p.getName(64) != "Bypass" && p.getName(64) != "Program";
    }

    // The host's program number of a program name, or -1.
    static int programNamed(juce::AudioPluginInstance& p, const juce::String& name)
    {
        for (int i = 0; i < p.getNumPrograms(); ++i)
            if (p.getProgramName(i) == name)
                return i;
        return -1;
    }

    static juce::AudioProcessorParameter* parameter(juce::AudioPluginInstance& p, const juce::String& name)
    {
        for (auto* param : p.getParameters())
            if (param->getName(1024) == name)
                return param;
        ADD_FAILURE() << "no parameter named " << name;
        return nullptr;
    }
};
