// Aliasing of the whole console: a held sawtooth through the open filter, the VCA, the pan mixer,
// the decimator and the output stage (reverb and drift off), measured as the audible energy (20 Hz
// to 20 kHz) that lies off the note's harmonics, relative to the energy on them. The ceilings are
// what the console measured through a plug-in host before its engine was made faster; speed work
// must not make any of them worse by more than a decibel.
#include "EngineFixture.h"
#include "Measure.h"

#include <cstdio>

namespace
{
struct AliasCase
{
    const char* name;
    int note;
    int factor;
    double ceilingDb;
};

class Aliasing : public EngineFixture, public ::testing::WithParamInterface<AliasCase> {};

TEST_P(Aliasing, EnergyOffTheHarmonicsStaysBelowItsCeiling)
{
    const auto& c = GetParam();
    prepare(48000.0, c.factor);
    set(pi700::vcf1_cutoff, 1.0f);
    set(pi700::vcf1_res, 0.0f);
    set(pi700::rev_lvl1, 0.0f);
    set(pi700::pan_lvl3, 0.0f);
    engine->noteOn(c.note, 1.0f);
    render(seconds(0.5)); // past the envelope's attack and decay

    constexpr std::size_t kN = 32768;
    const Rendered out = render(static_cast<int>(kN));
    const auto p = measure::powerSpectrum(out.left, 0, kN);
    const double binHz = 48000.0 / kN;
    const double f0 = 65.406 * std::pow(2.0, (c.note - 36) / 12.0);

    double onHarmonics = 0.0, off = 0.0;
    for (std::size_t k = static_cast<std::size_t>(20.0 / binHz); k <= static_cast<std::size_t>(20000.0 / binHz); ++k)
    {
        const double hz = static_cast<double>(k) * binHz;
        const double harmonic = std::round(hz / f0) * f0;
        const bool near = harmonic > 0.0 && std::fabs(hz - harmonic) <= 6.0 * binHz; // the window's main lobe
        (near ? onHarmonics : off) += p[k];
    }
    const double db = measure::powerDb(off / onHarmonics);
    std::printf("  %s at %dx (%.1f Hz): %.1f dB off the harmonics\n", c.name, c.factor, f0, db);
    EXPECT_LE(db, c.ceilingDb + 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Console, Aliasing,
    ::testing::Values(AliasCase{"C6", 84, 1, -42.0}, AliasCase{"C7", 96, 1, -39.0}, AliasCase{"G7", 103, 1, -35.0},
                      AliasCase{"C6", 84, 2, -59.0}, AliasCase{"C7", 96, 2, -57.0}, AliasCase{"G7", 103, 2, -56.0},
                      AliasCase{"C6", 84, 4, -63.0}, AliasCase{"C7", 96, 4, -65.0}, AliasCase{"G7", 103, 4, -63.0}),
    [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.param.factor) + "x"; });
} // namespace
