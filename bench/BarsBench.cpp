// One poll of the lower bar and one of the settings page while nothing changes: what an idle
// editor costs between repaints (neither may ask for a repaint; the editor tests check that).
// Run: build/bench/kalvex_bars_bench   (Release build). For a stable figure count instructions:
//   valgrind --tool=callgrind build/bench/kalvex_bars_bench --benchmark_filter=Tick --benchmark_min_time=0.01
#include "editor/ExtView700.h"
#include "editor/LowerBar700.h"
#include "state/KalvexProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
template <typename Page>
void idleTick(benchmark::State& state)
{
    KalvexProcessor proc;
    Page page(proc);
    page.setBounds(0, 0, 1800, 1080);
    page.poll(); // the first poll draws; the measured ones find nothing new
    for (auto _ : state)
        page.poll();
}

void lowerBarTick(benchmark::State& state) { idleTick<LowerBar700>(state); }
void settingsPageTick(benchmark::State& state) { idleTick<ExtView700>(state); }

BENCHMARK(lowerBarTick)->Unit(benchmark::kNanosecond);
BENCHMARK(settingsPageTick)->Unit(benchmark::kNanosecond);
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
