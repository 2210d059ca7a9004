// One poll of the lower bar and one of the settings page while nothing changes: what an idle
// editor costs between repaints (neither may ask for a repaint; the editor tests check that).
// Part of kalvex_bench (its main is in RenderBench.cpp). Run: build/bench/kalvex_bench
// --benchmark_filter=Tick; for a stable figure count instructions with callgrind (README).
#include "editor/ExtView700.h"
#include "editor/LowerBar700.h"
#include "plugin/KalvexProcessor.h"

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
