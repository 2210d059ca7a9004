// The editor's keys. Whatever part of the editor has the focus, the keys it does not use itself
// come up to the editor: letters of the piano rows play the 701A, up and down arrows nudge the
// control under the mouse, Escape puts a carried cable back and cancels a waiting MIDI learn; Ctrl+Z
// undoes, Ctrl+Shift+Z and Ctrl+Y redo.
#include "editor/KalvexEditor.h"

#include "plugin/KalvexProcessor.h"

bool KalvexEditor::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (panelView.isCarrying())
            panelView.cancelCarry();
        kalvex.cancelLearn();
        return true;
    }
    if (keys.keyPressed(key))
        return true;
    const auto mods = key.getModifiers();
    if ((key.isKeyCode(juce::KeyPress::upKey) || key.isKeyCode(juce::KeyPress::downKey)) && !mods.isCommandDown())
        return panelView.nudgeHovered(key.isKeyCode(juce::KeyPress::upKey) ? 1 : -1, mods.isShiftDown());
    if (mods.isCommandDown() && !mods.isAltDown())
    {
        const auto code = juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
        if (code == 'z' || code == 'y')
        {
            if (panelView.isCarrying()) // a cable in the hand goes back before the history moves
                panelView.cancelCarry();
            if (code == 'z' && !mods.isShiftDown())
                kalvex.history.undo();
            else
                kalvex.history.redo();
            return true;
        }
    }
    return false;
}

bool KalvexEditor::keyStateChanged(bool)
{
    keys.keysChanged([](int code) { return juce::KeyPress::isKeyCurrentlyDown(code); });
    return false;
}

void KalvexEditor::focusLost(FocusChangeType)
{
    // The focus went to another window: a key let go there would never reach the editor.
    if (!hasKeyboardFocus(true))
        keys.releaseAll();
}

void KalvexEditor::visibilityChanged()
{
    // The editor takes the focus when it opens, so its keys work before the first click.
    if (isShowing() && !hasKeyboardFocus(true))
        grabKeyboardFocus();
}
