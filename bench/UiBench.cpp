// What the panel costs the message thread, on the real editor as a window shows it: a full window
// frame at the opening size (1116 x 716) and at twice that for a display scale of 2 (2232 x 1432,
// painted through a scale of 2), a frame of the view glide, and beside them the copy of a
// window-sized image, the cheapest a frame could be. Then the panel's ticks: nothing changed
// (which must repaint nothing), one knob turned including the painting of what it marked, twenty
// cables at rest (which must repaint nothing) and twenty cables swinging (their simulation alone,
// and with the painting of what they marked). Every paint goes through the editor, clipped to
// the window area of what the panel marked. Figures in the README; run under callgrind with a
// filter and a small --benchmark_min_time for instruction counts. --first-glides [scale] times the
// frames of the first glides from a fresh window, with the page faults of each glide.
#include "editor/KalvexEditor.h"
#include "engine/Jacks700.h"
#include "panel/PanelView700.h"
#include "panel/ScreenImage700.h"
#include "plugin/KalvexProcessor.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int kOpeningWidth = 1116, kOpeningHeight = 716;

struct Window
{
    explicit Window(int scale) : displayScale(scale)
    {
        editor = std::make_unique<KalvexEditor>(proc);
        editor->setSize(kOpeningWidth, kOpeningHeight);
        editor->showView(1, false);
        view().stopTimer();
        juce::RectangleList<int> first;
        view().collectChanges(first);
        image = screenimage700::make(kOpeningWidth * scale, kOpeningHeight * scale);
        settle();
    }

    PanelView700& view() { return editor->panel(); }

    // Paints the window over the given areas of the window, as its peer would after a repaint.
    void paintWindow(const juce::RectangleList<int>& areas)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(float(displayScale)));
        g.reduceClipRegion(areas);
        editor->paintEntireComponent(g, true);
    }

    void paintWindow() { paintWindow(juce::RectangleList<int>(editor->getLocalBounds())); }

    // What a step of the glide repaints: the port's area of the window (the bars stay as they are).
    void paintPort()
    {
        auto& port = editor->viewport();
        paintWindow(juce::RectangleList<int>(
            editor->getLocalArea(&port, port.getLocalBounds().toFloat()).getSmallestIntegerContainer()));
    }

    // The window area of what the panel marked in its own pixels.
    juce::RectangleList<int> windowAreas(const juce::RectangleList<int>& viewAreas)
    {
        juce::RectangleList<int> areas;
        for (const auto& r : viewAreas)
            areas.add(editor->getLocalArea(&view(), r.toFloat()).getSmallestIntegerContainer());
        return areas;
    }

    // Lets whatever the view prepares for a new scale finish, then paints once at it.
    void settle()
    {
        paintWindow();
        view().photoCache().waitForJobs();
        paintWindow();
    }

    int displayScale = 1;
    KalvexProcessor proc;
    std::unique_ptr<KalvexEditor> editor;
    juce::Image image;
};

Window& window(int scale)
{
    // Made on first use and never destroyed: they would otherwise go after the framework.
    static Window* one = nullptr;
    static Window* two = nullptr;
    auto*& w = scale == 2 ? two : one;
    if (w == nullptr)
        w = new Window(scale);
    return *w;
}

// A window-sized image copied onto the window: of the window's own layout (whole rows copied), or
// ARGB (converted pixel by pixel, what most images drawn into a window cost).
juce::Image windowSized(const Window& w, bool argb)
{
    auto copy = argb ? juce::Image(juce::Image::ARGB, w.image.getWidth(), w.image.getHeight(), false)
                     : screenimage700::make(w.image.getWidth(), w.image.getHeight());
    copy.clear(copy.getBounds(), juce::Colour(0xff303030));
    return copy;
}

void windowCopy(benchmark::State& state)
{
    auto& w = window(1);
    const auto copy = windowSized(w, state.range(0) != 0);
    for (auto _ : state)
    {
        juce::Graphics g(w.image);
        g.drawImageAt(copy, 0, 0);
    }
    state.counters["px"] = double(w.image.getWidth()) * w.image.getHeight();
}

void fullFrame(benchmark::State& state)
{
    auto& w = window(int(state.range(0)));
    for (auto _ : state)
        w.paintWindow();
    state.counters["px"] = double(w.image.getWidth()) * w.image.getHeight();
}

// Frames of the glide between the console and the whole panel, one 60 Hz step each, painting what
// the step repaints (the port's area); a glide that arrives turns back at once, so every frame is
// one of a glide.
void glideFrame(benchmark::State& state)
{
    auto& w = window(int(state.range(0)));
    auto& port = w.editor->viewport();
    int target = 3;
    port.showView(target, true);
    for (auto _ : state)
    {
        port.timerCallback();
        if (!port.isGliding())
        {
            target = target == 3 ? 1 : 3;
            port.showView(target, true);
            port.timerCallback();
        }
        w.paintPort();
    }
    port.showView(1, false);
    w.settle();
}

void tickNothingChanged(benchmark::State& state)
{
    auto& w = window(1);
    juce::RectangleList<int> dirty;
    for (auto _ : state)
    {
        dirty.clear();
        w.view().collectChanges(dirty);
        if (!dirty.isEmpty())
            state.SkipWithError("a tick with nothing changed marked something dirty");
    }
}

void tickOneKnobChanged(benchmark::State& state)
{
    auto& w = window(1);
    auto* cutoff = w.proc.parameter("vcf1_res");
    juce::RectangleList<int> dirty;
    int n = 0;
    double pixels = 0;
    for (auto _ : state)
    {
        cutoff->setValueNotifyingHost((n++ % 2) ? 0.2f : 0.8f);
        dirty.clear();
        w.view().collectChanges(dirty);
        dirty.consolidate();
        const auto areas = w.windowAreas(dirty);
        for (const auto& r : areas)
            w.paintWindow(juce::RectangleList<int>(r));
        pixels = 0;
        for (const auto& r : areas)
            pixels += double(r.getWidth()) * r.getHeight();
    }
    state.counters["px"] = pixels;
}

// Twenty cables freshly plugged, from twenty outputs to twenty inputs: every rope still swinging.
void hangTwentyFreshCables(Window& w)
{
    std::vector<int> outs, ins;
    for (int j = 0; j < jk700::kNumJacks; ++j)
        (jk700::jacks[j].kind == jk700::kOutput ? outs : ins).push_back(j);
    std::vector<Cable700> list;
    for (size_t i = 0; i < 20 && i < outs.size() && i < ins.size(); ++i)
        list.push_back({outs[i], ins[i], "red"});
    w.proc.setCables({});
    w.view().rebuildCables();
    w.proc.setCables(list);
    w.view().rebuildCables();
}

void ropes(benchmark::State& state, bool withPaint)
{
    auto& w = window(1);
    juce::RectangleList<int> dirty, areas;
    for (auto _ : state)
    {
        state.PauseTiming();
        hangTwentyFreshCables(w);
        dirty.clear();
        state.ResumeTiming();
        w.view().stepRopes(1.0f / 30.0f, dirty);
        dirty.consolidate();
        areas = w.windowAreas(dirty);
        // As the window paints: once, clipped to the whole region, in window pixels.
        if (withPaint)
            w.paintWindow(areas);
    }
    double pixels = 0;
    for (const auto& r : areas)
        pixels += double(r.getWidth()) * r.getHeight();
    state.counters["px"] = pixels;
    state.counters["rects"] = areas.getNumRectangles();
    int moving = 0;
    for (const auto& c : w.view().cableList())
        moving += c.rope.atRest() ? 0 : 1;
    state.counters["ropes"] = moving;
    w.proc.setCables({});
    w.view().rebuildCables();
}

// The same twenty cables once they hang still: a tick steps nothing and repaints nothing.
void tickTwentyRopesAtRest(benchmark::State& state)
{
    auto& w = window(1);
    hangTwentyFreshCables(w);
    juce::RectangleList<int> dirty;
    for (int tick = 0; tick < 300; ++tick)
    {
        dirty.clear();
        w.view().collectChanges(dirty);
        w.view().stepRopes(1.0f / 30.0f, dirty);
    }
    for (auto _ : state)
    {
        dirty.clear();
        w.view().collectChanges(dirty);
        w.view().stepRopes(1.0f / 30.0f, dirty);
        if (!dirty.isEmpty())
        {
            state.SkipWithError("ropes at rest marked something dirty");
            break;
        }
    }
    state.counters["cables"] = static_cast<double>(w.view().cableList().size());
    w.proc.setCables({});
    w.view().rebuildCables();
}

void tickTwentyRopesSimulation(benchmark::State& state) { ropes(state, false); }
void tickTwentyRopesPainted(benchmark::State& state) { ropes(state, true); }
} // namespace

BENCHMARK(windowCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(fullFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(glideFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(tickNothingChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(tickOneKnobChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(tickTwentyRopesAtRest)->Unit(benchmark::kMillisecond);
BENCHMARK(tickTwentyRopesSimulation)->Unit(benchmark::kMillisecond);
BENCHMARK(tickTwentyRopesPainted)->Unit(benchmark::kMillisecond);

namespace
{
// One counted operation of a case, after a preparation that is not counted.
struct Counted
{
    const char* name;
    int scale;
    std::function<void(Window&)> prepare, op;
};

// One 60 Hz step of a glide between the whole panel and the console, started on the first step
// in a window and turned back whenever it arrives, so that every counted frame is one of a glide.
void glideStep(Window& w)
{
    static Window* glideFrom = nullptr;
    if (glideFrom != &w)
        w.editor->viewport().showView(3, true);
    glideFrom = &w;
    w.editor->viewport().timerCallback();
    if (!w.editor->viewport().isGliding())
        w.editor->viewport().showView(1, true);
}

// The opening view at rest, as the window opens: the glide cases leave the window mid-glide.
void atRest(Window& w)
{
    if (!w.editor->viewport().isGliding())
        return;
    w.editor->viewport().showView(1, false);
    w.settle();
}

// Under callgrind: each case's operation counted five times, one dump per time, named after it.
void countInstructions(const char* only)
{
    int knob = 0;
    auto copy = std::make_shared<juce::Image>();
    juce::RectangleList<int> dirty;
    const Counted cases[] = {
        {"windowCopy/0", 1, [copy](Window& w) { *copy = windowSized(w, false); },
         [copy](Window& w) { juce::Graphics(w.image).drawImageAt(*copy, 0, 0); }},
        {"windowCopy/1", 1, [copy](Window& w) { *copy = windowSized(w, true); },
         [copy](Window& w) { juce::Graphics(w.image).drawImageAt(*copy, 0, 0); }},
        {"fullFrame/1", 1, [](Window&) {}, [](Window& w) { w.paintWindow(); }},
        {"fullFrame/2", 2, [](Window&) {}, [](Window& w) { w.paintWindow(); }},
        {"glideFrame/1", 1, glideStep, [](Window& w) { w.paintPort(); }},
        {"glideFrame/2", 2, glideStep, [](Window& w) { w.paintPort(); }},
        {"tickOneKnobChanged", 1, atRest,
         [&knob, &dirty](Window& w) {
             w.proc.parameter("vcf1_res")->setValueNotifyingHost((knob++ % 2) ? 0.2f : 0.8f);
             dirty.clear();
             w.view().collectChanges(dirty);
             dirty.consolidate();
             for (const auto& r : w.windowAreas(dirty))
                 w.paintWindow(juce::RectangleList<int>(r));
         }},
        {"tickTwentyRopesPainted", 1,
         [&dirty](Window& w) {
             atRest(w);
             hangTwentyFreshCables(w);
             dirty.clear();
         },
         [&dirty](Window& w) {
             w.view().stepRopes(1.0f / 30.0f, dirty);
             dirty.consolidate();
             w.paintWindow(w.windowAreas(dirty));
         }},
    };
    for (const auto& c : cases)
    {
        if (only != nullptr && std::strcmp(c.name, only) != 0)
            continue;
        auto& w = window(c.scale);
        for (int rep = 0; rep < 5; ++rep)
        {
            c.prepare(w);
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_ZERO_STATS;
            CALLGRIND_TOGGLE_COLLECT;
            c.op(w);
            CALLGRIND_TOGGLE_COLLECT;
            const std::string name = std::string(c.name) + " rep=" + std::to_string(rep);
            CALLGRIND_DUMP_STATS_AT(name.c_str());
            CALLGRIND_STOP_INSTRUMENTATION;
            std::printf("%s\n", name.c_str());
        }
    }
}
} // namespace

namespace
{
// The first glides from a fresh window, as a user meets them: from the opening view to the whole
// panel and back, twice, the window painted at rest between glides (and whatever the view prepares
// for the new scale let finish, as it would while the user looks). Each frame's wall time is
// printed with its ratio to the median frame of the last two glides, the steady ones; under
// callgrind each frame is one dump, named after its glide and frame. Beside each glide, the pages
// the message thread touched for the first time during it (a fresh large image's cost).
long pageFaults()
{
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    return use.ru_minflt + use.ru_majflt;
}

void firstGlides(int scale)
{
    Window w(scale);
    auto& port = w.editor->viewport();
    std::vector<std::vector<double>> glides;
    std::vector<long> faults;
    for (const int target : {3, 1, 3, 1})
    {
        port.showView(target, true);
        std::vector<double> frames;
        const long faultsBefore = pageFaults();
        while (port.isGliding())
        {
            const auto name = "firstGlide/" + std::to_string(scale) + " glide=" + std::to_string(glides.size())
                              + " frame=" + std::to_string(frames.size());
            const double start = juce::Time::getMillisecondCounterHiRes();
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_ZERO_STATS;
            CALLGRIND_TOGGLE_COLLECT;
            port.timerCallback();
            w.paintPort();
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS_AT(name.c_str());
            CALLGRIND_STOP_INSTRUMENTATION;
            frames.push_back(juce::Time::getMillisecondCounterHiRes() - start);
        }
        glides.push_back(frames);
        faults.push_back(pageFaults() - faultsBefore);
        w.settle();
    }
    std::vector<double> steady(glides[2]);
    steady.insert(steady.end(), glides[3].begin(), glides[3].end());
    std::sort(steady.begin(), steady.end());
    const double median = steady.empty() ? 1.0 : steady[steady.size() / 2];
    static const char* const names[] = {"first out", "first back", "second out", "second back"};
    for (size_t g = 0; g < glides.size(); ++g)
    {
        double worst = 0, sum = 0;
        std::string list;
        for (const double ms : glides[g])
        {
            worst = std::max(worst, ms);
            sum += ms;
            char one[32];
            std::snprintf(one, sizeof one, " %.1f", ms);
            list += one;
        }
        std::printf("scale %d, %-11s: %zu frames, mean %.1f ms, worst %.1f ms (%.1fx the steady median %.1f ms), %ld page faults:%s\n",
                    scale, names[g], glides[g].size(), glides[g].empty() ? 0.0 : sum / double(glides[g].size()),
                    worst, worst / median, median, faults[g], list.c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc > 2 && std::strcmp(argv[1], "--pictures") == 0)
    {
        // The frames the benchmark paints, as PNG files in the given folder, to look at.
        const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
        for (const int scale : {1, 2})
        {
            auto& w = window(scale);
            w.paintWindow();
            const auto file = folder.getChildFile("frame" + juce::String(scale) + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(w.image.convertedToFormat(juce::Image::ARGB), out);
            std::printf("%s\n", file.getFullPathName().toRawUTF8());
        }
        // Twenty cables a few ticks after they were plugged, drawn by the panel itself and, through a
        // clip by a path, by the framework's renderer.
        auto& w = window(1);
        hangTwentyFreshCables(w);
        juce::RectangleList<int> dirty;
        for (int tick = 0; tick < 8; ++tick)
            w.view().stepRopes(1.0f / 30.0f, dirty);
        for (const bool renderer : {false, true})
        {
            {
                juce::Graphics g(w.image);
                if (renderer)
                {
                    juce::Path whole;
                    whole.addRectangle(w.image.getBounds().toFloat());
                    g.reduceClipRegion(whole);
                }
                w.editor->paintEntireComponent(g, true);
            }
            const auto file = folder.getChildFile(renderer ? "ropes-renderer.png" : "ropes.png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(w.image.convertedToFormat(juce::Image::ARGB), out);
            std::printf("%s\n", file.getFullPathName().toRawUTF8());
        }
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--first-glides") == 0)
    {
        // At twice the opening size first: the window a user of a HiDPI display opens.
        for (const int scale : {2, 1})
            if (argc < 3 || std::atoi(argv[2]) == scale)
                firstGlides(scale);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--instructions") == 0)
    {
        countInstructions(argc > 2 ? argv[2] : nullptr); // optionally one case, by name
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
