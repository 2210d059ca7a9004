// Scripted steps for a freshly opened editor of the standalone app, switched on by environment
// variables: load a preset, frame a view, pick a page, hold three keys, start the sequencer, play
// the panel's self test, and write a snapshot of the whole editor. They run later from one-shot
// timers and do nothing once the editor is gone. A script that plays the window with the real
// pointer asks for jack positions and reads the cables; the panel can print its repaint statistics.
#include "editor/Automation700.h"
#include "editor/KalvexEditor.h"
#include "editor/Snapshot700.h"

#include "engine/Jacks700.h"
#include "plugin/KalvexProcessor.h"

#include <cstdio>
#include <cstdlib>

bool Automation700::isSet(const char* name)
{
    return std::getenv(name) != nullptr;
}

juce::String Automation700::text(const char* name)
{
    const char* v = std::getenv(name);
    return v != nullptr ? juce::String::fromUTF8(v) : juce::String();
}

int Automation700::number(const char* name, int fallback)
{
    return isSet(name) ? parseEnvInt700(std::getenv(name)) : fallback;
}

Automation700 Automation700::fromEnvironment(juce::AudioProcessor::WrapperType wrapper)
{
    Automation700 a;
    if (wrapper != juce::AudioProcessor::wrapperType_Standalone)
        return a;
    a.paintStatistics = text("KALVEX_DEBUGPAINT") == "1";
    a.jacks = juce::StringArray::fromTokens(text("KALVEX_JACKS"), ",", "");
    a.jacks.removeEmptyStrings();
    a.snapshot = text("KALVEX_SNAPSHOT");
    if (a.snapshot.isEmpty())
        return a;
    a.preset = number("KALVEX_PRESET", -1);
    a.tab = number("KALVEX_TAB", 0);
    a.view = number("KALVEX_VIEW", 1);
    a.keys = number("KALVEX_KEYS", 0) != 0;
    a.run = number("KALVEX_RUN", 0) != 0;
    a.selftest = number("KALVEX_SELFTEST", 0) != 0;
    return a;
}

void KalvexEditor::startAutomation(const Automation700& request)
{
    panelView.setPaintStatistics(request.paintStatistics);
    if (!request.jacks.isEmpty())
    {
        watchJacks(request.jacks);
        watchPlaying();
    }
    if (request.snapshot.isNotEmpty())
        scheduleAutomation(request);
}

void KalvexEditor::scheduleAutomation(const Automation700& request)
{
    const auto snapshotPath = request.snapshot;
    juce::Component::SafePointer<KalvexEditor> editor(this);
    juce::Timer::callAfterDelay(800, [editor, request] {
        if (editor == nullptr)
            return;
        auto& proc = editor->kalvex;
        if (request.preset >= 0)
            proc.loadPreset(request.preset);
        // The bar lights the view's button, brings the panel page back and glides there; then the
        // page switch lights SYNTH or SETTINGS.
        editor->topBar.setView(request.view);
        editor->topBar.setPage(request.tab);
        if (request.keys)
            for (const int note : {48, 55, 64})
                proc.sendCommand(Command700::keyDown, note);
        if (request.run)
            proc.sendCommand(Command700::seqStart, 0);
        if (request.selftest)
            editor->panelView.selfTest();
    });

    juce::Timer::callAfterDelay(4500, [editor, snapshotPath] {
        if (editor == nullptr)
            return;
        // Twice the window's scale is a scale the panel has not prepared: a first paint asks for
        // it, and the snapshot waits until it is made, so it shows the photograph's own detail
        // rather than the window's scale enlarged (what a live window shows for a moment).
        auto& whole = editor->designContent();
        whole.createComponentSnapshot(whole.getLocalBounds(), true, 2.0f);
        editor->panelView.photoCache().waitForJobs();
        const auto result = writeSnapshot700(whole, snapshotPath, 2.0f);
        std::printf("%s\n", result.describe().toRawUTF8());
        std::fflush(stdout);
    });
}

namespace
{
// Prints, whenever they change, the window's size with the window-relative position of each
// watched jack (or "hidden" when the viewport does not show it), and the processor's cables:
//   layout W H
//   jack ID X Y | jack ID hidden
//   cables N
//   cable SRC -> DST
class JackWatch : public juce::Timer
{
public:
    JackWatch(KalvexEditor& e, KalvexProcessor& p, juce::StringArray watched) : editor(e), proc(p), ids(std::move(watched))
    {
        startTimer(200);
    }

    void timerCallback() override
    {
        printLayout();
        printCables();
    }

private:
    void printLayout()
    {
        auto* window = editor.getTopLevelComponent();
        if (window == nullptr || !editor.isShowing())
            return;
        juce::String text;
        text << "layout " << window->getWidth() << " " << window->getHeight() << "\n";
        auto& panel = editor.panel();
        const auto seen = panel.getLocalArea(&editor.viewport(), editor.viewport().getLocalBounds().toFloat());
        for (const auto& id : ids)
        {
            const int j = jk700::find(id.toRawUTF8());
            if (j < 0 || j >= static_cast<int>(panel.jackList().size()))
                continue;
            const auto socket = panel.jackList()[static_cast<size_t>(j)].socket;
            text << "jack " << id;
            if (seen.contains(socket))
            {
                const auto at = window->getLocalPoint(&panel, socket);
                text << " " << juce::roundToInt(at.x) << " " << juce::roundToInt(at.y) << "\n";
            }
            else
                text << " hidden\n";
        }
        if (text != lastLayout)
            emit(lastLayout = text);
    }

    void printCables()
    {
        juce::String text;
        const auto cables = proc.cablesSnapshot();
        text << "cables " << static_cast<int>(cables.size()) << "\n";
        for (const auto& c : cables)
            text << "cable " << jk700::jacks[c.src].id << " -> " << jk700::jacks[c.dst].id << "\n";
        if (text != lastCables)
            emit(lastCables = text);
    }

    static void emit(const juce::String& text)
    {
        std::printf("%s", text.toRawUTF8());
        std::fflush(stdout);
    }

    KalvexEditor& editor;
    KalvexProcessor& proc;
    juce::StringArray ids;
    juce::String lastLayout, lastCables;
};
} // namespace

void KalvexEditor::watchJacks(const juce::StringArray& watched)
{
    jackWatch = std::make_unique<JackWatch>(*this, kalvex, watched);
}
