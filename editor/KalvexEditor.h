// The editor window. One design of 1800 x 1156 units, scaled as a whole to the window: the top bar
// (46 high), the work area (1080 high) showing either the patch panel through its viewport or the
// Additional Items page, and the lower bar (30 high).
#pragma once

#include "editor/ExtView700.h"
#include "editor/LowerBar700.h"
#include "editor/PanelPort700.h"
#include "editor/TopBar700.h"
#include "panel/PanelView700.h"

#include <juce_audio_processors/juce_audio_processors.h>

class KalvexProcessor;
struct Automation700;

class KalvexEditor : public juce::AudioProcessorEditor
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

    // The whole design at its own size, as the snapshot renders it.
    juce::Component& designContent() { return content; }
    PanelView700& panel() { return panelView; }
    PanelPort700& viewport() { return port; }
    juce::Component& additionalItems() { return extPage; }
    TopBar700& bar() { return topBar; }

private:
    // The automation hooks the environment asks for (standalone app only): the scripted steps
    // and snapshot, the jack report and the panel's repaint statistics.
    void startAutomation(const Automation700& request);
    void scheduleAutomation(const Automation700& request);
    // Reports where these jacks are in the window and the cable list, as they change, for a
    // script that patches with the real pointer.
    void watchJacks(const juce::StringArray& watched);

    KalvexProcessor& kalvex;
    juce::Component content;
    TopBar700 topBar;
    PanelView700 panelView;
    PanelPort700 port;
    ExtView700 extPage;
    LowerBar700 lowerBar;
    juce::TooltipWindow tooltipWindow{this, 600};
    std::unique_ptr<juce::Timer> jackWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KalvexEditor)
};
