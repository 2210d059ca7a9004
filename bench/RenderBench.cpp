// Renders the real processor with every voice sounding and reports the real-time load: CPU seconds
// spent per second of audio (rt_load, 0.01 = 1 % of one core) and that load divided by the voices
// that sound (per_voice; Duo counts as one voice).
// Run: build/bench/kalvex_bench   (Release build; compare medians with --benchmark_repetitions=5)
#include "state/KalvexProcessor.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <string>
#include <juce_events/juce_events.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

enum Patch { kDefault, kBusy };

void busyPatch(KalvexProcessor& p)
{
    // Both filters, the ring modulator, the reverb and the phaser in the signal path.
    const std::pair<const char*, float> panel[] = {
        {"vcf1_lvl2", 0.6f}, {"vcf1_res", 0.7f}, {"vcf2_lvl4", 0.8f}, {"vcf2_lvl1", 0.4f},
        {"vcf2_res", 0.5f}, {"vca1_lvl2", 0.5f}, {"vca2_lvl2", 0.8f}, {"vca2_mod1", 1.0f},
        {"rev_lvl1", 0.8f}, {"rev_lvl2", 0.6f}, {"ps_lvl1", 0.8f}, {"ps_lvl2", 0.5f},
        {"vco2_mod1", 0.2f}, {"vcf1_mod3", 0.3f}, {"pan_lvl3", 0.7f},
    };
    for (auto [id, v] : panel)
        p.setExtValue(id, v);
    p.setCables({{jk700::ps_out, jk700::pan_in3, "red"},
                  {jk700::lfo2_out, jk700::vcf2_cv, "blue"},
                  {jk700::vco3_pulse, jk700::vco2_sync, "yellow"}});
}

void render(benchmark::State& state)
{
    const int voicesSetting = static_cast<int>(state.range(0)); // 0 Duo, 4 Poly 8
    const int quality = static_cast<int>(state.range(1));
    const auto patch = static_cast<Patch>(state.range(2));

    KalvexProcessor proc;
    proc.setExtValue("voices", static_cast<float>(voicesSetting));
    proc.setExtValue("quality", static_cast<float>(quality));
    if (patch == kBusy)
        busyPatch(proc);
    proc.prepareToPlay(kRate, kBlock);

    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    const int voices = voicesSetting == 0 ? 2 : 8; // Duo sounds two keys on one voice
    for (int k = 0; k < voices; ++k)
        midi.addEvent(juce::MidiMessage::noteOn(1, 48 + 5 * k, juce::uint8(100)), 0);
    proc.processBlock(buffer, midi);
    for (int i = 0; i < 50; ++i) // let envelopes open before measuring
        proc.processBlock(buffer, midi);

    const std::clock_t started = std::clock();
    for (auto _ : state)
    {
        proc.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    const double cpuSeconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / kRate;
    const double load = cpuSeconds / audioSeconds;
    const int sounding = voicesSetting == 0 ? 1 : 8;
    state.SetLabel("rt_load=" + std::to_string(load) + " per_voice=" + std::to_string(load / sounding));
}

void cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"voices", "quality", "busy"});
    for (int patch : {kDefault, kBusy})
        for (int voices : {0, 4})
            for (int quality : {0, 1, 2})
                b->Args({voices, quality, patch});
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(render)->Apply(cases);
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
