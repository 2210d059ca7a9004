// What the panel costs the message thread: a full paint of the panel view, a tick with nothing
// changed (which must repaint nothing), a tick with one knob turned, including the painting of
// what it marked dirty, a tick with twenty cables at rest (which must repaint nothing) and a tick
// with twenty cables swinging (their simulation alone, and with the painting of what they marked
// dirty). Figures in the README; run with --benchmark_repetitions for spread.
#include "engine/Jacks700.h"
#include "panel/PanelView700.h"
#include "plugin/KalvexProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
struct Panel
{
    Panel() : view(proc)
    {
        view.stopTimer();
        juce::RectangleList<int> first;
        view.collectChanges(first);
    }

    // Paints the given areas into the image, as the window would after a repaint.
    void paint(const juce::RectangleList<int>& areas)
    {
        for (const auto& r : areas)
        {
            juce::Graphics g(image);
            g.reduceClipRegion(r);
            view.paintEntireComponent(g, true);
        }
    }

    KalvexProcessor proc;
    PanelView700 view;
    juce::Image image{juce::Image::ARGB, view.getWidth(), view.getHeight(), true};
};

Panel& panel()
{
    static Panel p;
    return p;
}

void fullPaint(benchmark::State& state)
{
    auto& p = panel();
    for (auto _ : state)
        p.paint(juce::RectangleList<int>(p.view.getLocalBounds()));
    state.counters["px"] = double(p.view.getWidth()) * p.view.getHeight();
}

void tickNothingChanged(benchmark::State& state)
{
    auto& p = panel();
    juce::RectangleList<int> dirty;
    for (auto _ : state)
    {
        dirty.clear();
        p.view.collectChanges(dirty);
        p.paint(dirty);
        if (!dirty.isEmpty())
            state.SkipWithError("a tick with nothing changed marked something dirty");
    }
}

void tickOneKnobChanged(benchmark::State& state)
{
    auto& p = panel();
    auto* cutoff = p.proc.apvts.getParameter("vcf1_res");
    juce::RectangleList<int> dirty;
    int n = 0;
    double pixels = 0;
    for (auto _ : state)
    {
        cutoff->setValueNotifyingHost((n++ % 2) ? 0.2f : 0.8f);
        dirty.clear();
        p.view.collectChanges(dirty);
        dirty.consolidate();
        p.paint(dirty);
        pixels = 0;
        for (const auto& r : dirty)
            pixels += double(r.getWidth()) * r.getHeight();
    }
    state.counters["px"] = pixels;
}
// Twenty cables freshly plugged, from twenty outputs to twenty inputs: every rope still swinging.
void hangTwentyFreshCables(Panel& p)
{
    std::vector<int> outs, ins;
    for (int j = 0; j < jk700::kNumJacks; ++j)
        (jk700::jacks[j].kind == jk700::kOutput ? outs : ins).push_back(j);
    std::vector<Cable700> list;
    for (size_t i = 0; i < 20 && i < outs.size() && i < ins.size(); ++i)
        list.push_back({outs[i], ins[i], "red"});
    p.proc.setCables({});
    p.view.rebuildCables();
    p.proc.setCables(list);
    p.view.rebuildCables();
}

void ropes(benchmark::State& state, bool withPaint)
{
    auto& p = panel();
    juce::RectangleList<int> dirty;
    double pixels = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        hangTwentyFreshCables(p);
        dirty.clear();
        state.ResumeTiming();
        p.view.stepRopes(1.0f / 30.0f, dirty);
        dirty.consolidate();
        if (withPaint)
        {
            // As the window paints: once, clipped to the whole dirty region.
            juce::Graphics g(p.image);
            g.reduceClipRegion(dirty);
            p.view.paintEntireComponent(g, true);
        }
    }
    for (const auto& r : dirty)
        pixels += double(r.getWidth()) * r.getHeight();
    state.counters["px"] = pixels;
    state.counters["rects"] = dirty.getNumRectangles();
    int moving = 0;
    for (const auto& c : p.view.cableList())
        moving += c.rope.atRest() ? 0 : 1;
    state.counters["ropes"] = moving;
    p.proc.setCables({});
    p.view.rebuildCables();
}

// The same twenty cables once they hang still: a tick steps nothing and repaints nothing.
void tickTwentyRopesAtRest(benchmark::State& state)
{
    auto& p = panel();
    hangTwentyFreshCables(p);
    juce::RectangleList<int> dirty;
    for (int tick = 0; tick < 300; ++tick)
    {
        dirty.clear();
        p.view.collectChanges(dirty);
        p.view.stepRopes(1.0f / 30.0f, dirty);
    }
    for (auto _ : state)
    {
        dirty.clear();
        p.view.collectChanges(dirty);
        p.view.stepRopes(1.0f / 30.0f, dirty);
        if (!dirty.isEmpty())
        {
            state.SkipWithError("ropes at rest marked something dirty");
            break;
        }
    }
    state.counters["cables"] = static_cast<double>(p.view.cableList().size());
    p.proc.setCables({});
    p.view.rebuildCables();
}

void tickTwentyRopesSimulation(benchmark::State& state) { ropes(state, false); }
void tickTwentyRopesPainted(benchmark::State& state) { ropes(state, true); }
} // namespace

BENCHMARK(fullPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(tickNothingChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(tickOneKnobChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(tickTwentyRopesAtRest)->Unit(benchmark::kMillisecond);
BENCHMARK(tickTwentyRopesSimulation)->Unit(benchmark::kMillisecond);
BENCHMARK(tickTwentyRopesPainted)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
