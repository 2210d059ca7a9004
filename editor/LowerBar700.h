// The status strip along the bottom of the editor: the keyboard's voice mode, a MIDI input lamp,
// the sequencer's run state, step and clock source, the VCF-1 model, the processing load and the
// product legend. While a MIDI learn waits, the strip names the control that waits and how to stop
// it instead of the sequencer and filter. It polls the processor 12 times a second and repaints only when one of these
// has changed, so an idle instrument costs no drawing.
#pragma once

#include "panel/Ticker700.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KalvexProcessor;

class LowerBar700 : public juce::Component, private Ticker700
{
public:
    explicit LowerBar700(KalvexProcessor& processor);
    ~LowerBar700() override;

    // One poll of the processor: the lamp's countdown, then a repaint if anything shown changed.
    void poll();

    void paint(juce::Graphics& g) override;

    // Ticks the MIDI IN lamp stays lit after the last block that carried MIDI (250 ms).
    static constexpr int kLampTicks = 3;

    // What the strip says while a learn waits for the parameter at this position; empty otherwise.
    juce::String learnMessage(int position) const;

private:
    // Everything the strip shows, in the units it shows them.
    struct Shown
    {
        int voices = -1, clock = -1, model = -1;
        bool lamp = false, running = false;
        int step = -1;
        int loadTenths = -1; // processing load in tenths of a percent
        int learning = -1;   // the position of the parameter a MIDI learn waits for, or -1
        bool operator==(const Shown& o) const
        {
            return voices == o.voices && clock == o.clock && model == o.model && lamp == o.lamp
                   && running == o.running && step == o.step && loadTenths == o.loadTenths
                   && learning == o.learning;
        }
    };
    Shown read() const;
    void timerCallback() override { poll(); }

    KalvexProcessor& kalvex;
    int midiLedTicks = 0;
    Shown shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LowerBar700)
};
