#include "editor/HoverTips700.h"

HoverTips700::HoverTips700(juce::Component& tipArea, juce::Component& tipWindow, int delay)
    : area(tipArea), window(tipWindow), delayMs(delay)
{
    area.addMouseListener(this, true);
}

HoverTips700::~HoverTips700()
{
    area.removeMouseListener(this);
}

void HoverTips700::mouseEnter(const juce::MouseEvent&)
{
    if (tips == nullptr)
        tips = std::make_unique<juce::TooltipWindow>(&window, delayMs);
}

void HoverTips700::mouseExit(const juce::MouseEvent& e)
{
    // The mouse source already names the component the mouse went to: moving from the bar onto
    // one of its buttons keeps the tips.
    const auto* now = e.source.getComponentUnderMouse();
    if (now != &area && !area.isParentOf(now))
        tips.reset();
}
