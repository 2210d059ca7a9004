#include "panel/MenuLook700.h"

bool dismissMenusDrawnWith700(const juce::LookAndFeel& look)
{
    // Menu windows sit on the desktop, each with the look and feel of its menu; a look that a view
    // owns is given to no other desktop window.
    auto& desktop = juce::Desktop::getInstance();
    std::vector<juce::Component::SafePointer<juce::Component>> menus;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && &window->getLookAndFeel() == &look)
            menus.emplace_back(window);
    for (auto& window : menus)
    {
        if (window == nullptr)
            continue;
        // As the framework dismisses a menu: the look goes first (it may be destroyed before the
        // window is), then the window leaves the screen and its modal state, which deletes it.
        window->setLookAndFeel(nullptr);
        window->setVisible(false);
        window->exitModalState(0);
    }
    return !menus.empty();
}
