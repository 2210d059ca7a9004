// The fonts of the bars and the settings page. The panel's own typeface titles the settings page
// and the product legend; the bars' buttons and status texts use the framework's default
// sans-serif. The panel asks for "Helvetica Neue"; where it is not installed, Nimbus Sans (the
// URW Helvetica, installed with the build's fonts) stands in, and failing that the default sans.
#pragma once

#include <juce_graphics/juce_graphics.h>

// The name of the panel's typeface on this system, looked up once.
inline const juce::String& panelTypefaceName700()
{
    static const juce::String name = [] {
        const auto installed = juce::Font::findAllTypefaceNames();
        for (const char* candidate : {"Helvetica Neue", "Helvetica", "Nimbus Sans"})
            if (installed.contains(candidate))
                return juce::String(candidate);
        return juce::Font::getDefaultSansSerifFontName();
    }();
    return name;
}

// The panel's typeface at a size in design units.
inline juce::Font panelFont700(float size, bool bold)
{
    return juce::Font(panelTypefaceName700(), size, bold ? juce::Font::bold : juce::Font::plain);
}

// The default sans-serif at a size in design units.
inline juce::Font barFont700(float size, bool bold)
{
    return juce::Font(size, bold ? juce::Font::bold : juce::Font::plain);
}
