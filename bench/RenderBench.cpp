// Renders the real processor and reports the real-time load: CPU seconds spent per second of audio
// (rt_load, 0.01 = 1 % of one core) and that load divided by the voices that sound (per_voice; Duo
// counts as one voice).
// Run: build/bench/kalvex_bench   (Release build; compare medians with --benchmark_repetitions=5)
//
// Wall time on a shared machine wanders by tens of per cent; instruction counts do not. With
// --instructions the benchmark renders every case for a fixed number of blocks with callgrind
// collecting only inside the processing calls, one dump per case: run it through
// tools/bench-instructions.sh, which prints millions of instructions per second of audio. A case
// name after --instructions (such as poly8_keys8_default_2x) counts that case alone.
#include "plugin/KalvexProcessor.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <juce_events/juce_events.h>
#include <valgrind/callgrind.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kCountedBlocks = 20; // about 0.1 s of audio per case under callgrind

enum Patch { kDefault, kBusy };

struct Case
{
    int voicesSetting; // 0 Duo, 4 Poly 8
    int keys;          // keys held
    int quality;       // 0 1x, 1 2x, 2 4x
    Patch patch;

    std::string name() const
    {
        static const char* const kFactor[3] = {"1x", "2x", "4x"};
        return std::string(voicesSetting == 0 ? "duo" : "poly8") + "_keys" + std::to_string(keys) + "_"
             + (patch == kBusy ? "busy" : "default") + "_" + kFactor[quality];
    }
};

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

// A processor playing the case, past the envelopes' attack.
struct Playing
{
    KalvexProcessor proc;
    juce::AudioBuffer<float> buffer{2, kBlock};
    juce::MidiBuffer midi;

    explicit Playing(const Case& c)
    {
        proc.setExtValue("voices", static_cast<float>(c.voicesSetting));
        proc.setExtValue("quality", static_cast<float>(c.quality));
        if (c.patch == kBusy)
            busyPatch(proc);
        proc.prepareToPlay(kRate, kBlock);

        juce::MidiBuffer notes;
        for (int k = 0; k < c.keys; ++k)
            notes.addEvent(juce::MidiMessage::noteOn(1, 48 + 5 * k, juce::uint8(100)), 0);
        proc.processBlock(buffer, notes);
        for (int i = 0; i < 50; ++i)
            proc.processBlock(buffer, midi);
    }

    void block() { proc.processBlock(buffer, midi); }
};

void render(benchmark::State& state)
{
    const Case c{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                 static_cast<int>(state.range(2)), static_cast<Patch>(state.range(3))};
    Playing playing(c);

    const std::clock_t started = std::clock();
    for (auto _ : state)
    {
        playing.block();
        benchmark::DoNotOptimize(playing.buffer.getReadPointer(0));
    }
    const double cpuSeconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / kRate;
    const double load = cpuSeconds / audioSeconds;
    const int sounding = c.voicesSetting == 0 ? 1 : std::max(c.keys, 1);
    state.SetLabel("rt_load=" + std::to_string(load) + " per_voice=" + std::to_string(load / sounding));
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (Patch patch : {kDefault, kBusy})
        for (auto [voices, keys] : {std::pair{0, 2}, std::pair{4, 8}, std::pair{4, 0}})
            for (int quality : {0, 1, 2})
                cases.push_back({voices, keys, quality, patch});
    return cases;
}

void cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"voices", "keys", "quality", "busy"});
    for (const Case& c : allCases())
        b->Args({c.voicesSetting, c.keys, c.quality, c.patch});
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(render)->Apply(cases);

// Under callgrind: count only the processing calls of each case, one dump per case named after it.
void countInstructions(const char* only)
{
    for (const Case& c : allCases())
    {
        if (only != nullptr && c.name() != only)
            continue;
        Playing playing(c);
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < kCountedBlocks; ++i)
            playing.block();
        CALLGRIND_TOGGLE_COLLECT;
        const std::string name = c.name() + " seconds=" + std::to_string(kCountedBlocks * kBlock / kRate);
        CALLGRIND_DUMP_STATS_AT(name.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("%s\n", name.c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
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
