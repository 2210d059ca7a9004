// The labels over the panel, drawn in the window's own pixels so they read at every size and
// view: the readout of a knob or fader being turned (by drag, wheel or arrow keys), the name and
// value of a control the mouse rests on, and the name of a jack with what it is patched to. A
// layer over the whole editor that takes no clicks. It looks 20 times a second and only compares
// then; text is made and drawn only when what it shows has changed.
#pragma once

#include "panel/Ticker700.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KalvexProcessor;
class PanelView700;

class HoverLabel700 : public juce::Component, private Ticker700
{
public:
    HoverLabel700(KalvexProcessor& processor, PanelView700& panel);
    ~HoverLabel700() override;

    // One look: what to show, and a repaint of the old and new label when it changed.
    void poll();
    // The cables changed: a jack's label says again what it is patched to.
    void cablesChanged() { cablesDirty = true; }

    // Polls the mouse must rest on a control before its name shows (about 0.4 s).
    static constexpr int kRestPolls = 8;
    // Text sizes in window pixels: never below 12.
    static constexpr float kNameSize = 13.0f, kValueSize = 15.0f;

    // What is shown now, for tests and the snapshot: the box in this layer's pixels and its lines.
    juce::Rectangle<int> shownArea() const { return area; }
    const juce::String& shownName() const { return nameText; }
    const juce::String& shownValue() const { return valueText; }

    // How a jack is named on its label: "VCO1 SAW" for "vco1_saw".
    static juce::String jackName(int jack);

    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override { poll(); }
    void show(juce::Rectangle<float> targetInPanel);

    KalvexProcessor& kalvex;
    PanelView700& panel;

    // What the label stands for now: a control and its value, or a jack.
    const void* shownControl = nullptr;
    float shownNumber = 0.0f;
    int shownJack = -1;
    const void* restingOn = nullptr;
    int restingJack = -1;
    int restPolls = 0;
    bool cablesDirty = false;
    juce::AffineTransform shownTransform;

    juce::String nameText, valueText;
    juce::Rectangle<int> area;
};
