// The strip across the top of the editor: the product legend, the preset selector (previous, the
// menu of every preset, next), saving as a user preset, the random patch, the SYNTH and SETTINGS
// page buttons and the four view buttons. It tells the editor about page and view changes through
// onPage and onView; the processor it changes only through the preset library, the random patch
// and the control interface.
#pragma once

#include "editor/BarLookAndFeel700.h"
#include "plugin/PresetMark700.h"

#include "panel/Ticker700.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class KalvexProcessor;

class TopBar700 : public juce::Component, private Ticker700
{
public:
    explicit TopBar700(KalvexProcessor& processor);
    ~TopBar700() override;

    std::function<void(int)> onPage; // 0 = panel, 1 = settings
    std::function<void(int)> onView; // 0..3: sequencer, console, keyboard, all

    // Lights view button `view`, brings the panel page back and reports the view.
    void setView(int view);
    // Shows `newPage` (0 panel, 1 settings; anything else hides both) and reports it.
    void setPage(int newPage);
    // The preset button follows the processor's current preset, with " *" after its name while the
    // sound differs from it; UNDO and REDO follow the history.
    void refresh();
    // One look at whether the sound still is its preset (8 times a second): redraws on a change.
    void poll();
    bool showsModified() const { return modified; }
    // The octave the computer keyboard's row starts at ("C3"), shown beside the history buttons.
    void setKeysOctave(const juce::String& name);
    const juce::String& keysOctave() const { return octaveText; }
    PresetMark700& presetMark() { return mark; }

    // The menu of every preset by category, "Init" and the user folder entry, and what choosing
    // one of its items does (0: dismissed).
    juce::PopupMenu presetMenu();
    void choosePresetItem(int itemId);
    void showPresetMenu();

    // The save dialog (a window of its own, closed with the bar), and what its buttons do with
    // the typed name.
    void save();
    void saveDialogFinished(int result, const juce::String& typedName);

    // How the bar asks and tells the player and shows a folder: message boxes and the system's
    // file browser by default; a test answers itself.
    struct Dialogs
    {
        std::function<void(const juce::String& title, const juce::String& message, std::function<void(bool)> answer)> confirm;
        std::function<void(const juce::String& title, const juce::String& message)> inform;
        std::function<bool(const juce::File& folder)> reveal; // false: the folder could not be shown
    };
    Dialogs dialogs;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Ids of the menu's fixed entries; negative, so no number of presets ever reaches them.
    static constexpr int kInitItem = -1;
    static constexpr int kFolderItem = -2;

    int page = 0;

    // Declared before the buttons, so it outlives them.
    BarLookAndFeel700 lookAndFeel;
    juce::TextButton prevButton{"<"}, nextButton{">"}, saveButton{"SAVE"}, randomButton{"RANDOM"};
    juce::TextButton presetButton;
    juce::TextButton synthButton{"SYNTH"}, settingsButton{"SETTINGS"};
    juce::TextButton undoButton{"UNDO"}, redoButton{"REDO"};
    std::array<juce::TextButton, 4> viewButtons;
    std::unique_ptr<juce::AlertWindow> saveDialog; // while it is open

private:
    void step(int delta);
    // Makes one step of the history of whatever change does.
    void recorded(const std::function<void()>& change);
    void loadInitPatch();
    void storePreset(const juce::String& name);

    void timerCallback() override { poll(); }

    KalvexProcessor& kalvex;
    PresetMark700 mark{kalvex};
    bool modified = false;
    juce::String octaveText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TopBar700)
};
