// The MIDI learn menu of a panel control: arm a learn, so that the next controller to arrive moves
// this parameter, or remove every controller that moves it. The menu reads the processor's learn
// state when it opens and writes it when an item is chosen; the audio thread catches the controller.
#include "panel/PanelView700.h"

#include "plugin/KalvexProcessor.h"

namespace
{
constexpr int kLearnItem = 1;
constexpr int kClearItem = 2;
constexpr int kCancelItem = 3;
} // namespace

juce::PopupMenu PanelView700::learnMenuFor(const juce::String& id) const
{
    const int cc = proc.controllerFor(proc.parameterIds().indexOf(id));
    const bool waiting = proc.isLearning();
    juce::PopupMenu menu;
    menu.addItem(kLearnItem, waiting ? "Waiting for a MIDI CC..." : "MIDI Learn", !waiting);
    if (cc >= 0)
        menu.addItem(kClearItem, "Clear MIDI CC " + juce::String(cc));
    else
        menu.addItem(kClearItem, "No MIDI CC assigned", false);
    if (waiting)
        menu.addItem(kCancelItem, "Cancel MIDI Learn");
    return menu;
}

void PanelView700::learnMenu(const juce::String& id)
{
    // The answer may come after this view is gone (the editor closed with the menu open): then it
    // changes nothing.
    juce::Component::SafePointer<PanelView700> self(this);
    auto answer = [self, id](int item) {
        if (self != nullptr)
            self->learnMenuResult(id, item);
    };
    auto menu = learnMenuFor(id);
    if (presentMenu)
        presentMenu(menu, std::move(answer));
    else
    {
        menu.setLookAndFeel(&menuLook);
        menu.showMenuAsync(juce::PopupMenu::Options().withMousePosition().withDeletionCheck(*this), std::move(answer));
    }
}

void PanelView700::learnMenuResult(const juce::String& id, int item)
{
    if (item == kLearnItem)
        proc.armLearn(id);
    else if (item == kClearItem)
        proc.forgetControllers(id);
    else if (item == kCancelItem)
        proc.cancelLearn();
}
