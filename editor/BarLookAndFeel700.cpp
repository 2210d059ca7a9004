#include "editor/BarLookAndFeel700.h"

#include "editor/BarFonts700.h"

BarLookAndFeel700::BarLookAndFeel700()
{
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff161618));
    setColour(juce::PopupMenu::textColourId, juce::Colour(0xffe6e4dc));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xff2c2c30));
    setColour(juce::PopupMenu::headerTextColourId, juce::Colour(0xffd8d4c8));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff17171a));
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff34343a));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xffb8b5ac));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xffffffff));
    // The outline the base class draws around every text button.
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff2a2a2e));
}

juce::Font BarLookAndFeel700::getTextButtonFont(juce::TextButton&, int)
{
    return barFont700(12.0f, true);
}

juce::Font BarLookAndFeel700::getPopupMenuFont()
{
    // Menus open unscaled, in screen pixels, whatever the window's size: one legible size for all.
    return barFont700(kMenuFontPixels, false);
}

juce::PopupMenu::Options BarLookAndFeel700::menuAt(const juce::Component* target)
{
    // A target component would scale the menu with the editor's transform; its screen area does not.
    if (target == nullptr)
        return juce::PopupMenu::Options().withMousePosition();
    return juce::PopupMenu::Options().withTargetScreenArea(target->getScreenBounds()).withStandardItemHeight(22);
}
