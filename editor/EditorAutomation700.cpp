// Scripted steps for a freshly opened editor, switched on by environment variables: load a preset,
// frame a view, pick a page, hold three keys, start the sequencer, play the panel's self test, and
// write a snapshot of the whole editor. They run later from one-shot timers and do nothing once the editor is gone.
#include "editor/EnvInt700.h"
#include "editor/KalvexEditor.h"
#include "editor/Snapshot700.h"

#include "state/KalvexProcessor.h"

#include <cstdio>
#include <cstdlib>

namespace
{
juce::String envText(const char* name)
{
    const char* v = std::getenv(name);
    return v != nullptr ? juce::String(v) : juce::String();
}

struct AutomationRequest
{
    int preset = -1;
    int tab = 0;
    int view = 1;
    bool keys = false;
    bool run = false;
    bool selftest = false;
};
} // namespace

void KalvexEditor::scheduleAutomation()
{
    const auto snapshotPath = envText("KALVEX_SNAPSHOT");
    if (snapshotPath.isEmpty())
        return;
    AutomationRequest request;
    request.preset = envInt700("KALVEX_PRESET", -1);
    request.tab = envInt700("KALVEX_TAB", 0);
    request.view = envInt700("KALVEX_VIEW", 1);
    request.keys = envInt700("KALVEX_KEYS", 0) != 0;
    request.run = envInt700("KALVEX_RUN", 0) != 0;
    request.selftest = envInt700("KALVEX_SELFTEST", 0) != 0;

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
                proc.sendCommand(1, note);
        if (request.run)
            proc.sendCommand(3, 0);
        if (request.selftest)
            editor->panelView.selfTest();
    });

    juce::Timer::callAfterDelay(4500, [editor, snapshotPath] {
        if (editor == nullptr)
            return;
        const auto result = writeSnapshot700(editor->designContent(), snapshotPath, 2.0f);
        std::printf("%s\n", result.describe().toRawUTF8());
        std::fflush(stdout);
    });
}
