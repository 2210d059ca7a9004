// Tooltips made only while the mouse is over the area that has them (the top bar). The framework's
// tooltip window looks for the mouse ten times a second for as long as it exists, asking the
// display server where the mouse is each time, and keeps the desktop's own mouse poll running: an
// editor at rest would wake 18 times a second for three tips. Made when the mouse enters the area
// and dropped when it leaves, the tips cost nothing while the mouse is elsewhere.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class HoverTips700 : public juce::MouseListener
{
public:
    // Tips for area and everything in it, shown in window after the mouse rests for delayMs.
    HoverTips700(juce::Component& area, juce::Component& window, int delayMs);
    ~HoverTips700() override;

    bool isActive() const { return tips != nullptr; }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

private:

    juce::Component& area;
    juce::Component& window;
    int delayMs;
    std::unique_ptr<juce::TooltipWindow> tips;

    JUCE_DECLARE_NON_COPYABLE(HoverTips700)
};
