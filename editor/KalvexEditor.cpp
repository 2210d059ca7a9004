#include "editor/KalvexEditor.h"

#include "editor/Automation700.h"
#include "plugin/KalvexProcessor.h"

// The processor's editor is made here, beside the editor, so that the plug-in layer never includes
// the editor's headers.
juce::AudioProcessorEditor* KalvexProcessor::createEditor()
{
    return new KalvexEditor(*this);
}

KalvexEditor::KalvexEditor(KalvexProcessor& p) : juce::AudioProcessorEditor(p), kalvex(p), topBar(p), panelView(p), port(panelView), extPage(p),
      lowerBar(p)
{
    port.addAndMakeVisible(panelView);

    addAndMakeVisible(content);
    for (auto* region : {static_cast<juce::Component*>(&topBar), static_cast<juce::Component*>(&port),
                         static_cast<juce::Component*>(&extPage), static_cast<juce::Component*>(&lowerBar)})
        content.addAndMakeVisible(region);
    content.setSize(designWidth, designHeight);
    resized();
    extPage.setVisible(false);

    topBar.onPage = [this](int page) { showPage(page); };
    topBar.onView = [this](int view) { showView(view, true); };
    kalvex.onPresetChanged = [this] {
        topBar.refresh();
        repaint();
    };
    kalvex.onCablesChanged = [this] { panelView.rebuildCables(); };

    // The bar lights CONSOLE and starts a glide there; placing the view at once ends that glide on
    // its first tick.
    topBar.setView(1);
    showView(1, false);

    // The host may resize, and the corner resizer shows; the design keeps its proportions.
    setResizable(true, true);
    setResizeLimits(designWidth / 3, designHeight / 3, static_cast<int>(designWidth * 1.3),
                    static_cast<int>(designHeight * 1.3));
    getConstrainer()->setFixedAspectRatio(static_cast<double>(designWidth) / designHeight);
    setSize(static_cast<int>(designWidth * 0.62), static_cast<int>(designHeight * 0.62));

    startAutomation(Automation700::fromEnvironment(kalvex.wrapperType));
}

KalvexEditor::~KalvexEditor()
{
    // No notification may reach an editor on its way out.
    kalvex.onCablesChanged = nullptr;
    kalvex.onPresetChanged = nullptr;
    // The bar, the panel and the settings page each dismiss the menus they opened as they go.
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
    g.fillAll(juce::Colour(0xff0e0e0f));
}

void KalvexEditor::resized()
{
    // Every region keeps its design bounds; the whole design is scaled by the window's width.
    topBar.setBounds(0, 0, designWidth, topBarHeight);
    port.setBounds(0, topBarHeight, designWidth, workHeight);
    extPage.setBounds(0, topBarHeight, designWidth, workHeight);
    lowerBar.setBounds(0, topBarHeight + workHeight, designWidth, lowerBarHeight);
    const float s = static_cast<float>(getWidth()) / designWidth;
    content.setTransform(s > 0.0f ? juce::AffineTransform::scale(s) : juce::AffineTransform());
}
