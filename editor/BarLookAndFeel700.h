// The top bar's dark buttons and its dark preset menu: the framework's dark scheme with the
// console's greys, one bold 12-unit face on every button and a 13.5-unit face in the menu.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BarLookAndFeel700 : public juce::LookAndFeel_V4
{
public:
    BarLookAndFeel700();

    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
};
