#include "editor/KalvexEditor.h"

#include "editor/Automation700.h"
#include "panel/MenuLook700.h"
#include "plugin/KalvexProcessor.h"

#include <cmath>

// The processor's editor is made here, beside the editor, so that the plug-in layer never includes
// the editor's headers.
juce::AudioProcessorEditor* KalvexProcessor::createEditor()
{
    return new KalvexEditor(*this);
}

KalvexEditor::KalvexEditor(KalvexProcessor& p) : juce::AudioProcessorEditor(p), Ticker700(*this, When::always), kalvex(p), topBar(p), panelView(p), port(panelView), extPage(p),
      lowerBar(p), keys(p, static_cast<int>(panelView.keyList().size())),
      hoverLabel(p, panelView)
{
    // Read before anything sizes this editor: setting its limits lays it out at the smallest size.
    const int rememberedWidth = kalvex.editorMemory.width.load();
    port.addAndMakeVisible(panelView);

    addAndMakeVisible(content);
    for (auto* region : {static_cast<juce::Component*>(&topBar), static_cast<juce::Component*>(&port),
                         static_cast<juce::Component*>(&extPage), static_cast<juce::Component*>(&lowerBar)})
        content.addAndMakeVisible(region);
    content.setSize(designWidth, designHeight);
    // Readouts and hover labels in the window's own pixels, over everything.
    panelView.setDrawsReadout(false);
    addAndMakeVisible(hoverLabel);
    resized();
    extPage.setVisible(false);

    topBar.onPage = [this](int page) {
        showPage(page);
        kalvex.editorMemory.page.store(page);
    };
    topBar.onView = [this](int view) {
        showView(view, true);
        kalvex.editorMemory.view.store(view);
    };
    keys.onOctaveChanged = [this] { topBar.setKeysOctave(keys.octaveName()); };
    topBar.setKeysOctave(keys.octaveName());
    kalvex.onPresetChanged = [this] {
        recall(); // a restored session brings its window back
        topBar.presetMark().presetChanged();
        topBar.poll();
        topBar.refresh();
        repaint();
    };
    kalvex.onCablesChanged = [this] {
        panelView.rebuildCables();
        topBar.presetMark().cablesChanged();
        hoverLabel.cablesChanged();
    };
    kalvex.history.onChange = [this] { topBar.refresh(); };
    // The panel's learn menus open at the mouse in the bars' look, at the size of every menu.
    panelView.presentMenu = [this](const juce::PopupMenu& m, std::function<void(int)> answer) {
        auto menu = m;
        menu.setLookAndFeel(&menuLook);
        menu.showMenuAsync(BarLookAndFeel700::menuAt(nullptr), std::move(answer));
    };
    setWantsKeyboardFocus(true);

    // The bar lights the remembered view (CONSOLE at first) and starts a glide there; placing the
    // view at once ends that glide on its first tick. The page comes after: a view brings the panel.
    const int view = juce::jlimit(0, 3, kalvex.editorMemory.view.load());
    const int page = kalvex.editorMemory.page.load();
    topBar.setView(view);
    showView(view, false);
    if (page != 0)
        topBar.setPage(page);

    // The host may resize, and the corner resizer shows; the design keeps its proportions.
    setResizable(true, true);
    setResizeLimits(designWidth / 3, designHeight / 3, static_cast<int>(designWidth * 1.3),
                    static_cast<int>(designHeight * 1.3));
    getConstrainer()->setFixedAspectRatio(static_cast<double>(designWidth) / designHeight);
    // The width this instance was left at, else the one last chosen in any, else the opening size.
    int width = rememberedWidth;
    if (width <= 0)
        width = EditorMemory700::lastWidth(kalvex.presetFolder());
    if (width <= 0)
        width = static_cast<int>(designWidth * 0.62);
    width = juce::jlimit(designWidth / 3, static_cast<int>(designWidth * 1.3), width);
    setSize(width, heightFor(width));
    sized = true;
    kalvex.editorMemory.width.store(getWidth());

    startAutomation(Automation700::fromEnvironment(kalvex.wrapperType));
    startTicking(1000 / HostHandOver700::kPeriodMs);
}

KalvexEditor::~KalvexEditor()
{
    stopTicking();
    kalvex.hostHandOver().setDrivenElsewhere(false);
    keys.releaseAll();
    if (getWidth() > 0)
        EditorMemory700::storeWidth(kalvex.presetFolder(), getWidth());
    // No notification may reach an editor on its way out.
    kalvex.onCablesChanged = nullptr;
    kalvex.onPresetChanged = nullptr;
    kalvex.history.onChange = nullptr;
    // The bar, the panel and the settings page each dismiss the menus they opened as they go, and
    // the panel's learn menus, which this editor presents, go with it.
    dismissMenusDrawnWith700(menuLook);
}

void KalvexEditor::parentHierarchyChanged()
{
    // Only a window on screen refreshes: off screen the processor's own timer hands over.
    kalvex.hostHandOver().setDrivenElsewhere(getPeer() != nullptr);
}

void KalvexEditor::timerCallback()
{
    kalvex.hostHandOver().deliver();
}

void KalvexEditor::showView(int index, bool animate)
{
    port.showView(index, animate);
}

void KalvexEditor::showPage(int page)
{
    port.setVisible(page == 0);
    extPage.setVisible(page == 1);
}

void KalvexEditor::paint(juce::Graphics& g)
{
    // The panel's window paints all of its area; a fill under it would be drawn over at once.
    if (port.isVisible())
    {
        const auto area = getLocalArea(&port, port.getLocalBounds().toFloat());
        g.excludeClipRegion(juce::Rectangle<int>::leftTopRightBottom(
            int(std::ceil(area.getX())), int(std::ceil(area.getY())), int(std::floor(area.getRight())),
            int(std::floor(area.getBottom()))));
    }
    g.fillAll(juce::Colour(0xff0e0e0f));
}

void KalvexEditor::resized()
{
    // Every region keeps its design bounds; the whole design is scaled by the window's width.
    topBar.setBounds(0, 0, designWidth, topBarHeight);
    port.setBounds(0, topBarHeight, designWidth, workHeight);
    extPage.setBounds(0, topBarHeight, designWidth, workHeight);
    lowerBar.setBounds(0, topBarHeight + workHeight, designWidth, lowerBarHeight);
    if (sized && getWidth() > 0)
        kalvex.editorMemory.width.store(getWidth());
    const float s = static_cast<float>(getWidth()) / designWidth;
    content.setTransform(s > 0.0f ? juce::AffineTransform::scale(s) : juce::AffineTransform());
    hoverLabel.setBounds(getLocalBounds());
}

int KalvexEditor::heightFor(int width)
{
    return static_cast<int>(static_cast<double>(width) * designHeight / designWidth);
}

void KalvexEditor::recall()
{
    const auto& memory = kalvex.editorMemory;
    if (const int w = memory.width.load(); w > 0 && w != getWidth())
    {
        const int width = juce::jlimit(designWidth / 3, static_cast<int>(designWidth * 1.3), w);
        setSize(width, heightFor(width));
    }
    const int view = juce::jlimit(0, 3, memory.view.load());
    if (!topBar.viewButtons[static_cast<size_t>(view)].getToggleState())
        topBar.setView(view);
    if (const int page = memory.page.load(); page != topBar.page)
        topBar.setPage(page);
}
