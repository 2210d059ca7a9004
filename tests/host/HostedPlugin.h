// The built plug-in loaded the way a host loads it: through the framework's own VST3 or LV2
// hosting, from the bundle in the build tree, never from the processor class.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host700
{
enum class Format
{
    vst3,
    lv2
};

const char* formatName(Format format);

// Where the bundles are: set once by the validator's main from its command line.
void setBundles(const juce::String& vst3Bundle, const juce::String& lv2Folder, const juce::String& lv2Uri);
bool hasBundle(Format format);

// Lets the formats go while the framework still runs: called by main before it returns.
void releaseFormats();

// A new instance, prepared for the rate and block size; fails the calling test when it cannot load.
std::unique_ptr<juce::AudioPluginInstance> load(Format format, double rate = 48000.0, int block = 512);
} // namespace host700
