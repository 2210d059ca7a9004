#include "panel/PanelFont700.h"

namespace col700
{
juce::Font font(float size, bool bold)
{
    // The framework draws nothing with a typeface it cannot find, so the name is settled once:
    // the panel's own face, else URW's metric twin of Helvetica, else the system sans serif.
    static const juce::String face = [] {
        const auto installed = juce::Font::findAllTypefaceNames();
        for (const char* name : {"Helvetica Neue", "Helvetica", "Nimbus Sans", "Nimbus Sans L"})
            if (installed.contains(name))
                return juce::String(name);
        return juce::Font::getDefaultSansSerifFontName();
    }();
    return juce::Font(face, size, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace col700
