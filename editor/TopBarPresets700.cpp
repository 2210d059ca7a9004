// The preset menu of the top bar: every preset grouped by category in the order the list first
// names them, then "Init" and the user presets folder.
#include "editor/TopBar700.h"

#include "plugin/KalvexProcessor.h"

juce::PopupMenu TopBar700::presetMenu()
{
    juce::StringArray groups;
    std::vector<juce::PopupMenu> submenus;
    // A changed sound is no longer the preset: nothing is ticked then.
    const int current = mark.isModified() ? -1 : kalvex.getCurrentProgram();
    for (size_t i = 0; i < kalvex.presetList().size(); ++i)
    {
        const auto& entry = kalvex.presetList()[i];
        const auto group = entry.category.isEmpty() ? juce::String("Other") : entry.category;
        int g = groups.indexOf(group);
        if (g < 0)
        {
            g = groups.size();
            groups.add(group);
            submenus.emplace_back();
            submenus.back().setLookAndFeel(&lookAndFeel);
        }
        submenus[static_cast<size_t>(g)].addItem(static_cast<int>(i) + 1, entry.name, true,
                                                 static_cast<int>(i) == current);
    }

    juce::PopupMenu menu;
    menu.setLookAndFeel(&lookAndFeel); // a menu does not take its target's look and feel
    for (int g = 0; g < groups.size(); ++g)
        menu.addSubMenu(groups[g], submenus[static_cast<size_t>(g)]);
    menu.addSeparator();
    menu.addItem(kInitItem, "Init");
    menu.addItem(kFolderItem, "Show user presets folder");
    return menu;
}

void TopBar700::showPresetMenu()
{
    juce::Component::SafePointer<TopBar700> bar(this);
    presetMenu().showMenuAsync(BarLookAndFeel700::menuAt(&presetButton), [bar](int itemId) {
        if (bar != nullptr) // the editor may have closed while the menu was open
            bar->choosePresetItem(itemId);
    });
}

void TopBar700::choosePresetItem(int itemId)
{
    if (itemId == kFolderItem)
    {
        const auto folder = kalvex.presetFolder();
        const bool made = folder.createDirectory().wasOk(); // the folder a save would use, ready to fill
        if (!made || !dialogs.reveal(folder))
            dialogs.inform("User presets", "The user presets folder could not be shown"
                                               + juce::String(made ? " (no file browser could be started)"
                                                                   : " (it cannot be created)")
                                               + ". It is " + folder.getFullPathName() + ".");
    }
    else if (itemId == kInitItem)
        recorded([this] { loadInitPatch(); });
    else if (itemId > 0)
        recorded([this, itemId] { kalvex.loadPreset(itemId - 1); });
}

void TopBar700::loadInitPatch()
{
    // Every panel control at its default, no settings and no cables: the settings fall back to
    // their defaults and the patch empties, exactly as a loaded preset would do.
    Preset700 init;
    init.name = "Init";
    kalvex.loadPresetData(init);
}
