/*
 * Picks at most one thing to name over the panel and draws it as a two-line box. Each poll asks
 * the panel what is turned or hovered, counts how long the mouse has rested, and lets a control
 * win over a jack. If nothing differs from the last label it stops there; otherwise it rebuilds
 * both texts, has show() place the box, and repaints the old and new areas. paint() works only
 * from those stored texts and that area.
 */
#include "editor/HoverLabel700.h"

#include "editor/BarFonts700.h"
#include "engine/Jacks700.h"
#include "panel/PanelView700.h"
#include "plugin/EditHistory700.h"
#include "plugin/KalvexProcessor.h"

HoverLabel700::HoverLabel700(KalvexProcessor& processor, PanelView700& view)
    : Ticker700(*this, When::always), kalvex(processor), panel(view)
{
    // This layer covers the whole editor, so if it took the mouse the panel below would get
    // neither hovers nor clicks.
    setInterceptsMouseClicks(false, false);
    startTicking(20);
}

HoverLabel700::~HoverLabel700()
{
    stopTicking();
}

juce::String HoverLabel700::jackName(int jack)
{
    // Callers use -1 for no jack; that and anything past the table give an empty name.
    if (jack < 0 || jack >= jk700::kNumJacks)
        return {};
    return juce::String(jk700::jacks[jack].id).toUpperCase().replaceCharacter('_', ' ');
}

void HoverLabel700::poll()
{
    // Nothing is named while the settings page hides the panel.
    const auto* port = panel.getParentComponent();
    const bool seen = panel.isVisible() && (port == nullptr || port->isVisible());
    const auto* hovered = seen ? panel.hovered() : nullptr;
    const int jackUnder = seen ? panel.hoveredJack() : -1;
    // Moving to another control or jack restarts the count, which then stops at kRestPolls.
    if (hovered != restingOn || jackUnder != restingJack)
    {
        restingOn = hovered;
        restingJack = jackUnder;
        restPolls = 0;
    }
    else if (restPolls < kRestPolls)
        ++restPolls;

    // A readout at once; a resting mouse's control after a moment; a jack a little sooner.
    const PanelView700::Ctl* control = seen ? panel.readoutControl() : nullptr;
    if (control == nullptr && hovered != nullptr && hovered->param >= 0 && restPolls >= kRestPolls)
        control = hovered;
    // A jack needs two unchanged polls, about 0.1 s, and gives way to any control being named.
    const int jack = control == nullptr && jackUnder >= 0 && restPolls >= 2 ? jackUnder : -1;
    const float number = control != nullptr ? panel.value(*control) : 0.0f;
    const auto transform = panel.getTransform();

    // The transform is compared too, because a view that glides or zooms moves the target while
    // its value stays the same. Changed cables matter only while a jack is shown.
    if (control == shownControl && number == shownNumber && jack == shownJack && transform == shownTransform
        && !(jack >= 0 && cablesDirty))
        return;
    shownControl = control;
    shownNumber = number;
    shownJack = jack;
    shownTransform = transform;
    cablesDirty = false;

    // show() overwrites the area, so the old one is kept to be erased.
    const auto before = area;
    if (control != nullptr)
    {
        nameText = panel.readoutName(*control);
        valueText = panel.readoutValue(*control);
        show(control->hit);
    }
    else if (jack >= 0 && static_cast<size_t>(jack) < panel.jackList().size())
    {
        nameText = jackName(jack);
        juce::StringArray ends;
        for (const auto& cable : kalvex.cablesSnapshot())
        {
            // A cable adds one entry, with the arrow pointing away from this jack when it is the
            // source and toward it when it is the destination.
            if (cable.src == jack)
                ends.add(juce::String(juce::CharPointer_UTF8("\xe2\x86\x92 ")) + jackName(cable.dst));
            else if (cable.dst == jack)
                ends.add(juce::String(juce::CharPointer_UTF8("\xe2\x86\x90 ")) + jackName(cable.src));
        }
        valueText = ends.isEmpty() ? juce::String("not patched") : ends.joinIntoString("   ");
        const auto socket = panel.jackList()[static_cast<size_t>(jack)].socket;
        show(juce::Rectangle<float>(24.0f, 24.0f).withCentre(socket));
    }
    else
    {
        nameText.clear();
        valueText.clear();
        area = {};
    }
    repaint(before);
    repaint(area);
}

void HoverLabel700::show(juce::Rectangle<float> targetInPanel)
{
    const auto target = getLocalArea(&panel, targetInPanel);
    const auto nameFont = barFont700(kNameSize, true), valueFont = barFont700(kValueSize, true);
    const auto bounds = getLocalBounds().toFloat().reduced(4.0f);
    const float w = juce::jmin(bounds.getWidth(), juce::jmax(nameFont.getStringWidthFloat(nameText),
                                                             valueFont.getStringWidthFloat(valueText)) + 24.0f);
    const float h = juce::jmin(bounds.getHeight(), 46.0f);
    // Above what it names, or below it when there is no room above; always inside the window.
    float y = target.getY() - h - 6.0f;
    // With a target top at 50, 50 - 46 - 6 gives -2, above the 4 pixel margin, so the label goes
    // below.
    if (y < bounds.getY())
        y = target.getBottom() + 6.0f;
    // The inner jmax keeps the upper limit from falling under the lower one when the label fills
    // the width.
    const float x = juce::jlimit(bounds.getX(), juce::jmax(bounds.getX(), bounds.getRight() - w), target.getCentreX() - w / 2.0f);
    y = juce::jlimit(bounds.getY(), juce::jmax(bounds.getY(), bounds.getBottom() - h), y);
    area = {juce::roundToInt(x), juce::roundToInt(y), juce::roundToInt(w), juce::roundToInt(h)}; // whole pixels: crisp text
}

void HoverLabel700::paint(juce::Graphics& g)
{
    if (area.isEmpty())
        return;
    // Half a pixel in, the one-pixel outline falls on whole pixels.
    const auto box = area.toFloat().reduced(0.5f);
    g.setColour(juce::Colour(0xf0161617));
    g.fillRoundedRectangle(box, 5.0f);
    g.setColour(juce::Colour(0xff4a4a4f));
    g.drawRoundedRectangle(box, 5.0f, 1.0f);
    g.setColour(juce::Colour(0xffb9b6ad));
    g.setFont(barFont700(kNameSize, true));
    g.drawText(nameText, box.withHeight(22.0f).withTrimmedTop(3.0f), juce::Justification::centred, true);
    g.setColour(juce::Colours::white);
    g.setFont(barFont700(kValueSize, true));
    g.drawText(valueText, box.withTrimmedTop(21.0f).withTrimmedBottom(4.0f), juce::Justification::centred, true);
}
