// The settings page: the ten things the console hardware lacks (voice mode, key CV droop, the
// VCF-1 model and mode, VCO drift, the sequencer's clock and transport, pitch bend, oversampling,
// output level) in four titled columns. Choice settings are rows of lamps with their labels, the
// drift and the output level are knobs; each item has its help text and its learned controller.
// A click picks a row, a vertical drag or the wheel turns a knob, a double-click resets it, and a
// right-click offers MIDI learn, clearing the controller and the default. The page polls the
// processor at 20 Hz while it shows and repaints only when something it shows has changed.
#pragma once

#include "editor/BarLookAndFeel700.h"

#include "panel/Ticker700.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <vector>

class KalvexProcessor;
struct ExtParam700;

class ExtView700 : public juce::Component, private Ticker700
{
public:
    explicit ExtView700(KalvexProcessor& processor);
    ~ExtView700() override;

    struct Section
    {
        juce::String title;
        juce::Rectangle<float> bounds;
    };

    struct Item
    {
        juce::String id;
        juce::String title;
        bool choice = true; // lamp rows; false: a knob
        juce::Rectangle<float> bounds;
        int section = 0;
        juce::String help;
        // Resolved once: the setting's descriptor, its value and its place among the learnable ids.
        const ExtParam700* setting = nullptr;
        std::atomic<float>* value = nullptr;
        int learnPosition = -1;
    };

    const std::vector<Item>& getItems() const { return items; }

    // An item that means nothing in the present settings: the 703A's mode while VCF-1 is the
    // 703E. It is drawn dimmed, and clicks and the wheel leave it alone.
    bool isInert(const Item& item) const;

    // The right-click menu of an item and what choosing one of its entries does (0: dismissed).
    juce::PopupMenu itemMenu(const Item& item) const;
    void itemMenuChosen(int entry, const Item& item);

    // One poll of the processor: repaints when what the page shows has changed.
    void poll();

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;

    // Menu entries.
    static constexpr int kLearnEntry = 1, kClearEntry = 2, kResetEntry = 3, kCancelEntry = 4;

private:
    void timerCallback() override { poll(); }

    const Item* itemAt(juce::Point<float> p) const;
    int controllerOf(const Item& item) const;
    float valueOf(const Item& item) const { return item.value->load(); }
    void set(const Item& item, float plainValue);
    void setWithGesture(const Item& item, float plainValue, const void* joinKey = nullptr);
    void endDrag(); // ends the gesture of a knob being dragged, if any
    std::uint64_t shownHash() const;

    void paintChoice(juce::Graphics& g, const Item& item) const;
    void paintKnob(juce::Graphics& g, const Item& item) const;

    KalvexProcessor& kalvex;
    std::vector<Item> items;
    std::vector<Section> sections;
    const Item* dragItem = nullptr;
    float dragLastY = 0.0f;
    float dragPosition = 0.0f; // the dragged knob's position, 0..1
    float wheelRest = 0.0f;    // wheel movement not yet turned into a choice step
    std::uint64_t lastHash = 0;
    BarLookAndFeel700 menuLook; // this page's menus, dismissed with the page

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ExtView700)
};
