// The top bar's dark buttons and its dark preset menu: the framework's dark scheme with the
// console's greys, one bold 12-unit face on every button and a 15-pixel face in every menu (the
// preset menu, the learn menus of the panel and of the settings page).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BarLookAndFeel700 : public juce::LookAndFeel_V4
{
public:
    BarLookAndFeel700();

    static constexpr float kMenuFontPixels = 15.0f;
    // Menus are opened at the mouse or at a screen area, never scaled with the editor.
    static juce::PopupMenu::Options menuAt(const juce::Component* target);

    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
};
