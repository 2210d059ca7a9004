// The settings page under the mouse: a click picks a lamp row, a vertical drag turns a knob (Shift
// for fine steps), the wheel turns a knob or steps through the rows, a double-click returns a knob
// to its default, and a right-click (or Ctrl-click) opens the learn menu.
#include "editor/ExtView700.h"

#include "plugin/KalvexProcessor.h"


namespace
{
// A full sweep of a knob's range takes this many units of vertical mouse travel.
constexpr float kSweep = 200.0f;
// Shift turns a knob at this fraction of the normal rate.
constexpr float kFine = 0.15f;
// Wheel travel of one row: a little less than one notch of a mouse wheel (about 0.2).
constexpr float kWheelRow = 0.15f;

float positionOf(const ExtParam700& s, float value)
{
    return juce::jlimit(0.0f, 1.0f, (value - s.min) / (s.max - s.min));
}

float valueAt(const ExtParam700& s, float position)
{
    return s.min + (s.max - s.min) * juce::jlimit(0.0f, 1.0f, position);
}
} // namespace

const ExtView700::Item* ExtView700::itemAt(juce::Point<float> p) const
{
    for (const auto& item : items)
        if (item.bounds.expanded(8.0f, 20.0f).contains(p))
            return &item;
    return nullptr;
}

void ExtView700::set(const Item& item, float plainValue)
{
    kalvex.setExtValue(item.id, plainValue);
}

void ExtView700::setWithGesture(const Item& item, float plainValue, const void* joinKey)
{
    // One change, one gesture, so a host records it as a single automation move, and one step of
    // the history (the wheel's notches on one item join into one).
    auto* parameter = kalvex.parameter(item.id);
    const bool ownStep = !kalvex.history.isOpen();
    kalvex.history.begin();
    parameter->beginChangeGesture();
    set(item, plainValue);
    parameter->endChangeGesture();
    if (ownStep)
        kalvex.history.end(joinKey);
}

void ExtView700::endDrag()
{
    // The host hears the end of every gesture it heard begin, or its touch automation stays
    // latched on the setting.
    if (dragItem != nullptr)
        kalvex.parameter(dragItem->id)->endChangeGesture();
    dragItem = nullptr;
}

void ExtView700::mouseDown(const juce::MouseEvent& e)
{
    // A press while a knob is held (another button) ends that drag: a menu it opens takes the
    // release, which this page then never sees.
    endDrag();
    const auto* item = itemAt(e.position);
    if (item == nullptr)
        return;

    if (e.mods.isPopupMenu() || e.mods.isCtrlDown()) // the right button, or Ctrl with the left
    {
        juce::Component::SafePointer<ExtView700> page(this);
        const auto index = static_cast<size_t>(item - items.data());
        auto menu = itemMenu(*item);
        menu.setLookAndFeel(&menuLook);
        menu.showMenuAsync(BarLookAndFeel700::menuAt(nullptr), [page, index](int entry) {
            if (page != nullptr) // the editor may have closed while the menu was open
                page->itemMenuChosen(entry, page->items[index]);
        });
        return;
    }

    if (isInert(*item))
        return;
    if (item->choice)
    {
        const int n = item->setting->steps;
        const float rowHeight = std::min(item->bounds.getHeight() / static_cast<float>(n), 20.0f);
        const int row = juce::jlimit(0, n - 1, static_cast<int>(std::floor((e.position.y - item->bounds.getY()) / rowHeight)));
        setWithGesture(*item, static_cast<float>(row));
    }
    else
    {
        dragItem = item;
        dragLastY = e.position.y;
        dragPosition = positionOf(*item->setting, valueOf(*item));
        kalvex.history.begin(); // the whole drag is one step
        kalvex.parameter(item->id)->beginChangeGesture();
    }
    repaint();
}

void ExtView700::mouseDrag(const juce::MouseEvent& e)
{
    if (dragItem == nullptr)
        return;
    // Each move counts from the last one, so pressing or releasing Shift mid-drag never jumps.
    const float rate = e.mods.isShiftDown() ? kFine : 1.0f;
    dragPosition = juce::jlimit(0.0f, 1.0f, dragPosition + (dragLastY - e.position.y) / kSweep * rate);
    dragLastY = e.position.y;
    set(*dragItem, valueAt(*dragItem->setting, dragPosition));
    repaint();
}

void ExtView700::mouseUp(const juce::MouseEvent&)
{
    endDrag();
}

void ExtView700::mouseDoubleClick(const juce::MouseEvent& e)
{
    for (const auto& item : items)
        if (!item.choice && item.bounds.contains(e.position))
            setWithGesture(item, item.setting->def);
}

void ExtView700::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto* item = itemAt(e.position);
    if (item == nullptr || isInert(*item))
        return;
    const float delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    if (item->choice)
    {
        // Rows run downward, so turning the wheel toward the player moves to the next row.
        wheelRest -= delta;
        const int rows = static_cast<int>(wheelRest / kWheelRow);
        if (rows == 0)
            return;
        wheelRest -= static_cast<float>(rows) * kWheelRow;
        const int current = juce::roundToInt(valueOf(*item));
        setWithGesture(*item, static_cast<float>(juce::jlimit(0, item->setting->steps - 1, current + rows)), item);
    }
    else
    {
        // One notch turns a knob by about 4 % of its range, 15 % of that with Shift.
        const float rate = e.mods.isShiftDown() ? kFine : 1.0f;
        const auto& s = *item->setting;
        setWithGesture(*item, valueAt(s, positionOf(s, valueOf(*item)) + delta * 0.2f * rate), item);
    }
    repaint();
}

juce::PopupMenu ExtView700::itemMenu(const Item& item) const
{
    juce::PopupMenu menu;
    const bool armed = kalvex.isLearning();
    menu.addItem(kLearnEntry, armed ? "Waiting for a MIDI CC..." : "MIDI Learn", !armed);
    const int cc = controllerOf(item);
    if (cc >= 0)
        menu.addItem(kClearEntry, "Clear MIDI CC " + juce::String(cc));
    else
        menu.addItem(kClearEntry, "No MIDI CC assigned", false);
    menu.addItem(kResetEntry, "Reset to default");
    if (armed)
        menu.addItem(kCancelEntry, "Cancel MIDI Learn");
    return menu;
}

void ExtView700::itemMenuChosen(int entry, const Item& item)
{
    if (entry == kLearnEntry)
        kalvex.armLearn(item.id);
    else if (entry == kClearEntry)
        kalvex.forgetControllers(item.id);
    else if (entry == kResetEntry)
        setWithGesture(item, item.setting->def);
    else if (entry == kCancelEntry)
        kalvex.cancelLearn();
    else
        return;
    poll();
}
