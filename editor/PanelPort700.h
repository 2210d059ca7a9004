// The window onto the panel: frames one of the four named views (sequencer, console, keyboard,
// all) by scaling and moving the panel view with one transform, glides between them, and scrolls
// vertically. The panel view's size never changes; only its transform does.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PanelView700;

class PanelPort700 : public juce::Component, private juce::Timer
{
public:
    static constexpr const char* kViewNames[4] = {"sequencer", "console", "keyboard", "all"};

    explicit PanelPort700(PanelView700& view);
    ~PanelPort700() override;

    // Frames view index (clamped to 0..3); gliding there at 60 Hz, or at once.
    void showView(int index, bool animate);
    // Moves the framed view up or down by dy viewport pixels, stopping at the panel's edges.
    void scrollBy(float dy);

    bool isGliding() const { return isTimerRunning(); }
    float getZoom() const { return zoom; }
    juce::Point<float> getOffset() const { return {offsetX, offsetY}; }
    // Where the panel's origin is shown: the offset put on the nearest whole device pixel.
    juce::Point<float> getShownOffset() const { return {shownX, shownY}; }
    juce::Point<float> getTargetOffset() const { return {targetX, targetY}; }
    float getTargetZoom() const { return targetZoom; }

    void paint(juce::Graphics& g) override;
    // The whole pixels of a component (this or one holding it) that the panel view covers.
    juce::Rectangle<int> coveredByView(const juce::Component& within) const;
    void resized() override;
    // One step of the glide (60 Hz while a view change is under way).
    void timerCallback() override;

private:
    // Offset on one axis: centred when the scaled panel is smaller than the port, else the wanted
    // offset kept where the panel still covers the port.
    static float place(float wanted, float panelSize, float portSize, float z);
    void settle();
    // Ends a glide where it is headed; the view prepares its pictures for the scale it ends at.
    void stop();
    void apply();

    PanelView700& view;
    float zoom = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    float targetZoom = 1.0f, targetX = 0.0f, targetY = 0.0f;
    float shownX = 0.0f, shownY = 0.0f; // the offset as applied

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanelPort700)
};
