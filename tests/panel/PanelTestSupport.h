// Helpers for the panel tests: the embedded layout's arrays and resource sources made up in memory.
#pragma once

#include "panel/Assets700.h"

#include <juce_graphics/juce_graphics.h>

#include <list>
#include <map>

namespace paneltest
{
inline const juce::Array<juce::var>& records(const char* kind)
{
    static const juce::Array<juce::var> none;
    const auto* a = Assets700::get().layout[kind].getArray();
    return a != nullptr ? *a : none;
}

inline float num(const juce::var& rec, const char* key)
{
    return static_cast<float>(static_cast<double>(rec[key]));
}

// Bytes that outlive every image decoded from them (the image cache keys on their address).
inline std::pair<const void*, int> keep(juce::MemoryBlock block)
{
    static std::list<juce::MemoryBlock> kept;
    kept.push_back(std::move(block));
    return {kept.back().getData(), static_cast<int>(kept.back().getSize())};
}

inline std::pair<const void*, int> png(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return keep(out.getMemoryBlock());
}

inline std::pair<const void*, int> text(const juce::String& s)
{
    return keep(juce::MemoryBlock(s.toRawUTF8(), s.getNumBytesAsUTF8()));
}

// A resource source holding exactly the given entries.
inline Assets700::Lookup lookupOf(std::map<juce::String, std::pair<const void*, int>> entries)
{
    return [entries](const char* name) -> std::pair<const void*, int> {
        const auto it = entries.find(name);
        return it == entries.end() ? std::pair<const void*, int>{nullptr, 0} : it->second;
    };
}
} // namespace paneltest
