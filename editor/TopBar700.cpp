// The top bar's buttons, their layout and painting, pages, views and stepping through presets.
// The preset menu is in TopBarPresets700.cpp, the save dialog in TopBarSave700.cpp.
#include "editor/TopBar700.h"

#include "editor/BarFonts700.h"
#include "editor/RevealFolder700.h"
#include "panel/MenuLook700.h"
#include "plugin/KalvexProcessor.h"

namespace
{
// The index is the view number that setView() receives and onView reports, so the order here must
// match the editor's.
const char* const kViewNames[4] = {"SEQUENCER", "CONSOLE", "KEYBOARD", "ALL"};

// x and width of each view button, design units.
constexpr int kViewX[4] = {760, 860, 960, 1060};
// Each button starts 2 units after the one before it ends (760 + 98 + 2 = 860). The last ends at
// 1110, short of UNDO at 1140.
constexpr int kViewW[4] = {98, 98, 98, 50};
} // namespace

TopBar700::TopBar700(KalvexProcessor& processor) : Ticker700(*this, When::always), kalvex(processor)
{
    setLookAndFeel(&lookAndFeel);
    randomButton.setTooltip("Random patch: oscillators, filters, envelopes and LFOs (keeps the cables)");
    undoButton.setTooltip("Undo (Ctrl+Z)");
    redoButton.setTooltip("Redo (Ctrl+Shift+Z or Ctrl+Y)");
    for (size_t i = 0; i < viewButtons.size(); ++i)
        viewButtons[i].setButtonText(kViewNames[i]);

    for (auto* b : {&prevButton, &presetButton, &nextButton, &saveButton, &randomButton, &synthButton,
                    &settingsButton, &undoButton, &redoButton})
        addAndMakeVisible(b);
    for (auto& b : viewButtons)
        addAndMakeVisible(b);

    prevButton.onClick = [this] { step(-1); };
    nextButton.onClick = [this] { step(+1); };
    saveButton.onClick = [this] { save(); };
    randomButton.onClick = [this] {
        // The random patch is one history step. The new baseline is set after the change, and
        // polling at once updates the star without waiting for the next tick, up to 125 ms away.
        recorded([this] { kalvex.randomizePanel(); });
        mark.rebase(); // RANDOM is its own sound, under its own name
        poll();
    };
    // Undo and redo move through the history, so they are not wrapped in recorded(), which would
    // add a step.
    undoButton.onClick = [this] { kalvex.history.undo(); };
    redoButton.onClick = [this] { kalvex.history.redo(); };
    presetButton.onClick = [this] { showPresetMenu(); };
    synthButton.onClick = [this] { setPage(0); };
    settingsButton.onClick = [this] { setPage(1); };
    for (size_t i = 0; i < viewButtons.size(); ++i)
        viewButtons[i].onClick = [this, i] { setView(static_cast<int>(i)); };

    // The box is asynchronous: this returns at once and the answer runs later, so it must not
    // refer to the caller's local variables. Only result 1, the Replace button, answers true.
    dialogs.confirm = [this](const juce::String& title, const juce::String& message, std::function<void(bool)> answer) {
        juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                         .withIconType(juce::MessageBoxIconType::QuestionIcon)
                                         .withTitle(title)
                                         .withMessage(message)
                                         .withButton("Replace")
                                         .withButton("Cancel")
                                         .withAssociatedComponent(this),
                                     [answer](int result) { answer(result == 1); });
    };
    dialogs.inform = [this](const juce::String& title, const juce::String& message) {
        juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                         .withIconType(juce::MessageBoxIconType::WarningIcon)
                                         .withTitle(title)
                                         .withMessage(message)
                                         .withButton("OK")
                                         .withAssociatedComponent(this),
                                     [](int) {});
    };
    dialogs.reveal = [](const juce::File& folder) { return revealFolder700(folder); };

    // onPage cannot be set yet, so this lights SYNTH without reporting it. No view button is lit
    // until setView() is called.
    setPage(0);
    // Taken before the first refresh, so the star is right from the start and the first poll sees
    // no false change. Ticking starts last, once everything it reads is ready.
    modified = mark.isModified();
    refresh();
    startTicking(8);
}

TopBar700::~TopBar700()
{
    stopTicking();
    // An open preset menu is drawn with this look and feel: close it before the look goes. Only
    // this bar's menus: another editor's stay open.
    dismissMenusDrawnWith700(lookAndFeel);
    saveDialog.reset();
    // A look and feel must not be destroyed while a component still uses it, and the buttons
    // inherit this one through the bar.
    setLookAndFeel(nullptr);
}

void TopBar700::setPage(int newPage)
{
    page = newPage;
    // The buttons are lit without notification; otherwise lighting one would count as a click and
    // call setPage() again. onPage is called even when the page is unchanged.
    synthButton.setToggleState(page == 0, juce::dontSendNotification);
    settingsButton.setToggleState(page == 1, juce::dontSendNotification);
    if (onPage)
        onPage(page);
}

void TopBar700::setView(int view)
{
    for (size_t i = 0; i < viewButtons.size(); ++i)
        viewButtons[i].setToggleState(static_cast<int>(i) == view, juce::dontSendNotification);
    // The page change is reported before the view, so the editor has the panel page back when
    // onView arrives.
    if (page != 0) // choosing a view always brings the panel back
        setPage(0);
    if (onView)
        onView(view);
}

// Whatever change does between begin and end becomes one undo step, so it must finish its work
// before returning; anything it defers would fall outside the step.
void TopBar700::recorded(const std::function<void()>& change)
{
    kalvex.history.begin();
    change();
    kalvex.history.end();
}

void TopBar700::step(int delta)
{
    const int n = static_cast<int>(kalvex.presetList().size());
    // Wraps at both ends. The remainder keeps its sign in C++, hence the added n: with 10 presets,
    // stepping back from 0 gives -1, then 9, and stepping on from 9 gives 0. An empty list does
    // nothing.
    if (n > 0)
        recorded([this, n, delta] { kalvex.loadPreset((n + (kalvex.getCurrentProgram() + delta) % n) % n); });
}

void TopBar700::refresh()
{
    const int current = kalvex.getCurrentProgram();
    const auto name = kalvex.presetName();
    juce::String category;
    // The category appears only while the entry at the current position still bears the current
    // name; a sound under another name, such as the Init patch, shows its name alone. A negative
    // position becomes a huge number in the cast and fails the range check.
    if (static_cast<size_t>(current) < kalvex.presetList().size()
        && kalvex.presetList()[static_cast<size_t>(current)].name == name)
        category = kalvex.presetList()[static_cast<size_t>(current)].category;

    // Category "Bass" and name "Deep" give "BASS   Deep", with " *" added when modified.
    auto text = category.isEmpty() ? name : category.toUpperCase() + "   " + name;
    if (modified)
        text << " *";
    if (text != presetButton.getButtonText())
    {
        presetButton.setButtonText(text);
        presetButton.repaint();
    }
    undoButton.setEnabled(kalvex.history.canUndo());
    redoButton.setEnabled(kalvex.history.canRedo());
    repaint();
}

void TopBar700::setKeysOctave(const juce::String& name)
{
    if (name == octaveText)
        return;
    octaveText = name;
    // Redraws only x 1276 to 1496, which holds both octave texts that paint() draws. Moving those
    // texts means moving this area too.
    repaint(1276, 0, 220, getHeight());
}

void TopBar700::poll()
{
    const bool now = mark.isModified();
    // Refreshes only when the modified state flips. A new preset name or a change in the history
    // alone is not noticed here and needs a call to refresh().
    if (now != modified)
    {
        modified = now;
        refresh();
    }
}

void TopBar700::resized()
{
    // Centres the 26 unit high buttons: a bar 44 high puts them at 9.
    const int y = getHeight() / 2 - 13;
    prevButton.setBounds(210, y, 28, 26);
    presetButton.setBounds(240, y, 330, 26);
    nextButton.setBounds(572, y, 28, 26);
    saveButton.setBounds(606, y, 54, 26);
    randomButton.setBounds(664, y, 74, 26);
    for (size_t i = 0; i < viewButtons.size(); ++i)
        viewButtons[i].setBounds(kViewX[i], y, kViewW[i], 26);
    undoButton.setBounds(1140, y, 60, 26);
    redoButton.setBounds(1204, y, 60, 26);
    // These two follow the right edge while the others stay at fixed places. At width 1700
    // SETTINGS starts at 1586 and SYNTH at 1510, leaving a gap of 4 between them.
    settingsButton.setBounds(getWidth() - 114, y, 96, 26);
    synthButton.setBounds(settingsButton.getX() - 76, y, 72, 26);
}

void TopBar700::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1f1f22), 0.0f, 0.0f, juce::Colour(0xff121214), 0.0f, h, false));
    g.fillAll();
    g.setColour(juce::Colour(0xff000000));
    g.fillRect(0.0f, h - 1.0f, w, 1.0f);

    g.setColour(juce::Colour(0xffeeebe2));
    g.setFont(panelFont700(26.0f, true).withHorizontalScale(0.8f));
    g.drawText("Kalvex", juce::Rectangle<float>(18.0f, 0.0f, 110.0f, h), juce::Justification::centredLeft, false);
    g.setColour(juce::Colour(0xff8d8a82));
    g.setFont(barFont700(10.0f, true));
    g.drawText("VELMORA", juce::Rectangle<float>(104.0f, 0.0f, 120.0f, h), juce::Justification::centredLeft, false);

    // The keyboard hint stays away until setKeysOctave() has supplied a name, and an empty name
    // removes it again.
    if (octaveText.isNotEmpty())
    {
        g.setColour(juce::Colour(0xff86837b));
        g.setFont(barFont700(12.0f, true));
        g.drawText("KEYS", juce::Rectangle<float>(1280.0f, 0.0f, 44.0f, h), juce::Justification::centredLeft, false);
        g.setColour(juce::Colour(0xffe2ded3));
        g.setFont(barFont700(12.0f, false));
        g.drawText("A = " + octaveText + "   Z X octave", juce::Rectangle<float>(1320.0f, 0.0f, 170.0f, h),
                   juce::Justification::centredLeft, false);
    }
}
