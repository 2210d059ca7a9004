// A plain strip standing in a region of the editor whose own component is not there yet (the top
// bar, the Additional Items page, the lower bar): the region's colour and a quiet caption.
#pragma once

#include "panel/ValueText700.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RegionPlaceholder700 : public juce::Component
{
public:
    explicit RegionPlaceholder700(juce::String captionText) : caption(std::move(captionText))
    {
        setInterceptsMouseClicks(false, false);
        setOpaque(true);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff161617));
        g.setColour(juce::Colour(0xff2a2a2d));
        g.drawRect(getLocalBounds(), 1);
        g.setColour(juce::Colour(0xff8a877f));
        g.setFont(col700::font(juce::jmin(15.0f, getHeight() * 0.5f), true));
        g.drawText(caption, getLocalBounds().reduced(16, 0), juce::Justification::centredLeft, true);
    }

private:
    juce::String caption;
};
