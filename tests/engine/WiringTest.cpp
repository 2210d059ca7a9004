// The voice's wiring table: every patch point a module listens at is declared, and what the table
// says is heard through the console's own wiring (level knobs, switches, normals) is what the
// engine runs, with the sound the same bit for bit as with everything running.
#include "Consoles.h"

#include "engine/VoiceWiring700.h"

#include <set>
#include <string>

using namespace jk700;

// Each input of the modules the wiring decides is declared once; only the sequencer's, the clock's
// and the pulse shaper's inputs (which always run) are not. Each module output belongs to one
// module, and every output made in the voice belongs to some module.
TEST(Wiring, EveryPatchPointOfTheWiredModulesIsDeclaredOnce)
{
    const std::set<int> alwaysRunning = {ps1_in, seq_cp_start, seq_cp_continue, seq_cp_stop, seq_cp_end, clk_cv, clk_ext,
                                         step1_in, step2_in, step3_in, step4_in, step5_in, step6_in, step7_in,
                                         step8_in, step9_in, step10_in, step11_in, step12_in};
    for (int j = 0; j < kNumJacks; ++j)
    {
        int asInput = 0, asOutput = 0;
        for (const wiring700::Link& l : wiring700::kLinks)
            asInput += l.jack == j ? 1 : 0;
        for (const wiring700::ModuleInfo& m : wiring700::kModules)
            for (int out : m.outputs)
                asOutput += out == j ? 1 : 0;
        if (jacks[j].kind == kInput)
            EXPECT_EQ(asInput, alwaysRunning.count(j) != 0 ? 0 : 1) << jacks[j].id;
        else
            EXPECT_EQ(asInput, 0) << jacks[j].id;
        EXPECT_LE(asOutput, 1) << jacks[j].id;
        if (has(j, kMadeInVoice))
        {
            EXPECT_EQ(asOutput, 1) << jacks[j].id;
        }
    }
}

namespace
{
// A panel change on the factory panel (VCO1's sawtooth into VCF1 into VCA1), and which of the
// voice's modules must then run.
struct HeardCase
{
    const char* name;
    std::vector<std::pair<int, float>> knobs;
    bool vco[3], ring, vcf[2], vca[2], adsr[2];
    bool sounds = true;
};

const HeardCase kHeardCases[] = {
    {"factory panel", {}, {true, false, false}, false, {true, false}, {true, false}, {true, false}},
    {"ring modulator into VCF2, VCF2 into VCA1",
     {{pi700::vcf2_lvl4, 0.7f}, {pi700::vca1_lvl2, 0.8f}},
     {true, true, false}, true, {true, true}, {true, false}, {true, false}},
    {"ring modulator into VCF2, VCF2 unheard",
     {{pi700::vcf2_lvl4, 0.7f}},
     {true, false, false}, false, {true, false}, {true, false}, {true, false}},
    {"ring modulator's X switch at VCO3",
     {{pi700::vcf2_lvl4, 0.7f}, {pi700::vca1_lvl2, 0.8f}, {pi700::rm_x, 2.0f}},
     {true, true, true}, true, {true, true}, {true, false}, {true, false}},
    {"VCF1's envelope switch at ADSR2",
     {{pi700::vcf1_adsr, 1.0f}},
     {true, false, false}, false, {true, false}, {true, false}, {true, true}},
    {"VCA2 on ADSR2 hearing VCF1, panned",
     {{pi700::vca2_lvl1, 0.5f}, {pi700::vca2_mod1, 0.8f}, {pi700::vca2_adsr, 1.0f}},
     {true, false, false}, false, {true, false}, {true, true}, {true, true}},
    {"VCA2 on ADSR2 with its inputs at zero",
     {{pi700::vca2_mod1, 0.8f}, {pi700::vca2_adsr, 1.0f}},
     {true, false, false}, false, {true, false}, {true, false}, {true, false}},
    {"VCA1's inputs at zero: nothing of the voice runs",
     {{pi700::vca1_lvl1, 0.0f}},
     {false, false, false}, false, {false, false}, {false, false}, {false, false}, false},
    {"ADSR1 bends VCO2, which VCF1 hears; VCA1 and VCF1 on ADSR2",
     {{pi700::vco2_mod2, 0.5f}, {pi700::vcf1_lvl2, 0.5f}, {pi700::vca1_adsr, 1.0f}, {pi700::vcf1_adsr, 1.0f}},
     {true, true, false}, false, {true, false}, {true, false}, {true, true}},
    {"ADSR1 on VCO2's knob, VCO2 unheard; VCA1 and VCF1 on ADSR2",
     {{pi700::vco2_mod2, 0.5f}, {pi700::vca1_adsr, 1.0f}, {pi700::vcf1_adsr, 1.0f}},
     {true, false, false}, false, {true, false}, {true, false}, {false, true}},
};
} // namespace

TEST(Wiring, ModulesRunWhereTheirKnobsAndSwitchesMakeThemHeard)
{
    for (const auto& c : kHeardCases)
    {
        Console skipping(2), reference(2, Paths{false, true, 8});
        for (Console* k : {&skipping, &reference})
        {
            for (const auto& [id, value] : c.knobs)
                k->engine.setParam(id, value);
            k->engine.noteOn(48, 0.8f);
        }
        const Rendered a = skipping.render(4800), b = reference.render(4800);
        const auto& heard = skipping.engine.heard();
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(heard.vcoWaves[k] != 0, c.vco[k]) << c.name << ": VCO" << k + 1;
        EXPECT_EQ(heard.ring, c.ring) << c.name;
        for (int n = 0; n < 2; ++n)
        {
            EXPECT_EQ(heard.vcf[n], c.vcf[n]) << c.name << ": VCF" << n + 1;
            EXPECT_EQ(heard.vca[n], c.vca[n]) << c.name << ": VCA" << n + 1;
            EXPECT_EQ(heard.adsr[n], c.adsr[n]) << c.name << ": ADSR" << n + 1;
        }
        double level = 0.0;
        for (size_t i = 0; i < a.left.size(); ++i)
        {
            ASSERT_EQ(a.left[i], b.left[i]) << c.name << " sample " << i;
            ASSERT_EQ(a.right[i], b.right[i]) << c.name << " sample " << i;
            level = std::max(level, static_cast<double>(std::fabs(a.left[i])));
        }
        if (c.sounds)
        {
            EXPECT_GT(level, 0.01) << c.name << ": the patch must sound for the comparison to count";
        }
    }
}

namespace
{
// One knob or switch moved on a running console, and what must then run.
struct Step
{
    const char* name;
    int param;
    float value;
    bool vcf2, adsr2, vco3;
};

// Levels crossing zero, a level moving without crossing it, and switches: each changes (or keeps)
// what is heard from the next call on.
const Step kSteps[] = {
    {"VCA1 hears VCF2", pi700::vca1_lvl2, 0.5f, true, false, false},
    {"VCA1's VCF2 level moves", pi700::vca1_lvl2, 0.25f, true, false, false},
    {"VCF1's envelope switch at ADSR2", pi700::vcf1_adsr, 1.0f, true, true, false},
    {"VCF2 hears VCO3", pi700::vcf2_lvl3, 0.6f, true, true, true},
    {"VCA1's VCF2 level at zero", pi700::vca1_lvl2, 0.0f, false, true, false},
    {"VCF1's envelope switch back at ADSR1", pi700::vcf1_adsr, 0.0f, false, false, false},
    {"VCA1 hears VCF2 again", pi700::vca1_lvl2, 1.0f, true, false, true},
};
} // namespace

TEST(Wiring, DecidesAgainWhenALevelOpensOrASwitchMoves)
{
    Console c(2);
    c.engine.noteOn(48, 0.8f);
    c.render(64);
    for (const Step& s : kSteps)
    {
        c.engine.setParam(s.param, s.value);
        c.render(64);
        const auto& heard = c.engine.heard();
        EXPECT_EQ(heard.vcf[1], s.vcf2) << s.name;
        EXPECT_EQ(heard.adsr[1], s.adsr2) << s.name;
        EXPECT_EQ(heard.vcoWaves[2] != 0, s.vco3) << s.name;
    }
}
