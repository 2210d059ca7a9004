#include "editor/KalvexEditor.h"

#include "state/KalvexProcessor.h"

KalvexEditor::KalvexEditor(KalvexProcessor& p) : juce::AudioProcessorEditor(p), kalvex(p)
{
    // The console's design size is 1800 x 1156; the window opens at half of it.
    setResizable(true, true);
    setResizeLimits(450, 289, 3600, 2312);
    getConstrainer()->setFixedAspectRatio(1800.0 / 1156.0);
    setSize(900, 578);
}

KalvexEditor::~KalvexEditor()
{
    kalvex.onCablesChanged = nullptr;
    kalvex.onPresetChanged = nullptr;
}

void KalvexEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff17171a));
    g.setColour(juce::Colour(0xffb8b5ac));
    g.setFont(juce::Font(getHeight() * 0.08f, juce::Font::bold));
    g.drawText("KALVEX", getLocalBounds(), juce::Justification::centred);
}
