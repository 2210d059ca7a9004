// The editor window. One design of 1800 x 1156 units, scaled as a whole to the window: the top bar
// (46 high), the work area (1080 high) showing either the patch panel through its viewport or the
// Additional Items page, and the lower bar (30 high).
#pragma once

#include "editor/BarLookAndFeel700.h"
#include "editor/ComputerKeys700.h"
#include "editor/ExtView700.h"
#include "editor/HoverLabel700.h"
#include "editor/HoverTips700.h"
#include "editor/LowerBar700.h"
#include "editor/PanelPort700.h"
#include "editor/TopBar700.h"
#include "panel/PanelView700.h"

#include <juce_audio_processors/juce_audio_processors.h>

class KalvexProcessor;
struct Automation700;

class KalvexEditor : public juce::AudioProcessorEditor, private Ticker700
{
public:
    static constexpr int designWidth = 1800;
    static constexpr int designHeight = 1156;
    static constexpr int topBarHeight = 46;
    static constexpr int workHeight = 1080;
    static constexpr int lowerBarHeight = 30;

    explicit KalvexEditor(KalvexProcessor& processor);
    ~KalvexEditor() override;

    // Frames one of the four views ("sequencer", "console", "keyboard", "all"), gliding or at once.
    void showView(int index, bool animate);
    // 0 shows the patch panel, 1 the Additional Items page; any other value hides both.
    void showPage(int page);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Keys reach the editor from whichever of its parts has the focus (EditorKeys700.cpp): Escape
    // puts a carried cable back and cancels a waiting MIDI learn, wherever it is pressed.
    // Letters of the piano rows play the 701A (ComputerKeys700.h), arrow keys nudge the control under
    // the mouse, Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo.
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    // On screen, the editor hands learned controllers' values to the host on its own refresh, so
    // the processor's hand-over timer rests.
    void parentHierarchyChanged() override;
    void focusLost(FocusChangeType cause) override;
    void visibilityChanged() override;

    ComputerKeys700& computerKeys() { return keys; }
    HoverLabel700& labels() { return hoverLabel; }
    // Puts the window's remembered width, view and page in place when they differ from what it shows.
    void recall();

    // The whole design at its own size, as the snapshot renders it.
    juce::Component& designContent() { return content; }
    PanelView700& panel() { return panelView; }
    PanelPort700& viewport() { return port; }
    juce::Component& additionalItems() { return extPage; }
    TopBar700& bar() { return topBar; }
    HoverTips700& hoverTips() { return tips; }

private:
    // The automation hooks the environment asks for (standalone app only): the scripted steps
    // and snapshot, the jack report, the playing report and the panel's repaint statistics.
    void startAutomation(const Automation700& request);
    void scheduleAutomation(const Automation700& request);
    // Reports where these jacks are in the window and the cable list, as they change, for a
    // script that patches with the real pointer.
    void watchJacks(const juce::StringArray& watched);
    // With the jack report: a point of bare panel, the held keys and whether the instrument
    // sounds, as they change (EditorWatch700.cpp).
    void watchPlaying();
    void timerCallback() override;
    // The window's height for a width, in the design's proportions.
    static int heightFor(int width);

    KalvexProcessor& kalvex;
    BarLookAndFeel700 menuLook; // the panel's learn menus, dismissed with this editor
    juce::Component content;
    TopBar700 topBar;
    PanelView700 panelView;
    PanelPort700 port;
    ExtView700 extPage;
    LowerBar700 lowerBar;
    ComputerKeys700 keys;
    HoverLabel700 hoverLabel;
    HoverTips700 tips{topBar, *this, 600};
    std::unique_ptr<juce::Timer> jackWatch;
    std::unique_ptr<juce::Timer> playWatch;
    bool sized = false; // the window has its opening size: from here on its width is remembered

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KalvexEditor)
};
