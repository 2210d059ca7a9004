// The random button rolls the oscillators, filters, envelopes and LFOs and keeps everything else of
// the sound: the other controls, the settings and the cables.
#include "ProcessorFixture.h"

#include <cmath>
#include <set>

namespace
{
// The ids a roll may change: 3 x 5 oscillator, 2 x 6 filter, 2 x 4 envelope and 4 LFO controls, 39
// in all. The test holds every other panel control to its old value, so an id misspelt here would
// make its control fail as soon as a roll moved it.
const std::set<juce::String>& rolledControls()
{
    // Built once, on the first call; the reference returned stays valid, so looking up each
    // control in each roll costs no rebuild.
    static const std::set<juce::String> ids = [] {
        std::set<juce::String> s;
        for (const char* vco : {"vco1_", "vco2_", "vco3_"})
            for (const char* c : {"wave", "range", "pitch", "pw", "mod1"})
                s.insert(juce::String(vco) + c);
        for (const char* vcf : {"vcf1_", "vcf2_"})
            for (const char* c : {"cutoff", "res", "mod2", "lvl1", "lvl2", "lvl3"})
                s.insert(juce::String(vcf) + c);
        for (const char* adsr : {"adsr1_", "adsr2_"})
            for (const char* c : {"a", "d", "s", "r"})
                s.insert(juce::String(adsr) + c);
        for (const char* c : {"lfo1_freq", "lfo2_freq", "lfo1_wave", "lfo2_wave"})
            s.insert(c);
        return s;
    }();
    return ids;
}

using RandomPatch = ProcessorFixture;

TEST_F(RandomPatch, RollsOnlyItsThirtyNineControlsWithinTheirRanges)
{
    ASSERT_EQ(rolledControls().size(), 39u);
    proc->loadPreset(27); // Space Drone: cables, settings, a phaser, LO range on VCO3
    proc->setExtValue("quality", 2.0f);
    proc->setExtValue("output", -2.0f);
    proc->setExtValue("drift", 0.6f);
    // Controller 20 is mapped to parameter 7 so that the end of the test can check that the
    // mapping outlives the rolls.
    mapControllers(*proc, "20=" + proc->parameterIds()[7]);
    const int program = proc->getCurrentProgram();
    int presetNotified = 0;
    // Set after the preset is loaded, so that only the rolls are counted.
    proc->onPresetChanged = [&] { ++presetNotified; };

    std::set<float> pitches;
    for (int roll = 0; roll < 200; ++roll)
    {
        // Taken anew before each roll, so a failure shows in the roll that caused it.
        const auto before = proc->currentAsPreset("x", {});
        std::vector<float> settings;
        for (auto* v : proc->settingValues())
            settings.push_back(v->load());

        proc->randomizePanel();

        const auto after = proc->currentAsPreset("x", {});
        for (int i = 0; i < kNumPanelParams700; ++i)
        {
            const juce::String id = panelParam700(i).id;
            const float v = after.panel[size_t(i)];
            if (rolledControls().count(id) == 0)
            {
                // Compared exactly: a control outside the set must not even be rounded.
                ASSERT_EQ(v, before.panel[size_t(i)]) << id;
                continue;
            }
            if (panelParam700(i).steps < 1) // the generator's floats never reach 1; a pitch of +12/24 does
            {
                ASSERT_TRUE(v >= 0.0f && (v < 1.0f || id.endsWith("_pitch"))) << id << " " << v;
            }
            if (id.endsWith("_range"))
                ASSERT_TRUE(v >= 1.0f && v <= 5.0f) << id << " never LO";
            else if (id.endsWith("_wave"))
                ASSERT_TRUE(v >= 0.0f && v <= 3.0f) << id;
            else if (id.endsWith("_cutoff"))
                ASSERT_TRUE(v >= 0.3f && v < 0.9f) << id << " " << v;
            else if (id.endsWith("_res"))
                ASSERT_LT(v, 0.8f) << id;
            else if (id.endsWith("_mod2"))
                ASSERT_LT(v, 0.6f) << id;
            else if (id.endsWith("_mod1"))
                ASSERT_TRUE(v == 0.0f || v < 0.3f) << id;
            else if (id == "adsr1_a" || id == "adsr2_a")
                ASSERT_LT(v, 0.6f) << id;
            else if (id.endsWith("_pitch"))
            {
                // The knob's 0 to 1 as semitones around the centre: 0.5 gives 0, 0.75 gives +6 and
                // 1 gives +12. The result must be a whole number, within a small allowance for
                // float rounding.
                const float k = (v - 0.5f) * 24.0f;
                ASSERT_NEAR(k, std::round(k), 1e-4f) << id << " " << v;
                ASSERT_LE(std::abs(k), 12.0f) << id;
                pitches.insert(v);
            }
            if (panelParam700(i).steps >= 1)
            {
                ASSERT_EQ(v, std::round(v)) << id;
            }
        }
        // The settings are matched by position, and the message takes its id from the same
        // position in the settings table, so both must keep one order.
        for (size_t k = 0; k < settings.size(); ++k)
            ASSERT_EQ(proc->settingValues()[k]->load(), settings[k]) << extParams700()[k].id;
        ASSERT_EQ(after.cables.size(), before.cables.size());
        for (size_t c = 0; c < after.cables.size(); ++c)
        {
            ASSERT_EQ(after.cables[c].src, before.cables[c].src);
            ASSERT_EQ(after.cables[c].dst, before.cables[c].dst);
            ASSERT_EQ(after.cables[c].color, before.cables[c].color);
        }
    }
    EXPECT_EQ(proc->presetName(), "Random");
    // A roll renames the sound but leaves the program selected before it.
    EXPECT_EQ(proc->getCurrentProgram(), program);
    EXPECT_EQ(presetNotified, 200);
    EXPECT_EQ(proc->parameterOfController(20), 7);
    EXPECT_EQ(value("quality"), 2.0f);
    EXPECT_GT(pitches.size(), 5u) << "oscillators do move off centre";
    // A set holds a value once at most, so this asks that at least one oscillator was rolled to
    // the exact centre.
    EXPECT_EQ(pitches.count(0.5f), 1u);
}

TEST_F(RandomPatch, StopsTheSequencerLikeAnyLoad)
{
    proc->sendCommand(Command700::seqStart, 0);
    block();
    // Without this the last check would pass even if the sequencer had never started.
    ASSERT_TRUE(inside(engine()).sequencer.running);
    proc->randomizePanel();
    // The engine is looked at only after another block, as it was after the start command.
    block();
    EXPECT_FALSE(inside(engine()).sequencer.running);
}
} // namespace
