/*
 * Finds the plug-in in the bundle set for a format and hands out prepared instances of it. Each
 * format's hosting object is made on first use and shared by the lookups and loads that follow.
 * The bundle paths must be set before the first load, as a description once found is kept and a
 * later change of paths would not replace it.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <map>

namespace host700
{
namespace
{
struct Bundles
{
    juce::String vst3, lv2Folder, lv2Uri;
};
Bundles& bundles()
{
    static Bundles b;
    return b;
}

std::unique_ptr<juce::VST3PluginFormat> vst3Format;
std::unique_ptr<juce::LV2PluginFormat> lv2Format;

juce::AudioPluginFormat& formatFor(Format format)
{
    if (format == Format::vst3)
    {
        if (vst3Format == nullptr)
            vst3Format = std::make_unique<juce::VST3PluginFormat>();
        return *vst3Format;
    }
    if (lv2Format == nullptr)
        lv2Format = std::make_unique<juce::LV2PluginFormat>();
    return *lv2Format;
}

// Looked up once per format: the LV2 world is searched in the build tree's folder only once.
juce::PluginDescription describe(Format format)
{
    static std::map<Format, juce::PluginDescription> found;
    if (const auto it = found.find(format); it != found.end())
        return it->second;
    auto& f = formatFor(format);
    juce::OwnedArray<juce::PluginDescription> types;
    if (format == Format::vst3)
        f.findAllTypesForFile(types, bundles().vst3);
    else
    {
        // The folder search comes first because an LV2 plug-in is looked up by its URI, which
        // resolves only once the bundles have been read.
        f.searchPathsForPlugins(juce::FileSearchPath(bundles().lv2Folder), false, false);
        f.findAllTypesForFile(types, bundles().lv2Uri);
    }
    // A failed lookup is not kept, so the next load searches again; the empty description is what
    // load tests for.
    if (types.isEmpty())
        return {};
    return found[format] = *types[0];
}
} // namespace

void releaseFormats()
{
    vst3Format.reset();
    lv2Format.reset();
}

const char* formatName(Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

void setBundles(const juce::String& vst3Bundle, const juce::String& lv2Folder, const juce::String& lv2Uri)
{
    bundles() = {vst3Bundle, lv2Folder, lv2Uri};
}

bool hasBundle(Format format)
{
    return format == Format::vst3 ? bundles().vst3.isNotEmpty() : bundles().lv2Uri.isNotEmpty();
}

std::unique_ptr<juce::AudioPluginInstance> load(Format format, double rate, int block)
{
    const auto desc = describe(format);
    EXPECT_TRUE(desc.fileOrIdentifier.isNotEmpty()) << "no " << formatName(format) << " plug-in found";
    if (desc.fileOrIdentifier.isEmpty())
        return {};
    juce::String error;
    auto instance = formatFor(format).createInstanceFromDescription(desc, rate, block, error);
    EXPECT_NE(instance, nullptr) << error;
    if (instance != nullptr)
    {
        instance->setRateAndBufferSizeDetails(rate, block);
        instance->prepareToPlay(rate, block);
    }
    return instance;
}
} // namespace host700
