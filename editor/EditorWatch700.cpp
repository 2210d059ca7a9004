// For a script that plays the standalone with the real pointer and keyboard (KALVEX_JACKS set, in
// the standalone only): besides the jacks and cables, whenever they change, a point of bare panel
// in the window, the keys the instrument holds and whether it sounds:
//   bare X Y
//   held N N ... (MIDI note numbers; "held" alone when none)
//   sound on | sound off
#include "editor/KalvexEditor.h"

#include "engine/Engine700.h"
#include "plugin/KalvexProcessor.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace
{
class PlayWatch : public juce::Timer
{
public:
    PlayWatch(KalvexEditor& e, KalvexProcessor& p) : editor(e), proc(p) { startTimer(100); }

    void timerCallback() override
    {
        auto* window = editor.getTopLevelComponent();
        if (window == nullptr || !editor.isShowing())
            return;
        juce::String text;
        if (const auto bare = barePoint(); bare.has_value())
        {
            const auto at = window->getLocalPoint(&editor.panel(), *bare);
            text << "bare " << juce::roundToInt(at.x) << " " << juce::roundToInt(at.y) << "\n";
        }
        text << "held";
        for (int n = 0; n < 128; ++n)
            if (proc.display().heldKeys[n].load() != 0)
                text << " " << n;
        text << "\n";
        const float level = juce::jmax(proc.display().level[EngineDisplay700::kMeterL].load(),
                                       proc.display().level[EngineDisplay700::kMeterR].load());
        if (level > 1.0e-3f)
            sounding = true;
        else if (level < 1.0e-4f)
            sounding = false;
        text << (sounding ? "sound on\n" : "sound off\n");
        if (text != last)
        {
            last = text;
            std::printf("%s", text.toRawUTF8());
            std::fflush(stdout);
        }
    }

private:
    // The bare point nearest the middle of what the port shows, on a coarse grid of the panel.
    std::optional<juce::Point<float>> barePoint() const
    {
        auto& panel = editor.panel();
        const auto seen = panel.getLocalArea(&editor.viewport(), editor.viewport().getLocalBounds().toFloat()).reduced(60.0f);
        const auto middle = seen.getCentre();
        std::optional<juce::Point<float>> best;
        float bestDistance = 1.0e9f;
        for (float y = seen.getY(); y < seen.getBottom(); y += 12.0f)
            for (float x = seen.getX(); x < seen.getRight(); x += 12.0f)
            {
                const juce::Point<float> p{x, y};
                const float d = p.getDistanceFrom(middle);
                if (d >= bestDistance)
                    continue;
                // Bare with a margin, so a pointer a pixel off still finds no control.
                bool bare = true;
                for (const auto offset : {juce::Point<float>(0, 0), juce::Point<float>(8, 0), juce::Point<float>(-8, 0),
                                          juce::Point<float>(0, 8), juce::Point<float>(0, -8)})
                    bare = bare && panel.controlAt(p + offset) == nullptr && panel.jackAt(p + offset) < 0
                           && panel.keyAt(p + offset) < 0;
                if (bare)
                {
                    best = p;
                    bestDistance = d;
                }
            }
        return best;
    }

    KalvexEditor& editor;
    KalvexProcessor& proc;
    juce::String last;
    bool sounding = false;
};
} // namespace

void KalvexEditor::watchPlaying()
{
    playWatch = std::make_unique<PlayWatch>(*this, kalvex);
}
