// Saving the current sound as a user preset: the name dialog, a question before another preset's
// file is replaced, and a message when the name cannot be a file or the file cannot be written.
#include "editor/TopBar700.h"

#include "plugin/KalvexProcessor.h"

void TopBar700::save()
{
    if (saveDialog != nullptr) // already open
    {
        saveDialog->toFront(true);
        return;
    }
    // The bar owns the dialog, so it closes with the editor: typed into after the editor is gone,
    // it would have nothing to save into.
    saveDialog = std::make_unique<juce::AlertWindow>("Save preset", "The preset keeps the panel, the cables and the settings.",
                                                     juce::MessageBoxIconType::NoIcon);
    saveDialog->addTextEditor("name", kalvex.presetName(), {}, false);
    saveDialog->addButton("Save", 1, juce::KeyPress(juce::KeyPress::returnKey));
    saveDialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    juce::Component::SafePointer<TopBar700> bar(this);
    saveDialog->enterModalState(true, juce::ModalCallbackFunction::create([bar](int result) {
        if (bar == nullptr || bar->saveDialog == nullptr)
            return;
        const auto typed = bar->saveDialog->getTextEditorContents("name");
        bar->saveDialog.reset(); // its modal state is over: nothing refers to it any more
        bar->saveDialogFinished(result, typed);
    }), false);
}

void TopBar700::saveDialogFinished(int result, const juce::String& typedName)
{
    const auto name = typedName.trim();
    if (result != 1 || name.isEmpty())
        return;

    if (kalvex.userPresetFile(name) == juce::File())
    {
        dialogs.inform("Save preset", "\"" + name + "\" cannot name a file. Use letters or digits in the name.");
        return;
    }

    const auto replaced = kalvex.fileReplacedBySave(name);
    if (replaced == juce::File())
    {
        storePreset(name);
        return;
    }

    juce::String holder = replaced.getFileNameWithoutExtension();
    for (const auto& entry : kalvex.presetList())
        if (!entry.factory && entry.file == replaced)
            holder = entry.name;
    juce::Component::SafePointer<TopBar700> bar(this);
    dialogs.confirm("Replace preset?",
                    "The file \"" + replaced.getFileName() + "\" already holds the user preset \"" + holder
                        + "\". Replace it with the current sound, named \"" + name + "\"?",
                    [bar, name](bool replace) {
                        if (replace && bar != nullptr)
                            bar->storePreset(name);
                    });
}

void TopBar700::storePreset(const juce::String& name)
{
    if (!kalvex.saveUserPreset(name))
        dialogs.inform("Save preset", "The preset \"" + name + "\" could not be written to "
                                          + kalvex.presetFolder().getFullPathName()
                                          + ". Nothing was changed; the sound is still on the panel.");
}
